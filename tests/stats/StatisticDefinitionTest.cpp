// A statistic as data: its stored row read, written, copied and deleted, and the list of them that
// start-up loads; on both engines.

#include "StatisticTablesTest.h"

#include <functional>

namespace {

using DefinitionColumns = QList<std::pair<QString, QVariant>>;

// Seeds and reads TSysDBSelect rows with plain SQL, so that what AnalyzeData_Cls and AnlySumData
// do is checked against the raw row and not against their own reader or writer.
class StatisticDefinitionTest : public StatisticTablesTest
{
protected:
    // A statistic row of these columns (type '8' unless given), the values bound; answers its number.
    QString addRow(DefinitionColumns columns)
    {
        // Type 8 is the one ReadList loads, so a row added without a type is one the list will
        // show; a test that wants a row skipped passes its own SType.
        if (std::none_of(columns.cbegin(), columns.cend(), [](const auto &c) { return c.first == "SType"; }))
            columns << std::pair<QString, QVariant>("SType", "8");
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const auto &[name, value] : columns) {
            names << name;
            values << value;
            marks << "?" + QString::number(values.size());
        }
        // Column names go into the text as they are, values are bound by position. For {{"SName",
        // "空白"}} the default type is appended and the statement reads INSERT INTO TSysDBSelect
        // (SName,SType) VALUES (?1,?2).
        conn->ExecuteBound("INSERT INTO TSysDBSelect (" + names.join(',') + ") VALUES (" + marks.join(',') + ")",
                           values);
        // The highest number is taken to be the row just inserted, which holds as long as numbers
        // rise and nothing else inserts in between.
        return scalar("SELECT Max(Sel_XH) FROM TSysDBSelect").toString();
    }

    QString addSales(const QString &name)
    {
        // SElseTable is left out on purpose: a test that sees USE1,USE2 in ElseTable after loading
        // knows the list was derived and not read.
        return addRow({{"SName", name},
                       {"SMainTable", "USE1"},
                       {"SumGroupCols", "USE2.MC"},
                       {"SumToCol", "USE1.RQ"},
                       {"SumCol", "USE1.SL"},
                       {"SSelInput", "USE1.LB"},
                       {"SSQLWhere", "USE1.SL>0"}});
    }

    // The stored definition columns of a row, "|"-joined; empty text when there is no row.
    QString storedRow(const QString &id)
    {
        const ado::RecordsetPtr rows =
            open("SELECT SName, SMainTable, SElseTable, SumGroupCols, SumCol, SumToCol, SSQLWhere, SSelInput, SType "
                 "FROM TSysDBSelect WHERE Sel_XH = " + id);
        // A row whose nine columns are all empty would still give eight bars, so empty text can
        // only mean that the row is missing.
        if (rows->Eof())
            return QString();
        QStringList values;
        for (int i = 0; i < rows->Fields().Count(); ++i)
            values << rows->Field(i).Value().toString();
        return values.join('|');
    }

    static QString members(const AnalyzeData_Cls &s)
    {
        // Twelve values and so eleven bars, in the same order as storedRow where the two overlap.
        // A new member belongs at a fixed place here, and every expected text below has to change
        // with it.
        return QStringList{s.id, s.Name, s.MainTable, s.ElseTable, s.GroupColNames, s.SumCol, s.ToColName(),
                           s.SqlWhere, s.InputWhere, s.UserWhere, s.GroupCols, QString::number(s.State)}
            .join('|');
    }

    AnlySumData list;
};

// The definition members read from a row: every column to its member, Null as empty text, the
// other-table list derived again whatever the row holds, the filter and GroupCols emptied, the
// column field's type looked up.
TEST_P(StatisticDefinitionTest, ARowReadsIntoItsMembers)
{
    const QString id = addSales("月销售");
    exec("UPDATE TSysDBSelect SET SElseTable = 'STALE' WHERE Sel_XH = " + id);
    AnalyzeData_Cls statistic;
    // Both members get a value before the read, because only then does finding them empty
    // afterwards show that ReadSeting cleared them.
    statistic.UserWhere = "USE1.SL>3";
    statistic.GroupCols = "x";
    statistic.ReadSeting(id);
    EXPECT_EQ(members(statistic), id + "|月销售|USE1|USE1,USE2|USE2.MC|USE1.SL|USE1.RQ|USE1.SL>0|USE1.LB|||1");
    // The types are those the fixture gave the fields of USE1: RQ was added as -5 and SL as -1.
    EXPECT_EQ(statistic.GetTOColType(), -5);
    EXPECT_EQ(statistic.GetSumColType(), -1);
    EXPECT_EQ(statistic.InputWhereFields(), QStringList{"LB"});
    EXPECT_EQ(statistic.SumColFileName(), "SL");
    EXPECT_EQ(statistic.ToColNameFieldName(), "RQ");
    EXPECT_EQ(statistic.GetIndexKey(), "Sum月销售");

    const QString bare = addRow({{"SName", "空白"}});
    AnalyzeData_Cls empty;
    empty.ReadSeting(bare);
    // Only the id, the name and State 1 are filled; the ten bars after the name enclose nine empty
    // members, ElseTable among them, since there are no fields to derive tables from.
    EXPECT_EQ(members(empty), bare + "|空白||||||||||1");
}

