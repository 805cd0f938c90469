// Per-user row filters: the keyed list, the user's filters read once through the property (and a
// failed read that is not taken for "no filter"), one filter written and refreshed, and the
// marked filters written back in one transaction.

#include "rights/CUser_cls.h"
#include "rights/DbWhereStrs.h"

#include "support/db/StatementCounter.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "db/buildsysTable_Cls.h"

namespace {

// Checks row filters from the bare list up to the stored table. The first test needs no database;
// the fixture's tests act as the user O'Neil on TSysDBConfig, which each creates when it wants it.
// The property reads once and keeps the list until a direct read or a successful write-back, while
// a failed list is read again. The state number steers writing back: 5 inserts, 6 updates, 7
// deletes, and 2 is passed over.
TEST(RowFilterList, KeysAreTableNamesInAnyLetterCase)
{
    DbWhereStrs list;
    auto sales = std::make_shared<DbWhere_Cls>();
    sales->setTableN("Sales");
    list.AddItem(sales, "Sales");
    auto children = std::make_shared<DbWhereStrs>();
    const auto stock = list.Add("Stock", "Qty>0", "zhang", 5, children, "Stock");
    list.Add("Loose", "1=1", "zhang", 0, nullptr, QString()); // no key: reached by position only
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(stock->DbWhereStrs(), children);
    EXPECT_EQ(stock->tState(), 5);
    EXPECT_EQ(stock->tName(), "zhang");

    // The filter added without a key is found neither by its table name nor by an empty key.
    // "Sale" shows that a part of a key does not match.
    const struct
    {
        const char *key;
        const char *table; // "" for none
    } lookups[] = {{"sales", "Sales"}, {"SALES", "Sales"}, {"stock", "Stock"}, {"Loose", ""}, {"", ""}, {"Sale", ""}};
    for (const auto &l : lookups) {
        const auto item = list.Item(QString::fromLatin1(l.key));
        EXPECT_EQ(item ? item->TableN() : QString(), QLatin1String(l.table)) << l.key;
    }
    // Positions start at 1, and one outside the list gives null instead of an error.
    EXPECT_EQ(list.Item(3)->TableN(), "Loose");
    EXPECT_EQ(list.Item(0), nullptr);
    EXPECT_EQ(list.Item(4), nullptr);

    // "SALES" clashes with the key "Sales", so the add raises error 457 and the list stays at
    // three.
    const TrappedError taken = trappedErrorOf([&] { list.AddItem(std::make_shared<DbWhere_Cls>(), "SALES"); });
    EXPECT_EQ(taken.Number, 457);
    EXPECT_EQ(list.Count(), 3);
    list.Remove("sALES");
    EXPECT_EQ(list.Item("Sales"), nullptr);
    EXPECT_EQ(list.Count(), 2);

    // A filter's child list is made on first read.
    DbWhere_Cls lone;
    EXPECT_NE(lone.DbWhereStrs(), nullptr);
    EXPECT_EQ(lone.DbWhereStrs(), lone.DbWhereStrs());
    EXPECT_EQ(lone.tState(), 0);
}

class RowFilterTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        // Stops here when the base fixture skipped or failed, as its user and database may not be
        // ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
        // The apostrophe breaks any statement that pastes the name in without doubling it.
        user.uName = QStringLiteral("O'Neil");
    }
    void TearDown() override
    {
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // Kept out of SetUp so that a test can begin without the table. The assertion leaves only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void makeTable() { ASSERT_TRUE(gDBBase->BuildTable->BuildTable_UserDBConfig()); }

    // Turns O'Neil into 'O''Neil'. A null value becomes the bare word Null, while an empty text
    // stays '', so both kinds of blank can be stored.
    static QString literal(const QVariant &value)
    {
        return value.isNull() ? QStringLiteral("Null") : "'" + value.toString().replace("'", "''") + "'";
    }

    // All four texts go in with one arg call, so a percent sign and digit inside a condition is
    // not taken for a place to fill.
    void row(const QVariant &user, const QVariant &table, const QVariant &where, const QVariant &field = QVariant())
    {
        exec(QStringLiteral("INSERT INTO TSysDBConfig (DBC_User, DBC_Table, DBC_Where, DBC_TableT) VALUES (%1, %2, %3, %4)")
                 .arg(literal(user), literal(table), literal(where), literal(field)));
    }

    // "user|table|condition|field" of every row, sorted.
    QStringList rows()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT DBC_User, DBC_Table, DBC_Where, DBC_TableT FROM TSysDBConfig",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            // Writing nulls out as "Null" keeps them apart from empty texts in the comparison.
            for (int i = 0; i < 4; ++i)
                values << (rs->Field(i).Value().isNull() ? QStringLiteral("Null") : rs->Field(i).Value().toString());
            all << values.join('|');
        }
        all.sort();
        return all;
    }

    static QString describe(const DbWhere_Cls &f)
    {
        return QStringLiteral("%1|%2|%3|%4|%5").arg(f.tName(), f.TableN(), f.TWhereStr(), f.FieldName).arg(f.tState());
    }

    bool connectionClosed() const
    {
        return !gDBBase->DB_Connection_ADO || gDBBase->DB_Connection_ADO->State() == ado::adStateClosed;
    }

    // Counts both kinds of message, so a test need not know which kind a failure raises.
    qsizetype reported() const { return messages->questions.size() + messages->errors.size(); }

    std::optional<TestMessageHandler> messages;
};

