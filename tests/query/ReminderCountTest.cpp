// The reminders over the global list of saved queries: how many there are, the walk that hands
// the reminder pane one counted message per call, and counting from the kept rows; on both engines.

#include "query/reminds_cls.h"

#include "base/Globals.h"
#include "rights/UserKey.h"
#include "QueryTablesTest.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <optional>

namespace {

// What one call of the walk gave.
struct Shown
{
    QString text;
    QString title;
    QString id;
    qint32 count;

    bool operator==(const Shown &) const = default;
    friend void PrintTo(const Shown &s, std::ostream *os)
    {
        *os << '{' << s.text.toStdString() << " | " << s.title.toStdString() << " | " << s.id.toStdString() << " | "
            << s.count << '}';
    }
};

class ReminderCountTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(newKeyAndNameLedger("USE1", "物品")->SaveFieldsToDB());
        reloadCatalogues();
        for (const char *name : {"one", "two", "three"})
            conn->ExecuteBound("INSERT INTO USE1 (MC) VALUES (?1)", {QString::fromUtf8(name)});
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        SystemTablesTest::TearDown();
    }

    // A saved query of the ledger in gReminds, numbered and flagged as given.
    std::shared_ptr<RemindSub_Cls> addQuery(qint32 number, const QString &name, const QString &info,
                                            qint16 apply = -1, const QString &where = QString())
    {
        return gReminds->Add(number, name, QString(), "USE1.MC", QString(), QDateTime(), where, QString(), info, apply,
                             "USE1", QString(), false, QString(), QString(), QString());
    }

    static void clearReminders()
    {
        while (gReminds->Count() > 0)
            gReminds->Remove(1);
    }

    // The signed-in user may see the saved query of that number.
    void grant(qint32 number)
    {
        conn->ExecuteBound("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, "
                           "URs_RightsTypeData, URs_RightsTypeSelf) VALUES (?1, ?2, 1, 1, 3)",
                           {UserKey(gCurrUser->uName), "Sel" + QString::number(number)});
    }

    // One call of the walk; the outs start from what the last call left.
    Shown next(reminds_cls &list, bool restart)
    {
        last.text = list.ReadNextAction(0, last.title, last.id, restart, last.count);
        return last;
    }

    Shown last{QString(), "-", "-", -7};
    std::optional<TestMessageHandler> messages;
};

// A, C, then nothing, nothing again without a restart, and A again after one; B may not be seen,
// D is no reminder. A message with the placeholder twice gets the count twice.
TEST_P(ReminderCountTest, TheWalkShowsTheVisibleRemindersInOrderAndRestarts)
{
    addQuery(11, "A", "共[个数]条, [个数]");
    addQuery(12, "B", "B [个数]");
    addQuery(13, "C", "C: [个数] 件", 1, "USE1.MC <> 'one'");
    addQuery(14, "D", "D [个数]", 0);
    grant(11);
    grant(13);
    grant(14);

    reminds_cls &list = *gReminds;
    const Shown untouched = last;
    EXPECT_EQ(next(list, false), untouched); // the first call must restart
    const Shown a{"共3条, 3", "A", "11", 3};
    const Shown c{"C: 2 件", "C", "13", 2};
    EXPECT_EQ(next(list, true), a);
    EXPECT_EQ(next(list, false), c);
    EXPECT_EQ(next(list, false), (Shown{QString(), "C", "13", 2}));
    EXPECT_EQ(next(list, false), (Shown{QString(), "C", "13", 2}));
    EXPECT_EQ(next(list, true), a);

    // Another list walks gReminds too, with its own place in it.
    reminds_cls other;
    EXPECT_EQ(next(other, true), a);
    EXPECT_EQ(next(list, false), c);

    // The super user sees every reminder.
    gCurrUser->uName = "Admin";
    EXPECT_EQ(next(list, true), a);
    EXPECT_EQ(next(list, false), (Shown{"B 3", "B", "12", 3}));
    EXPECT_TRUE(messages->errors.isEmpty());
}