TEST_P(StatisticDefinitionTest, TheDefinitionsEdgeCases)
{
    // Each case is a closure over the fixture, run by the loop at the end against an emptied
    // table, a new list and a new message handler. A case may therefore count rows and messages
    // from zero.
    const struct
    {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"a name beginning with Sum is found by its key only, and by HasName",
         [&] {
             addSales("Summer");
             list.ReadList();
             // A text that begins with Sum is taken as a finished key. "Summer" is thus looked up
             // as it stands and raises error 5, while the statistic is filed under "SumSummer".
             EXPECT_EQ(trappedErrorOf([&] { list.Item(QStringLiteral("Summer")); }).Number, 5);
             EXPECT_EQ(list.Item(QStringLiteral("SumSummer"))->Name, "Summer");
             EXPECT_TRUE(list.HasName("Summer"));
         }},
        {"a rename keeps its old key until the list loads again",
         [&] {
             const QString id = addSales("Sales");
             list.ReadList();
             const auto sales = list.Item(QStringLiteral("Sales"));
             sales->Name = "Revenue";
             // State 6 marks a stored statistic as changed, so WriteSeting updates its row under
             // the same id and sets State back to 1 on success.
             sales->State = 6;
             ASSERT_TRUE(sales->WriteSeting());
             EXPECT_EQ(sales->id, id);
             EXPECT_EQ(sales->State, 1);
             EXPECT_EQ(storedRow(id), "Revenue|USE1|USE1,USE2|USE2.MC|USE1.SL|USE1.RQ|USE1.SL>0|USE1.LB|8");
             // The list files an object under the key it had when it was added. Changing Name does
             // not move it, so the old name still finds the same object and HasName does not know
             // the new one.
             EXPECT_EQ(list.Item(QStringLiteral("Sales")), sales);
             EXPECT_FALSE(list.HasName("Revenue"));
             list.ReadList();
             EXPECT_EQ(list.Item(QStringLiteral("Revenue"))->id, id);
         }},
        {"State 1 writes nothing and succeeds",
         [&] {
             const QString id = addSales("Sales");
             AnalyzeData_Cls statistic;
             statistic.ReadSeting(id);
             // The changed name would show in the row if anything were written. States 1 and 0
             // both mean there is nothing to store, and that counts as success.
             statistic.Name = "Other";
             EXPECT_TRUE(statistic.WriteSeting());
             statistic.State = 0;
             EXPECT_TRUE(statistic.WriteSeting());
             EXPECT_EQ(storedRow(id).section('|', 0, 0), "Sales");
         }},
        {"a new statistic is stored with an empty other-table list, derived again on loading",
         [&] {
             auto statistic = std::make_shared<AnalyzeData_Cls>();
             statistic->Name = "新统计";
             statistic->MainTable = "USE1";
             statistic->GroupColNames = "USE2.MC";
             statistic->setToColName("USE1.LB");
             statistic->SumCol = "USE1.SL";
             // State 5 asks for an insert, after which the statistic carries the id of its new
             // row.
             statistic->State = 5;
             ASSERT_TRUE(statistic->WriteSeting());
             EXPECT_FALSE(statistic->id.isEmpty());
             // The row is written with the list as it was, still empty, and the member is derived
             // afterwards. The group column's table comes first here, whereas a row from addSales
             // gives USE1,USE2, so the order matters to the comparison.
             EXPECT_EQ(statistic->ElseTable, "USE2,USE1");
             EXPECT_EQ(storedRow(statistic->id), "新统计|USE1||USE2.MC|USE1.SL|USE1.LB|||8");
             list.ReadList();
             EXPECT_EQ(list.Item(QStringLiteral("新统计"))->ElseTable, "USE2,USE1");
         }},
        {"Del without an id is false; with one it removes the row",
         [&] {
             AnalyzeData_Cls statistic;
             EXPECT_FALSE(statistic.Del());
             statistic.id = addSales("Sales");
             EXPECT_TRUE(statistic.Del());
             EXPECT_EQ(storedRow(statistic.id), "");
         }},
        {"ReadSeting of an id without a row changes nothing",
         [&] {
             AnalyzeData_Cls statistic;
             statistic.ReadSeting(addSales("Sales"));
             // A read that finds its row empties UserWhere, so a filter that survives shows that
             // neither of the two reads below touched the statistic.
             statistic.UserWhere = "USE1.SL>1";
             const QString before = members(statistic);
             statistic.ReadSeting("99999");
             // Text that is not a number has to count as an id without a row, not as a condition
             // that the Sales row would meet.
             statistic.ReadSeting("1 or 1=1");
             EXPECT_EQ(members(statistic), before);
         }},
        {"of two names differing in case only the first is listed, the second reported",
         [&] {
             addSales("Sales");
             addSales("SALES");
             list.ReadList();
             EXPECT_EQ(list.Count(), 1);
             EXPECT_EQ(list.Item(1)->Name, "Sales");
             // Questions and errors are added up because either kind of message will do, as long
             // as there is exactly one.
             EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1);
         }},
        {"only rows of type 8 load, in the database's order",
         [&] {
             addSales("b");
             // The row of type 12 lies between the two others, and "b" is stored before "a", so
             // neither a missing type filter nor a sort by name could pass.
             addRow({{"SName", "报表"}, {"SType", "12"}});
             addSales("a");
             list.ReadList();
             ASSERT_EQ(list.Count(), 2);
             EXPECT_EQ(list.Item(1)->Name, "b");
             EXPECT_EQ(list.Item(2)->Name, "a");
         }},
        {"an empty table gives an empty list, and a reload drops what was held",
         [&] {
             list.AddItem(salesStatistic("USE1.LB", "USE1.MC", "USE1.SL"));
             list.ReadList();
             EXPECT_EQ(list.Count(), 0);
         }},
        {"a database without the table gives an empty list",
         [&] {
             addSales("Sales");
             exec("DROP TABLE TSysDBSelect");
             // The catalogue must forget the table as well as the database, otherwise SysTables
             // would still list it after the reload; the ASSERT below makes sure of that before
             // the list is read.
             exec("DELETE FROM TSysFields WHERE Tablename = 'TSysDBSelect'");
             exec("DELETE FROM TSysTables WHERE Tablename = 'TSysDBSelect'");
             reloadCatalogues();
             ASSERT_FALSE(gDBBase->SysTables->Item(QStringLiteral("TSysDBSelect")));
             list.ReadList();
             EXPECT_EQ(list.Count(), 0);
             EXPECT_TRUE(messages->questions.isEmpty());
             EXPECT_TRUE(messages->errors.isEmpty());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // This statement needs the table, so the case that drops TSysDBSelect has to stay the last
        // one.
        exec("DELETE FROM TSysDBSelect");
        list = AnlySumData();
        messages.emplace();
        c.run();
        // An ASSERT inside a closure leaves only that closure, so the loop must look for the
        // failure itself before it goes on.
        if (HasFatalFailure())
            return;
    }
}