TEST_P(RowFilterTest, TheUsersFiltersAreReadOnceThroughTheProperty)
{
    ASSERT_NO_FATAL_FAILURE(makeTable());
    {
        // The counter lives only in this block: two uses of the property must send one statement.
        StatementCounter counter;
        const auto none = user.tDBWheres();
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->Count(), 0);
        EXPECT_FALSE(none->Failed);
        EXPECT_EQ(none->Item("Sales"), nullptr);
        EXPECT_EQ(none->tUserN, "O'Neil");
        EXPECT_EQ(user.tDBWheres(), none) << "an empty list is not read again";
        EXPECT_EQ(counter.on("TSysDBConfig"), 1);
    }

    // The order of these inserts matters, as the first row of a table wins: "Sales" holds and
    // "SALES" is dropped. The user matches in any letter case, so o'neil's Stock counts too. Of
    // six rows two remain, and a condition of 1=2 marks those that must not turn up.
    row("O'Neil", "Sales", "Area IN ('North','O''Hare')", "Area");
    row("o'neil", "Stock", "Qty > 0");
    row("O'Neil", "", "1=2");
    row("O'Neil", QVariant(), "1=2");
    row("O'Neil", "SALES", "1=2"); // a second row of a table: the first one holds
    row("Other", "Orders", "1=2");
    EXPECT_EQ(user.tDBWheres()->Count(), 0) << "kept for the run";

    // Reading directly replaces the list the property kept, which is how the rows added above come
    // into view.
    EXPECT_FALSE(user.ReadDBWheres());
    const auto filters = user.tDBWheres(); // the first read through the property after a direct one
    // The first and fourth parts stay empty: reading the list fills table, condition and state 1,
    // but not the user or the field, though the Sales row stores Area.
    const struct
    {
        const char *table;
        const char *filter; // "" for none
    } lookups[] = {{"Sales", "|Sales|Area IN ('North','O''Hare')||1"},
                   {"sales", "|Sales|Area IN ('North','O''Hare')||1"},
                   {"STOCK", "|Stock|Qty > 0||1"},
                   {"Orders", ""},
                   {"", ""}};
    for (const auto &l : lookups) {
        const auto item = filters->Item(QString::fromLatin1(l.table));
        EXPECT_EQ(item ? describe(*item) : QString(), QString::fromUtf8(l.filter)) << l.table;
    }
    EXPECT_EQ(filters->Count(), 2) << "rows without a table are skipped";

    // Setting the property keeps nothing.
    user.setTDBWheres(std::make_shared<DbWhereStrs>());
    EXPECT_EQ(user.tDBWheres(), filters);
    EXPECT_EQ(reported(), 0);
}

