// The field's grid width for the signed-in user. (Apart from the tests that need base/Globals.h,
// which cannot share a unit with the signed-in user's interface.)

#include "ledger/TField.h"

#include "support/QtPrinters.h"
#include "support/globals/TestSignedInUser.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TField> fieldOf(const QString &table, const QString &name)
{
    auto field = std::make_unique<TField>();
    field->FatherTable = table;
    field->setName_Str(name);
    return field;
}

} // namespace

TEST(TField, WidthIsReadOnceFromTheSignedInUserAndStoredByTheLet)
{
    const auto field = fieldOf(QStringLiteral("T"), QStringLiteral("Code"));
    {
        // Nobody signed in: the default width, not kept, and a let only keeps its value.
        EXPECT_EQ(field->Width(), 10);
        TestSignedInUser user;
        user.widths.insert(QStringLiteral("tcode"), 30);
        EXPECT_EQ(field->Width(), 30);
        user.widths.insert(QStringLiteral("tcode"), 31);
        EXPECT_EQ(field->Width(), 30) << "read once, then kept";
        EXPECT_EQ(user.widthReads, 1);

        field->setWidth(25);
        EXPECT_EQ(user.widths.value(QStringLiteral("tcode")), 25);
        EXPECT_EQ(field->Width(), 25);
    }
    const auto unread = fieldOf(QStringLiteral("T"), QStringLiteral("Other"));
    {
        TestSignedInUser user;
        EXPECT_EQ(unread->Width(), 10) << "nothing stored for the user";
        EXPECT_EQ(user.widthReads, 1);
        EXPECT_EQ(unread->Width(), 10);
        EXPECT_EQ(user.widthReads, 1) << "the default is kept like a stored width";
    }
    const auto signedOut = fieldOf(QStringLiteral("T"), QStringLiteral("Third"));
    signedOut->setWidth(40);
    EXPECT_EQ(signedOut->Width(), 40);
}