// The start pages' copy: a clone stored as new gets an id of its own, the original's row stays.
TEST_P(StatisticDefinitionTest, ACopyStoredAsNewGetsItsOwnRow)
{
    const QString id = addSales("Sales");
    list.ReadList();
    const auto original = list.Item(QStringLiteral("Sales"));
    original->UserWhere = "USE1.SL>1";
    const auto copy = original->Clone();
    // The clone keeps the id and State 1 but not the user's filter: the place for UserWhere is
    // empty although the original has one.
    EXPECT_EQ(members(*copy), id + "|Sales|USE1|USE1,USE2|USE2.MC|USE1.SL|USE1.RQ|USE1.SL>0|USE1.LB|||1");
    EXPECT_EQ(copy->GetTOColType(), -5);
    copy->Name = "Sales 2";
    // With State 5 the copied id is not used for an update; an insert gives the copy a new one.
    // The name was changed as well, because the list refuses a second statistic under the same
    // key.
    copy->State = 5;
    ASSERT_TRUE(copy->WriteSeting());
    EXPECT_NE(copy->id, id);
    EXPECT_TRUE(list.AddItem(copy));
    // The other-table list is stored this time, since the clone brought it along already derived.
    EXPECT_EQ(storedRow(copy->id), "Sales 2|USE1|USE1,USE2|USE2.MC|USE1.SL|USE1.RQ|USE1.SL>0|USE1.LB|8");
    EXPECT_EQ(storedRow(id).section('|', 0, 0), "Sales");
}