TEST_P(RowFilterTest, AFailedReadIsNotNoFilterAndIsReadAgainAtTheNextUse)
{
    // No table: the query fails.
    const auto failed = user.tDBWheres();
    // A failed read and a user without filters both count 0; only Failed tells them apart, so it
    // must be checked before an empty list is taken to mean no restriction.
    EXPECT_TRUE(failed->Failed);
    EXPECT_EQ(failed->Count(), 0);
    EXPECT_EQ(reported(), 1);

    ASSERT_NO_FATAL_FAILURE(makeTable());
    row("O'Neil", "Sales", "Area='North'");
    const auto read = user.tDBWheres();
    EXPECT_FALSE(read->Failed);
    ASSERT_NE(read->Item("Sales"), nullptr);
    EXPECT_EQ(read->Item("Sales")->TWhereStr(), "Area='North'");
    // Created after the good read, so it sees only what the next use sends.
    StatementCounter counter;
    EXPECT_EQ(user.tDBWheres(), read);
    EXPECT_EQ(counter.on("TSysDBConfig"), 0) << "a good read is kept";
}

TEST_P(RowFilterTest, WritingOneFilterKeepsOneRowOfTheUserAndTable)
{
    ASSERT_NO_FATAL_FAILURE(makeTable());
    row("O'Neil", "Other", "keep");

    // Both user and table are needed to find the row. Without either, the write is refused,
    // nothing is stored and the state stays 2.
    const struct
    {
        const char *user, *table;
    } refused[] = {{"", "Sales"}, {"O'Neil", ""}, {"", ""}};
    for (const auto &r : refused) {
        DbWhere_Cls filter;
        filter.settName(r.user);
        filter.setTableN(r.table);
        filter.setTWhereStr("1=1");
        filter.settState(2);
        EXPECT_FALSE(filter.WirtTODB()) << r.user << "/" << r.table;
        EXPECT_EQ(filter.tState(), 2);
    }
    EXPECT_EQ(rows(), QStringList{"O'Neil|Other|keep|Null"});

    DbWhere_Cls filter;
    filter.settName("O'Neil");
    filter.setTableN("Sales");
    filter.FieldName = "Area";
    filter.setTWhereStr("Area IN ('North')");
    filter.settState(2);
    ASSERT_TRUE(filter.WirtTODB());
    EXPECT_EQ(filter.tState(), 1);
    // The same user and table with another field and condition: the row is replaced, and the other
    // table's row is left alone.
    filter.FieldName = "Man";
    filter.setTWhereStr("Man Not IN ('O''Hare','Li')");
    ASSERT_TRUE(filter.WirtTODB());
    EXPECT_EQ(rows(), (QStringList{"O'Neil|Other|keep|Null", "O'Neil|Sales|Man Not IN ('O''Hare','Li')|Man"}));
    EXPECT_EQ(user.tDBWheres()->Item("sales")->TWhereStr(), "Man Not IN ('O''Hare','Li')") << "read back unchanged";

    // Refreshing reads all four columns of the first row; the logged-in user when no name is given.
    DbWhere_Cls fresh;
    ASSERT_TRUE(fresh.ReFlash("SALES"));
    EXPECT_EQ(describe(fresh), "O'Neil|Sales|Man Not IN ('O''Hare','Li')|Man|1");
    EXPECT_TRUE(connectionClosed());
    DbWhere_Cls untouched;
    untouched.setTWhereStr("as it was");
    // Finding no row still answers true and leaves the object untouched, so true alone does not
    // mean that a filter was loaded.
    EXPECT_TRUE(untouched.ReFlash("Sales", "Nobody"));
    EXPECT_EQ(describe(untouched), "||as it was||0");
    EXPECT_EQ(reported(), 0);

    exec("DROP TABLE TSysDBConfig");
    EXPECT_FALSE(untouched.ReFlash("Sales"));
    EXPECT_EQ(describe(untouched), "||as it was||0");
    EXPECT_TRUE(connectionClosed());
    EXPECT_FALSE(filter.WirtTODB());
    // One report from the failed refresh and one from the failed write.
    EXPECT_EQ(reported(), 2);
}