// A reminder without a message is counted and returned with its name and id and an empty text,
// wherever it stands: only outs left untouched tell the end of the walk, so the pane's pass goes
// on to the reminders behind it.
TEST_P(ReminderCountTest, AReminderWithoutAMessageIsReturnedWithItsId)
{
    gCurrUser->uName = "Admin";
    const struct
    {
        const char *name;
        QStringList messages; // one reminder each, numbered from 1
        QStringList shown;    // "id:text" of each call, fresh outs each time, up to the end
    } cases[] = {
        {"first", {"", "two [个数]", "three"}, {"1:", "2:two 3", "3:three"}},
        {"between", {"one", "", "", "four [个数]"}, {"1:one", "2:", "3:", "4:four 3"}},
        {"last", {"one", ""}, {"1:one", "2:"}},
        {"only", {""}, {"1:"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearReminders();
        reminds_cls &list = *gReminds;
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            gReminds->Add(qint32(i + 1), "Q" + QString::number(i + 1), QString(), "USE1.MC", QString(), QDateTime(),
                          QString(), QString(), c.messages[i], -1, "USE1", QString(), false, QString(), QString(),
                          QString());
        QStringList pass;
        for (bool restart = true; pass.size() <= c.messages.size(); restart = false) {
            QString title;
            QString id;
            qint32 count = 0;
            const QString text = list.ReadNextAction(0, title, id, restart, count);
            if (id.isEmpty()) {
                EXPECT_TRUE(text.isEmpty());
                break;
            }
            EXPECT_EQ(title, "Q" + id);
            EXPECT_EQ(count, 3) << "counted like any reminder";
            pass << id + ":" + text;
        }
        EXPECT_EQ(pass, c.shown);
    }
}

// The count comes from the query under its stored condition and the user's row filter; a count
// that fails says so in front and gives -1, and the next call still moves on.
TEST_P(ReminderCountTest, TheCountTakesConditionAndRowFilterAndAFailureSaysSo)
{
    const struct
    {
        const char *name;
        const char *where;
        const char *rowFilter;
        const char *info;
        const char *text;
        qint32 count;
    } cases[] = {
        {"every row", "", "", "共[个数]条", "共3条", 3},
        {"stored condition", "USE1.MC <> 'one'", "", "共[个数]条", "共2条", 2},
        {"row filter", "", "USE1.MC = 'two'", "共[个数]条", "共1条", 1},
        {"both", "USE1.MC <> 'one'", "USE1.MC <> 'two'", "[个数]", "1", 1},
        {"none found", "USE1.MC = 'four'", "", "[个数] left", "0 left", 0},
        {"no placeholder", "", "", "到期", "到期", 3},
        {"a similar text stays", "", "", "[个]数 [个数 [个数]", "[个]数 [个数 3", 3},
        {"failing count", "USE1.NoSuch = 1", "", "共[个数]条", "[失败]   共-1条", -1},
        {"failing count, no placeholder", "USE1.NoSuch = 1", "", "到期", "[失败]   到期", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysDBConfig");
        if (*c.rowFilter)
            conn->ExecuteBound("INSERT INTO TSysDBConfig (DBC_User, DBC_Table, DBC_Where) VALUES (?1, 'USE1', ?2)",
                               {QStringLiteral("reader"), QString::fromUtf8(c.rowFilter)});
        CUser_cls reader; // reads its row filter afresh
        reader.uName = "reader";
        gCurrUser = &reader;
        grant(1);
        grant(2);

        clearReminders();
        reminds_cls &list = *gReminds;
        addQuery(1, "R", QString::fromUtf8(c.info), -1, QString::fromUtf8(c.where));
        addQuery(2, "after", "after [个数]");
        EXPECT_EQ(next(list, true), (Shown{QString::fromUtf8(c.text), "R", "1", c.count}));
        EXPECT_EQ(next(list, false).id, "2");
        gCurrUser = &user;
        exec("DELETE FROM TSysUserRights");
    }
}

// The reminders are counted anew at every call, from gReminds whichever list is asked, beyond
// what 16 bits hold.
TEST_P(ReminderCountTest, ApplCountCountsTheRemindersAtEveryCall)
{
    reminds_cls asked;
    EXPECT_EQ(asked.ApplCount(), 0);
    addQuery(1, "plain", "x", 0);
    EXPECT_EQ(asked.ApplCount(), 0);
    addQuery(2, "first", "x", -1);
    EXPECT_EQ(asked.ApplCount(), 1);
    addQuery(3, "second", "", 1); // a reminder without a message is still one
    EXPECT_EQ(gReminds->ApplCount(), 2);
    gReminds->Remove("2");
    EXPECT_EQ(asked.ApplCount(), 1);

    for (qint32 n = 10; n < 10 + 40000; ++n)
        addQuery(n, QString(), QString(), 1);
    EXPECT_EQ(asked.ApplCount(), 40001);

    gReminds = nullptr;
    EXPECT_EQ(trappedErrorOf([&] { asked.ApplCount(); }).Number, 91);
}

// Counting from the rows a second load kept: rows whose ApplyOK is 1, from the current row on,
// from the first when asked for the first; no rights are asked.
TEST_P(ReminderCountTest, CountingFromTheKeptRows)
{
    const auto addRow = [this](const char *name, const char *apply, const char *info, const char *where) {
        conn->ExecuteBound("INSERT INTO TSysDBSelect (SName, SType, SMainTable, SSQL, ApplyOK, ShowInfo, SSQLWhere) "
                           "VALUES (?1, '11', 'USE1', 'USE1.MC', ?2, ?3, ?4)",
                           {QString::fromUtf8(name), QString::fromUtf8(apply), QString::fromUtf8(info),
                            QString::fromUtf8(where)});
        return scalar("SELECT Max(Sel_XH) FROM TSysDBSelect").toString();
    };
    const QString a = addRow("A", "1", "A [个数]", "");
    addRow("off", "0", "off", "");
    addRow("flagged", "-1", "flagged", "");
    const QString b = addRow("B", "1", "B [个数]", "USE1.NoSuch = 1");

    reminds_cls list;
    QString title = "-";
    QString id = "-";
    EXPECT_EQ(list.ReadCountBackStr(1, title, id), ""); // nothing loaded: beyond RCount
    list.GetActionSQL();
    EXPECT_EQ(trappedErrorOf([&] { list.ReadCountBackStr(1, title, id); }).Number, 91); // no kept rows
    list.GetActionSQL();
    ASSERT_NE(list.DataReset(), nullptr);

    const struct
    {
        qint16 index;
        const char *text;
        const char *title;
        QString id;
    } calls[] = {
        {1, "A 3", "A", a},
        {2, "[失败]   B -1", "B", b},
        {3, "", "B", b},  // the rows are at their end
        {1, "A 3", "A", a}, // the first again
        {5, "", "A", a},  // beyond the rows found
    };
    for (const auto &call : calls) {
        SCOPED_TRACE(call.index);
        EXPECT_EQ(list.ReadCountBackStr(call.index, title, id), QString::fromUtf8(call.text));
        EXPECT_EQ(title, QString::fromUtf8(call.title));
        EXPECT_EQ(id, call.id);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(ReminderCountTest);

} // namespace
