// A typed text checked against its field's type, refused with a balloon that names the field.

#include "db/DataHelpers.h"
#include "ledger/TField.h"

#include "support/globals/TestMessageHandler.h"

#include <gtest/gtest.h>

namespace {

TEST(ValidateFieldInput, EachTypeAcceptsItsOwnTextsAndRefusesOthersWithItsBalloon)
{
    // Each tail starts with the "]" that closes the field's name, since the expected balloon is
    // put together from the name and the tail.
    const QString dateTail = QStringLiteral("]输入的应该为日期格式,如[2006-08-08]");
    const QString numberTail = QStringLiteral("]必须输入数字格式:[0-9],如 1234");
    const QString lengthTail = QStringLiteral("]输入的文字超过预计长度[255],请减少文字再尝试");
    // Several cases sit on a border. 255 characters pass as text and 256 do not, counted in
    // characters, as 字 takes three bytes in UTF-8. 2006-02-30 has the form of a date but is no
    // calendar day. An empty text is refused for a date or a number and accepted for type -2.
    const struct
    {
        qint16 type;
        QString text;
        QString refusal; // the balloon's tail; empty when the text is accepted
    } cases[] = {
        {-5, "2006-08-08", {}},
        {-5, "2006年8月8日", {}},
        {-5, "2006-02-30", dateTail},
        {-5, "", dateTail},
        {0, "1234", {}},
        {0, "12a", numberTail},
        {0, "", numberTail},
        {-1, "-12.5", {}},
        {-1, "abc", numberTail},
        {-6, "7", {}},
        {-6, "seven", numberTail},
        {-2, QString(255, QChar(u'字')), {}},
        {-2, QString(256, QChar(u'字')), lengthTail},
        {-2, "", {}},
        {-3, QString(70000, QChar(u'a')), {}},
        {-4, "anything", {}},
        {-7, "maybe", {}},
    };
    for (const auto &c : cases) {
        // Cut to 20 characters, or a failure would print the 70000 of the memo case.
        SCOPED_TRACE(testing::Message() << c.type << " " << c.text.left(20).toStdString());
        // Made anew in each turn, so the tips counted below come from this case alone.
        TestMessageHandler handler;
        TField field;
        field.setType_int(c.type);
        field.setcViewName_str(QStringLiteral("到期日"));
        EXPECT_EQ(PublicFunction_Bas::ValidateFieldInput(field, c.text), c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(handler.tips.isEmpty());
            continue;
        }
        ASSERT_EQ(handler.tips.size(), 1);
        EXPECT_EQ(handler.tips[0].text, QStringLiteral("栏目[到期日") + c.refusal);
        EXPECT_EQ(handler.tips[0].kind, 1);
        EXPECT_EQ(handler.tips[0].title, QString()); // the system name
    }
}

} // namespace