TEST_P(RowFilterTest, MarkedFiltersAreWrittenBackInOneTransaction)
{
    ASSERT_NO_FATAL_FAILURE(makeTable());
    row("O'Neil", "Sales", "old");
    row("O'Neil", "Stock", "gone");
    row("O'Neil", "Orders", "kept");
    row("Other", "Stock", "theirs");
    const auto filters = user.tDBWheres();
    // The fourth row belongs to Other and is not read.
    ASSERT_EQ(filters->Count(), 3);
    filters->Item("Sales")->setTWhereStr("Area='O''Hare'");
    filters->Item("Sales")->settState(6);
    filters->Item("Stock")->settState(7);
    filters->Item("Orders")->setTWhereStr("not written");
    filters->Item("Orders")->settState(2);
    // Added without a user name; on writing, the row is stored under the user who writes.
    filters->Add("Goods", "Kind IN ('A')", QString(), 5, nullptr, "Goods");

    // A failure inside the transaction (the new row breaks a unique index) leaves every row and
    // every filter as it was.
    exec("CREATE UNIQUE INDEX OneFilter ON TSysDBConfig (DBC_User, DBC_Table)");
    // Put straight into the table, past the list in memory, so inserting the marked Goods filter
    // hits the unique index.
    row("O'Neil", "Goods", "in the way");
    const QStringList before = rows();
    EXPECT_FALSE(user.WriteDBWheres());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(reported(), 1);
    // After a failed write the same list and marks are kept, so the write can simply be repeated
    // once the cause is gone.
    EXPECT_EQ(user.tDBWheres(), filters);
    EXPECT_EQ(filters->Count(), 4);
    EXPECT_EQ(filters->Item("Goods")->tState(), 5);
    EXPECT_EQ(filters->Item("Sales")->tState(), 6);

    exec("DELETE FROM TSysDBConfig WHERE DBC_Table = 'Goods'");
    EXPECT_TRUE(user.WriteDBWheres());
    // Goods is inserted, Sales updated and Stock deleted for O'Neil. Orders keeps its old text
    // because state 2 is not written, and Other's Stock is untouched.
    EXPECT_EQ(rows(), (QStringList{"O'Neil|Goods|Kind IN ('A')|Null", "O'Neil|Orders|kept|Null",
                                   "O'Neil|Sales|Area='O''Hare'|Null", "Other|Stock|theirs|Null"}));
    // The old list is brought in line as well: written filters drop to state 0 and the deleted one
    // leaves it.
    EXPECT_EQ(filters->Item("Sales")->tState(), 0);
    EXPECT_EQ(filters->Item("Goods")->tState(), 0);
    EXPECT_EQ(filters->Item("Stock"), nullptr);
    const auto reread = user.tDBWheres();
    EXPECT_NE(reread, filters) << "read again after writing";
    EXPECT_EQ(reread->Count(), 3);
    // The unwritten text set on Orders is lost with the old list; the new read brings back the
    // stored one.
    EXPECT_EQ(reread->Item("Orders")->TWhereStr(), "kept");

    // Under another user's name.
    reread->Item("Orders")->settState(5);
    // State 5 inserts a new row for Other, which the unique index allows because Other has no
    // Orders row yet.
    EXPECT_TRUE(user.WriteDBWheres("Other"));
    EXPECT_TRUE(rows().contains("Other|Orders|kept|Null"));
}

// Only the fixture's tests are repeated for the engines; the plain list test above runs once.
KORVANE_INSTANTIATE_ON_ENGINES(RowFilterTest);

} // namespace
