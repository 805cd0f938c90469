/*
 * Checks how a user object recognises the super user by name and how it fills its fields from the
 * row a record set stands on. userRow builds a one-row record set in memory and leaves it standing
 * on that row. The load tests hand it to LoadByReset and compare the fields afterwards: on the row
 * they must be filled, while before or after it the call must return false and leave the object as
 * it was.
 */
#include "rights/CUser_cls.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using namespace ado;

// A TSysUser row in memory; the record set stands on it.
RecordsetPtr userRow(const QVariantList &values)
{
    const RecordsetPtr rs = Recordset::create();
    const char *columns[] = {"UserName", "UserPwd", "UserFucPow", "UserDBPow",
                             "LongTime", "UserExp", "UserEmail",  "UserTel"};
    for (const char *column : columns) {
        const DataTypeEnum type = qstrcmp(column, "LongTime") == 0 ? adInteger : adVarWChar;
        rs->Fields().Append(QString::fromLatin1(column), type, 255);
    }
    rs->Open();
    rs->AddNew();
    // Values fill the columns from the left; a short list leaves the rest without a value, so
    // {"Bob"} sets UserName alone.
    for (int i = 0; i < values.size(); ++i)
        rs->Field(i).setValue(values.at(i));
    rs->Update();
    rs->MoveFirst();
    return rs;
}

TEST(CUser, SuperUserIsAdminInAnyCase)
{
    const struct
    {
        const char *name;
        bool super;
    } cases[] = {{"admin", true}, {"Admin", true}, {"ADMIN", true}, {"admins", false}, {"adm", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CUser_cls user;
        user.uName = QString::fromLatin1(c.name);
        EXPECT_EQ(user.IsSupMan(), c.super);
    }
}

TEST(CUser, LoadByResetTakesTheCurrentRow)
{
    CUser_cls user;
    ASSERT_TRUE(user.LoadByReset(userRow({"Ann", "pw", "1010", "db", 3, "Clerk", "ann@x.cn", "123"})));
    EXPECT_EQ(user.uName, "Ann");
    EXPECT_EQ(user.uPDW, "pw");
    EXPECT_EQ(user.FunPow, "1010");
    EXPECT_EQ(user.DBPow, "db");
    EXPECT_EQ(user.LogTime, 4); // the stored counter plus 1
    EXPECT_EQ(user.uExp, "Clerk");
    EXPECT_EQ(user.Email, "ann@x.cn");
    EXPECT_EQ(user.uTel, "123");
    EXPECT_EQ(user.Stor, 1);

    // Text columns without a value load as empty text, and a missing counter counts as 0, so
    // LogTime becomes 0 + 1 = 1.
    CUser_cls nulls;
    ASSERT_TRUE(nulls.LoadByReset(userRow({"Bob"})));
    EXPECT_EQ(nulls.uPDW, "");
    EXPECT_EQ(nulls.uExp, "");
    EXPECT_EQ(nulls.LogTime, 1);

    // For the super user the stored "1" is not kept: FunPow becomes 555 letters F.
    CUser_cls admin;
    ASSERT_TRUE(admin.LoadByReset(userRow({"Admin", "pw", "1"})));
    EXPECT_EQ(admin.FunPow, QString(555, QLatin1Char('F')));
}

TEST(CUser, LoadByResetOutsideTheRowsChangesNothing)
{
    const RecordsetPtr rs = userRow({"Ann"});
    CUser_cls user;
    user.uName = QStringLiteral("kept");
    // The set holds a single row, so one step forward leaves it.
    rs->MoveNext();
    EXPECT_FALSE(user.LoadByReset(rs)); // EOF
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_FALSE(user.LoadByReset(rs)); // BOF
    EXPECT_EQ(user.uName, "kept");
    EXPECT_EQ(user.Stor, 0);
}

} // namespace
