// The reading setting of a data window per user: the first stored row or the default, the save
// that updates the one row, and the program's connection closed after both.

#include "rights/CUser_cls.h"
#include "rights/UserSetting_Cls.h"

#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "db/buildsysTable_Cls.h"

namespace {

// Fixture for the tests below. It holds the message handler and turns rows and settings into
// "|"-joined texts, so that one comparison checks a whole row or object.
class UserSettingTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
        // The apostrophe makes each test also prove that the name survives being put into SQL
        // text.
        user.uName = QStringLiteral("O'Neil");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp; resetting an empty optional does nothing, so this
        // also holds after an early return there.
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // Not part of SetUp, because one test needs the table to be absent. The assertion leaves only
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void makeTable() { ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TSysUserSetting()); }

    // "user|key|count|readBegin" of every row, oldest first.
    QStringList rows()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT USet_User, USet_DateKey, USet_DataCount, USet_ReadBegin "
                                         "FROM TSysUserSetting ORDER BY USet_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            // Null is spelled out so that a column never filled can be told from one holding 0.
            for (int i = 0; i < 4; ++i)
                values << (rs->Field(i).Value().isNull() ? QStringLiteral("Null") : rs->Field(i).Value().toString());
            all << values.join('|');
        }
        return all;
    }

    static QString describe(const UserSetting_Cls &s)
    {
        // The two texts go into one arg call, so a "%" in the user name is not taken for a later
        // placeholder.
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(s.UserNameUS(), s.DataKeyUS())
            .arg(s.DataCountUS())
            .arg(s.ReadBeginUS())
            .arg(s.USetState);
    }

    bool connectionClosed() const
    {
        return !gDBBase->DB_Connection_ADO || gDBBase->DB_Connection_ADO->State() == ado::adStateClosed;
    }

    std::optional<TestMessageHandler> messages;
};

TEST_P(UserSettingTest, WithoutARowTheDefaultComesBackAndNothingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(makeTable());
    exec("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount, USet_ReadBegin) "
         "VALUES ('other', 'FUN''1', 50, 1)");
    // Shows the connection is open beforehand; otherwise the closed check after the read would
    // prove nothing.
    ASSERT_EQ(gDBBase->DB_Connection_ADO->State(), ado::adStateOpen);

    const UserSetting_Cls setting = user.GetUserSetting("FUN'1");
    // The default still carries the user and key asked for; only the numbers are 0.
    EXPECT_EQ(describe(setting), "O'Neil|FUN'1|0|0|0");
    EXPECT_EQ(rows(), QStringList{"other|FUN'1|50|1"}) << "reading writes nothing";
    EXPECT_TRUE(connectionClosed());
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(UserSettingTest, TheFirstRowOfTheUserAndKeyIsRead)
{
    ASSERT_NO_FATAL_FAILURE(makeTable());
    // Rows pile up over the loop, so each case has its own key.
    const struct
    {
        const char *inserts;
        const char *read;
    } cases[] = {
        {"('O''Neil', 'K1', 200, 1)", "O'Neil|K1|200|1|0"},
        {"('O''Neil', 'K2', Null, Null)", "O'Neil|K2|0|0|0"},
        // Two rows of one user and key: the older one.
        {"('O''Neil', 'K3', 30, 0), ('O''Neil', 'K3', 40, 1)", "O'Neil|K3|30|0|0"},
    };
    for (const auto &c : cases) {
        exec(QStringLiteral("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount, USet_ReadBegin) "
                            "VALUES ")
             + QLatin1String(c.inserts));
        // The key is the second part of the expected text, such as K1 in "O'Neil|K1|200|1|0".
        const QString key = QString::fromLatin1(c.read).section('|', 1, 1);
        EXPECT_EQ(describe(user.GetUserSetting(key)), QLatin1String(c.read));
    }
    EXPECT_TRUE(connectionClosed());
}

TEST_P(UserSettingTest, SavingUpdatesTheOneRow)
{
    ASSERT_NO_FATAL_FAILURE(makeTable());
    // No row exists yet, so this is the default, and the first save below has to insert it.
    UserSetting_Cls setting = user.GetUserSetting("FUN'1");
    setting.setDataCountUS(500);
    setting.setReadBeginUS(1);
    setting.USetState = 1;
    ASSERT_TRUE(setting.SaveUSIToDb("FUN'1"));
    EXPECT_TRUE(connectionClosed());
    EXPECT_EQ(setting.USetState, 1) << "the dialog sets it back";
    EXPECT_EQ(rows(), QStringList{"O'Neil|FUN'1|500|1"});

    // 0 must be stored like any other count, replacing the 500.
    setting.setDataCountUS(0);
    ASSERT_TRUE(setting.SaveUSIToDb("FUN'1"));
    EXPECT_EQ(rows(), QStringList{"O'Neil|FUN'1|0|1"}) << "a second save adds no row";
    EXPECT_EQ(describe(user.GetUserSetting("FUN'1")), "O'Neil|FUN'1|0|1|0");

    // Of two rows of the user and key, the older one is written.
    exec("INSERT INTO TSysUserSetting (USet_User, USet_DateKey, USet_DataCount) VALUES ('O''Neil', 'FUN''1', 9)");
    setting.setDataCountUS(77);
    ASSERT_TRUE(setting.SaveUSIToDb("FUN'1"));
    EXPECT_EQ(rows(), (QStringList{"O'Neil|FUN'1|77|1", "O'Neil|FUN'1|9|Null"}));

    // The row is looked up by the key given and written with the object's key.
    setting.setDataKeyUS("FUN2");
    // The lookup by FUN'1 finds the older row, which becomes FUN2; the younger one keeps FUN'1.
    ASSERT_TRUE(setting.SaveUSIToDb("FUN'1"));
    EXPECT_EQ(rows(), (QStringList{"O'Neil|FUN2|77|1", "O'Neil|FUN'1|9|Null"}));
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(UserSettingTest, AFailedQueryGivesTheEmptySettingAndAFailedSave)
{
    // No table: the query fails.
    const UserSetting_Cls setting = user.GetUserSetting("FUN1");
    // Unlike the default for a missing row, this setting has no user or key either.
    EXPECT_EQ(describe(setting), "||0|0|0");
    EXPECT_TRUE(connectionClosed());

    // Filled by hand, since the failed read gave no user or key to save under.
    UserSetting_Cls changed;
    changed.setUserNameUS("O'Neil");
    changed.setDataKeyUS("FUN1");
    changed.setDataCountUS(10);
    EXPECT_FALSE(changed.SaveUSIToDb("FUN1"));
    EXPECT_TRUE(connectionClosed());
    // One failed read and one failed save make two; the sum accepts a report through either list.
    EXPECT_EQ(messages->questions.size() + messages->errors.size(), 2) << "each failure is reported once";
}

KORVANE_INSTANTIATE_ON_ENGINES(UserSettingTest);

} // namespace
