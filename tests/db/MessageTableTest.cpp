// The message table (languages.xml), the field-type names read from it, and the file the build ships.

#include "common/Gbk.h"
#include "BuildPaths.h"
#include "core/TrappedError.h"
#include "db/Const_Cls.h"
#include "db/Msg_Txt_Cls.h"
#include "db/PublicConst_Bas.h"
#include "support/db/EngineTest.h"
#include "support/globals/TestMessageHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Eight names in the order of the type codes, which run downwards from 0: 整数 belongs to 0, 文本 to
// -2, 标志 to -7. Changing the order here changes the meaning of every code.
const QString kTypeNames = QStringLiteral("整数,双精度,文本,备注,二进制,日期时间,自动编号,标志");

// Provides a directory for languages.xml and a handler that records message boxes, and clears the
// two globals the tests set.
class MessageTableTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        // gMsgTxt points to tables that are local variables of the tests, and gConst was filled
        // from them. Both are reset here so that the next test starts without either, even after a
        // failed assertion has skipped the reset in the test body.
        PublicConst_Bas::ReleaseConst();
        gMsgTxt = nullptr;
    }

    // Writes a gb2312-headed message table in GBK bytes.
    QString writeTable(const QString &body)
    {
        const QString path = dir.filePath(QStringLiteral("languages.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Heading and body are converted together. The heading is plain ASCII and has the same
        // bytes in GBK, so the declared encoding matches what is written.
        file.write(unicodeToGbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n") + body));
        return path;
    }

    // A table of language 100 holding message "00002" with that text.
    QString writeTypeNames(const QString &names)
    {
        // The id in the file is the language number followed by the message number: "100" and
        // "00002" make "10000002". Callers ask only for "00002" and name the language separately.
        return writeTable(QStringLiteral("<root><LANGUAGE a=\"中文\" b=\"Chinese\" c=\"100\"><msg id=\"10000002\">")
                          + names + QStringLiteral("</msg></LANGUAGE></root>"));
    }

    QTemporaryDir dir;
    TestMessageHandler handler;
};

TEST_F(MessageTableTest, MessagesAreFoundByIdAndLanguage)
{
    // The language element is written in two spellings, "language" and "Language", and both are
    // read. The second message uses "MSG" and must be passed over, so element names of messages do
    // depend on case.
    const Msg_Txt_Cls table(writeTable(QStringLiteral(
        "<root><language a=\"中文\" b=\"Chinese\" c=\"100\"><msg id=\"10000002\">甲</msg><MSG id=\"10000003\">x</MSG>"
        "</language><Language a=\"英文\" b=\"English\" c=\"200\"><msg id=\"20000002\">A</msg></Language></root>")));
    ASSERT_TRUE(table.Loaded());
    // The file has two languages; the first of them, number 100, is the current one, and its key
    // carries a leading "L".
    EXPECT_EQ(table.CurrLanguage, QStringLiteral("L100"));

    const struct
    {
        const char *id;
        const char *language;
        const char *text;
    } cases[] = {
        {"00002", "", "甲"},     // no language: the current one
        {"00002", "L200", "A"},  // another language of the file
        {"00002", "l200", "A"},  // keys compare without regard to case
        {"00003", "", ""},       // an element written "MSG" is no message
        {"00009", "", ""},       // an id the file does not have
        {"00002", "L300", ""},   // a language the file does not have
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + "/" + c.language);
        QString language = QString::fromUtf8(c.language);
        EXPECT_EQ(table.GetMsg_ByIndex(QString::fromUtf8(c.id), language), QString::fromUtf8(c.text));
        // The language argument is passed in and out. Left empty, it comes back as "L100", the
        // language actually used; a given one comes back as it was written, "l200" and the unknown
        // "L300" included.
        EXPECT_EQ(language, c.language[0] ? QString::fromUtf8(c.language) : QStringLiteral("L100"));
    }
    EXPECT_EQ(table.GetMsg_ByIndex(QStringLiteral("00002")), QStringLiteral("甲"));
}

TEST_F(MessageTableTest, AFileThatCannotBeLoadedGivesAnEmptyTableAndAFaultNamingIt)
{
    const struct
    {
        const char *what;
        const char *body; // null: no file
    } cases[] = {
        {"missing file", nullptr},
        {"not XML", "<root><LANGUAGE a=\"1\" b=\"2\" c=\"100\">"},
        {"other root element", "<messages/>"},
        {"id given twice",
         "<root><LANGUAGE a=\"1\" b=\"2\" c=\"100\"><msg i=\"1\">x</msg><msg i=\"1\">y</msg></LANGUAGE></root>"},
        {"language without its number", "<root><LANGUAGE a=\"1\" b=\"2\"/></root>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one path, so the file of the case before is removed first. Otherwise a
        // case without a body could read its predecessor's file.
        QFile::remove(dir.filePath(QStringLiteral("languages.xml")));
        const QString path = c.body ? writeTable(QString::fromUtf8(c.body))
                                    : dir.filePath(QStringLiteral("languages.xml"));
        const Msg_Txt_Cls table(path);
        EXPECT_FALSE(table.Loaded());
        // The fault must name the file in the platform's own path notation, because the text is
        // meant to be shown to the user.
        EXPECT_TRUE(table.LoadFault().contains(QDir::toNativeSeparators(path))) << table.LoadFault().toStdString();
        // Asking a table that failed to load is allowed and gives an empty text, no error.
        EXPECT_EQ(table.GetMsg_ByIndex(QStringLiteral("1")), QString());
    }
    // The caller reports the fault; loading shows nothing itself.
    EXPECT_TRUE(handler.questions.isEmpty());
}

TEST_F(MessageTableTest, FieldTypeNamesComeFromMessage00002)
{
    const struct
    {
        const char *what;
        QString message;
        bool read;
    } cases[] = {
        {"eight names", kTypeNames, true},
        {"names beyond the eighth are ignored", kTypeNames + QStringLiteral(",多余,再多"), true},
        {"seven names", QStringLiteral("整数,双精度,文本,备注,二进制,日期时间,自动编号"), false},
        {"no message", QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A null message stands for a table without any messages: the file "<root/>" loads well,
        // so the failure below comes from the missing message and not from the loading.
        Msg_Txt_Cls table(c.message.isNull() ? writeTable(QStringLiteral("<root/>")) : writeTypeNames(c.message));
        gMsgTxt = &table;
        QString failure;
        EXPECT_EQ(PublicConst_Bas::InitConst(&failure), c.read);
        // The object is created even when the names could not be read, so callers cannot take a
        // non-null gConst as a sign of success; the return value tells.
        ASSERT_NE(gConst, nullptr);
        if (c.read) {
            QStringList names;
            // Counts down because the codes are 0 and below: code 0 gives the first name, -1 the
            // second, -7 the eighth.
            for (qint16 code = 0; code >= -7; --code)
                names << gConst->GetDBtype_View(code);
            EXPECT_EQ(names.join(QLatin1Char(',')), kTypeNames);
            // One step past the last code raises error 9. This also holds for the message with ten
            // names, which shows that the two extra ones are dropped and not reachable as -8 and
            // -9.
            EXPECT_EQ(trappedErrorOf([] { gConst->GetDBtype_View(-8); }).Number, 9);
            EXPECT_TRUE(failure.isEmpty());
        } else {
            EXPECT_TRUE(failure.contains(QDir::toNativeSeparators(table.FilePath()))) << failure.toStdString();
            // Seven names are not taken over in part: after a failed reading even code 0 has no
            // name.
            EXPECT_EQ(trappedErrorOf([] { gConst->GetDBtype_View(0); }).Number, 9);
        }
        // The table dies at the end of this round, so the global pointer to it must go first.
        gMsgTxt = nullptr;
    }
}

TEST_F(MessageTableTest, InitConstReportsATableThatCouldNotBeLoaded)
{
    QString failure;
    EXPECT_FALSE(PublicConst_Bas::InitConst(&failure)); // no table at all
    EXPECT_TRUE(failure.contains(QStringLiteral("languages.xml")));

    // Nothing was written to this path, so the table exists but is not loaded. That differs from
    // the call above, where gMsgTxt was null.
    Msg_Txt_Cls table(dir.filePath(QStringLiteral("languages.xml")));
    gMsgTxt = &table;
    EXPECT_FALSE(PublicConst_Bas::InitConst(&failure));
    // The fault from loading is passed on word for word, so its cause is not lost on the way to
    // the caller.
    EXPECT_EQ(failure, table.LoadFault());
    EXPECT_TRUE(handler.questions.isEmpty());
}

// Reads the table from the build's resources directory instead of a written fixture, so an edit to
// the shipped languages.xml that changes these texts fails here.
TEST(ShippedMessageTable, HoldsTheTypeNamesAndTheTextsOfTheTwoLedgerDialogs)
{
    const QString path = buildResourcesDir() + QStringLiteral("/languages.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
    EXPECT_TRUE(bytes.contains(unicodeToGbk(QStringLiteral("整数,双精度")))); // GBK bytes, not UTF-8

    const Msg_Txt_Cls table(path);
    ASSERT_TRUE(table.Loaded()) << table.LoadFault().toStdString();
    const struct
    {
        const char *id;
        QString text;
    } cases[] = {
        {"00002", kTypeNames},
        {"00004", QStringLiteral("增加台帐,修改台帐,台帐名称|台帐栏目设定|台帐结构总览|完成,组建台帐[{1}]成功！时间({2}),"
                                 "组建台帐[{1}]失败！时间({2}),取消,上一步,下一步,完成,关闭,新增加内容")},
        {"00005", QStringLiteral("彻底删除台帐及台帐数据,1.选择台帐,2.选择操作,台帐名称:,确定,关闭,删除\\清除台帐,"
                                 "注意此操作[确定]后,不可以返回.建议使用数据库备份后再执行.,选择需要清除的台帐;,"
                                 "注意此操作[确定]后;不可以返回.建议使用数据库备份后再执行.请选择需要修改的台帐.,"
                                 "清除台帐[{1}]中的所有纪录。,删除台帐[{1}].以后不再使用该台帐")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(table.GetMsg_ByIndex(QString::fromUtf8(c.id)), c.text);
    }
    // The texts are cut at plain commas, so an added or removed comma shifts all later ones. In
    // message 00005 the first warning has a comma inside and counts as two of the 13 parts, while
    // the second has a semicolon in that place and counts as one.
    EXPECT_EQ(table.GetMsg_ByIndex(QStringLiteral("00004")).split(QLatin1Char(',')).size(), 11);
    EXPECT_EQ(table.GetMsg_ByIndex(QStringLiteral("00005")).split(QLatin1Char(',')).size(), 13);
}

} // namespace