// A write the database refuses is reported and leaves the statistic as it was: a new one stays new
// without an id, a changed one keeps its state; the other-table list is not derived.
TEST_P(StatisticDefinitionTest, ARefusedWriteLeavesStateIdAndOtherTables)
{
    // SQLite does not hold a text to its declared length, so there triggers refuse one particular
    // name; the other engine is given a name of 300 characters to refuse.
    if (GetParam() == Engine::Sqlite)
        refuseInserts("TSysDBSelect", "SName", "坏");
    const QString refused = GetParam() == Engine::Sqlite ? QStringLiteral("坏") : QString(300, 'x');
    for (const qint32 state : {5, 6}) {
        SCOPED_TRACE(state);
        messages.emplace();
        auto statistic = salesStatistic("USE1.LB", "USE1.MC", "USE1.SL");
        // An update needs a row to change, so the statistic is first stored under its good name.
        // The update trigger is made in this round only, after that insert.
        if (state == 6) {
            statistic->State = 5;
            ASSERT_TRUE(statistic->WriteSeting());
            if (GetParam() == Engine::Sqlite)
                exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON TSysDBSelect WHEN NEW.SName = '坏' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        statistic->State = state;
        // A successful write would replace this marker with a derived list, so finding it
        // unchanged shows that the derivation was not reached.
        statistic->ElseTable = "KEPT";
        const QString id = statistic->id;
        statistic->Name = refused;
        EXPECT_FALSE(statistic->WriteSeting());
        EXPECT_EQ(statistic->State, state);
        EXPECT_EQ(statistic->id, id);
        EXPECT_EQ(statistic->ElseTable, "KEPT");
        EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1);
    }
    // The one row is the good insert that prepared the update round; the refused insert left
    // nothing behind.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysDBSelect").toInt(), 1);
}

TEST_P(StatisticDefinitionTest, AddFilesTheStatisticUnderItsKeyOrItsName)
{
    const auto other = std::make_shared<AnlySumData>();
    // Three arguments are easily mixed up: "g" ends up in GroupCols, USE1.LB in GroupColNames and
    // USE1.MC in InputWhere. The id stays empty because nothing is stored.
    const auto byName = list.Add("USE1.SL>0", "Sales", 5, "USE1", "USE1", "USE1.RQ", "USE1.SL", "g", "USE1.LB",
                                 "USE1.MC", other);
    EXPECT_EQ(members(*byName), "|Sales|USE1|USE1|USE1.LB|USE1.SL|USE1.RQ|USE1.SL>0|USE1.MC||g|5");
    EXPECT_EQ(byName->GetTOColType(), -5);
    EXPECT_EQ(byName->AnlySumData(), other);
    EXPECT_EQ(list.Item(QStringLiteral("Sales")), byName);
    // An explicit key lets a second statistic called Sales into the list. It is reached by
    // position, since "Own" does not begin with Sum and is treated as a name, not as the key.
    const auto byKey = list.Add("", "Sales", 5, "", "USE1", "", "", "", "", "", nullptr, "Own");
    EXPECT_EQ(list.Item(2), byKey);
    EXPECT_EQ(trappedErrorOf([&] { list.Item(QStringLiteral("Own")); }).Number, 5);
    EXPECT_EQ(list.Count(), 2);
    // Reading the back reference while none is set gives a new empty list of its own.
    ASSERT_TRUE(byKey->AnlySumData());
    EXPECT_EQ(byKey->AnlySumData()->Count(), 0);
    // Keys are compared without regard to case, so SALES collides with the first Sales and raises
    // 457.
    EXPECT_EQ(trappedErrorOf([&] { list.Add("", "SALES", 5, "", "", "", "", "", "", "", nullptr); }).Number, 457);
}

// A column field that the catalogue lacks keeps the type looked up before.
TEST_P(StatisticDefinitionTest, AnUnknownColumnFieldKeepsTheTypeFoundBefore)
{
    AnalyzeData_Cls statistic;
    statistic.setToColName("USE1.RQ");
    statistic.setToColName("USE9.RQ");
    EXPECT_EQ(statistic.ToColName(), "USE9.RQ");
    // The kept member is read directly because GetTOColType looks the field up again and would
    // answer 0 for USE9.RQ, as the lines further down show.
    EXPECT_EQ(AnalyzeDataTestAccess::toColType(statistic), -5);
    statistic.setToColName("USE1.XX");
    EXPECT_EQ(AnalyzeDataTestAccess::toColType(statistic), -5);
    statistic.setToColName("USE1.LB");
    EXPECT_EQ(AnalyzeDataTestAccess::toColType(statistic), -2);
    statistic.setToColName("USE9.RQ");
    statistic.SumCol = "USE9.SL";
    EXPECT_EQ(statistic.GetTOColType(), 0);
    EXPECT_EQ(statistic.GetSumColType(), 0);
    // A field without a table is still found, even though this statistic has no MainTable.
    statistic.setToColName("LB");
    statistic.SumCol = "SL";
    EXPECT_EQ(statistic.GetTOColType(), -2);
    EXPECT_EQ(statistic.GetSumColType(), -1);
}

// A TEST_P body runs only through an instantiation; this one runs them for each engine, which
// GetParam then names.
KORVANE_INSTANTIATE_ON_ENGINES(StatisticDefinitionTest);

} // namespace
