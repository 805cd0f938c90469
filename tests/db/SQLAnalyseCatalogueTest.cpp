/*
 * Checks the SQL analyser in two groups. The first needs the ledger catalogue in
 * gDBBase->UserTable: it builds joined statements, swaps names for captions and finds the
 * catalogue fields behind a select list, and some of the built statements are run to count their
 * rows. The second group works on text alone with an analyser of its own and no database. Expected
 * texts are compared exactly, so blanks and letter case count.
 */
#include "SQLAnalyseTest.h"
#include "support/globals/ModalWatcher.h"

#include "base/Globals.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"

namespace {

// Join texts as GetRaleByTable returns them, with their double blanks and mixed case. In
// BuildSelect the last join keeps this form, while an earlier one is upper-cased when the next
// join wraps it.
const QString kJoin2 = QStringLiteral(" left JOIN  USE2 on USE1.[ID]=USE2.[PID] ");
const QString kJoin3 = QStringLiteral(" left JOIN  USE3 on USE1.[ID]=USE3.[PID] ");

// Pairs each column with its ledger, so that columns of the same name, such as ID in USE1 and
// USE2, can be told apart.
QStringList namesOf(const TTable_Cls &table)
{
    QStringList names;
    for (const std::shared_ptr<TField> &field : table.Fields_())
        names << field->Name_Str() + "@" + field->FatherTable;
    return names;
}

} // namespace

class SQLAnalyseCatalogue : public SQLAnalyseTest
{
protected:
    // Gives the catalogue's own object, so a test can check that it got that very field and not a
    // copy.
    std::shared_ptr<TField> catalogueField(const char *table, const char *column)
    {
        return gDBBase->UserTable->Item(table)->Fields_().Item(column);
    }

    ModalWatcher watcher;
};

TEST_P(SQLAnalyseCatalogue, GetRaleByTableTakesTheFirstRelationNamingTheTable)
{
    EXPECT_EQ(analyser().GetRaleByTable("USE2", "USE1"), kJoin2);
    // Asked the other way round, the ON part stays the same. The joined name is used as typed, and
    // "join" is in lower case here, unlike in kJoin2.
    EXPECT_EQ(analyser().GetRaleByTable("use1", "USE2"), " left join  use1 on USE1.[ID]=USE2.[PID] ");
    // A missing relation gives an empty text, but an unknown second ledger raises an error, so
    // callers must be ready for both.
    EXPECT_EQ(analyser().GetRaleByTable("USE4", "USE1"), "");
    EXPECT_EQ(trappedErrorOf([&] { analyser().GetRaleByTable("USE2", "NOPE"); }).Number, 91);
}

TEST_P(SQLAnalyseCatalogue, BuildSelectJoinsTheRelatedLedgers)
{
    // With an empty or blank select text the result is a plain select on the main ledger, and USE2
    // is not joined even though it is listed.
    struct Case
    {
        const char *sql;
        const char *others;
        QString expected;
        int rows;
    } cases[] = {
        {"", "USE2", "Select * from USE1  ", 3},
        {"  ", "", "Select * from USE1  ", 3},
        // The select text gets FROM and SELECT; the constant keeps its case; the main ledger is skipped.
        {"mc, 'Keep'", "USE2|USE1", "SELECT MC, 'Keep' FROM USE1  " + kJoin2 + "  ", 3},
        // Without "|" the list is split at ","; an unknown name is skipped; the second join wraps the first.
        {"select * from USE1", "USE2,NOPE,USE3",
         "SELECT * FROM ( USE1   LEFT JOIN  USE2 ON USE1.[ID]=USE2.[PID] ) " + kJoin3 + "  ", 3},
        // A ledger without a relation to the main ledger gets an empty join text.
        {"SELECT ID FROM USE1", "USE4", "SELECT ID FROM USE1    ", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString out = analyser().BuildSelect(c.sql, "USE1", c.others);
        EXPECT_EQ(out, c.expected);
        // Running the text proves that the engine accepts it. The left joins keep the main
        // ledger's three rows.
        EXPECT_EQ(rowsOf(out), c.rows);
    }
    ado::RecordsetPtr rs = open(analyser().BuildSelect("mc, 'Keep'", "USE1", "USE2"), ado::adLockReadOnly);
    EXPECT_EQ(rs->Field(1).Value().toString(), "Keep");

    // BuildSelect1 adds the condition first; its literal keeps its case.
    const QString withWhere = analyser().BuildSelect1("", "USE1", "mc='Mixed'", "USE2");
    // The condition ends up behind the join although it is added first. The column name is
    // upper-cased, the quoted text is not.
    EXPECT_EQ(withWhere, "SELECT * FROM USE1  " + kJoin2 + "  WHERE  MC='Mixed'");
    EXPECT_EQ(rowsOf(withWhere), 1);

    // An unknown main ledger is logged and answered with an empty text; no error reaches the
    // caller.
    EXPECT_EQ(analyser().BuildSelect("SELECT * FROM X", "NOPE", "USE2"), "");
    EXPECT_EQ(lastLoggedPosition(), "in [SQLAnalyse_cls:BuildSelect] sSQL=[SELECT * FROM X]pMainTable=[NOPE]");
}

TEST_P(SQLAnalyseCatalogue, GetUIViewSqlShowsCaptions)
{
    EXPECT_EQ(analyser().GetUIViewSql("use1.[mc]='a' and USE2.SM like 'x%' or use4.qt=1", "USE1"),
              "订单.[名称]='A' AND 明细.说明 LIKE 'X%' OR USE4.QT=1");
    EXPECT_EQ(analyser().GetUIViewSql("", "USE1"), "");
    EXPECT_EQ(analyser().GetUIViewSql("A=1", "NOPE"), "");
    EXPECT_EQ(lastLoggedPosition(), "[ in SQL Analyse Ui Where ]");
}

TEST_P(SQLAnalyseCatalogue, GetFieldByTableLooksInTheLedgerThenItsRelations)
{
    // For the ledger that was asked about, the father is spelled as typed ("use1"); for a related
    // ledger it has the catalogue's spelling.
    struct Case
    {
        const char *column;
        const char *ledger;
        const char *ownerTable; // whose catalogue field; nullptr for none
        const char *father;
    } cases[] = {
        {"mc", "use1", "USE1", "use1"},
        {"SM", "USE1", "USE2", "USE2"}, // a child ledger's column
        {"MC", "USE2", "USE1", "USE1"}, // a parent ledger's column
        {"USE3.BZ", "", "USE3", "USE3"},
        {"NOPE", "USE1", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + "@" + c.ledger);
        const std::shared_ptr<TField> field = analyser().GetFieldByTable(c.column, c.ledger);
        if (!c.ownerTable) {
            EXPECT_EQ(field, nullptr);
            continue;
        }
        // Takes the part after the last dot: "USE3.BZ" gives "BZ", and "mc" stays as it is.
        const QString column = QString(c.column).section('.', -1);
        EXPECT_EQ(field, catalogueField(c.ownerTable, column.toUtf8().constData()));
        // The field is the catalogue's shared object, and the call sets its father: MC of USE1 has
        // "use1" in the first case and "USE1" in the third. Read it before the next lookup.
        EXPECT_EQ(field->FatherTable, c.father);
    }
    EXPECT_EQ(trappedErrorOf([&] { analyser().GetFieldByTable("MC", "NOPE"); }).Number, 91);
    // A missing column raises an error when its ledger is written in front, but gives a null field
    // when the column stands alone.
    EXPECT_EQ(trappedErrorOf([&] { analyser().GetFieldByTable("USE1.NOPE", "USE1"); }).Number, 5);
}

TEST_P(SQLAnalyseCatalogue, GetTableBySQLHoldsTheCatalogueFieldsOfTheSelectList)
{
    const std::shared_ptr<TTable_Cls> table = analyser().GetTableBySQL(
        "SELECT DISTINCT use1.[MC], SL, USE2.SM, USE1.SL AS X, 1+1, USE2.ID, ID FROM USE1", "USE1");
    ASSERT_TRUE(table);
    // Seven entries give four fields. 1+1 is no column, and SL and ID appear once each, in the
    // order first found, so ID belongs to USE2.
    EXPECT_EQ(namesOf(*table), (QStringList{"MC@USE1", "SL@USE1", "SM@USE2", "ID@USE2"}));
    EXPECT_EQ(table->Fields_().Item("SM"), catalogueField("USE2", "SM"));

    // Without a main ledger the bare SL cannot be placed and is left out; USE1.MC names its own
    // ledger.
    const std::shared_ptr<TTable_Cls> withoutMain = analyser().GetTableBySQL("SELECT USE1.MC, SL FROM USE1", "");
    ASSERT_TRUE(withoutMain);
    EXPECT_EQ(namesOf(*withoutMain), QStringList{"MC@USE1"});
    EXPECT_EQ(analyser().GetTableBySQL("", "USE1"), nullptr);
}

TEST_P(SQLAnalyseCatalogue, GetTablesBySQLDescribesTheResultColumns)
{
    // Unlike GetTableBySQL, this gives one field for each result column, in the order of the
    // columns.
    const std::shared_ptr<TTable_Cls> table = analyser().GetTablesBySQL(
        "SELECT USE1.MC, SL AS Qty, USE2.SM FROM USE1 LEFT JOIN USE2 ON USE1.ID=USE2.PID ORDER BY MC", "USE1");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Fields_().Count(), 3);
    EXPECT_EQ(table->Fields_().Item(1)->cViewName_str(), "名称"); // a copy of the catalogue field
    // Being a copy, it can be changed without touching the catalogue.
    EXPECT_NE(table->Fields_().Item(1), catalogueField("USE1", "MC"));
    EXPECT_EQ(table->Fields_().Item(2)->Name_Str().toUpper(), "QTY"); // made from the column
    // The alias Qty matches no catalogue field, so there is no caption to take over.
    EXPECT_EQ(table->Fields_().Item(2)->cViewName_str(), "");
    EXPECT_EQ(table->Fields_().Item(3)->FatherTable, "USE2");

    EXPECT_EQ(analyser().GetTablesBySQL("SELECT NOPE FROM USE1", "USE1"), nullptr);
    EXPECT_EQ(messages->questions.size(), 1); // the statement's error, asked once
    EXPECT_EQ(messages->errors.size(), 1);
    EXPECT_EQ(lastLoggedPosition(), "[SQLAnalyse_cls:GetTablesBySQL]");
}

TEST_P(SQLAnalyseCatalogue, GetFieldByStrFindsOrExplains)
{
    // Blanks around the name and around the dot are ignored, and a bare column name is looked up
    // without a ledger being given.
    EXPECT_EQ(analyser().GetFieldByStr(" mc "), catalogueField("USE1", "MC"));
    EXPECT_EQ(analyser().GetFieldByStr("USE2 . SM"), catalogueField("USE2", "SM"));

    // An unknown ledger is explained in a single error message. An unknown column in a known
    // ledger, below, takes the other path: a question with the error code, and a log entry.
    EXPECT_EQ(analyser().GetFieldByStr("NOPE.X"), nullptr);
    ASSERT_EQ(messages->errors.size(), 1);
    EXPECT_EQ(messages->errors.first().title, "台账名称解释错误");
    EXPECT_EQ(messages->errors.first().detail, "  台账：NOPE\r\n 栏目名称:X");
    EXPECT_TRUE(messages->questions.isEmpty());

    EXPECT_EQ(analyser().GetFieldByStr("USE1.NOPE"), nullptr);
    ASSERT_EQ(messages->questions.size(), 1); // the trapped error of the missing column
    EXPECT_TRUE(messages->questions.first().prompt.contains("错误码：")) << messages->questions.first().prompt.toStdString();
    EXPECT_EQ(lastLoggedPosition(), "[ IN GettField By Str ]");
}

KORVANE_INSTANTIATE_ON_SQLITE(SQLAnalyseCatalogue);

// The operations that read statement text alone.
TEST(SQLAnalyseText, HasKeyFieldLooksAtTheFirstOccurrenceOnly)
{
    SQLAnalyse_cls analyser;
    // The name must be followed by a blank, a comma or the end of the text, so "T.ID" at the end
    // counts but "T.ID=1" does not. With a table in front, that table must be the one asked for.
    struct Case
    {
        const char *sql;
        bool expected;
    } cases[] = {
        {"SELECT PID, T.[ID] FROM T", false}, // the first ID is part of PID
        {"SELECT T.[ID], A FROM T", true},
        {"SELECT x,t.[ID] FROM T", true},
        {"SELECT [ID], A FROM T", true},
        {"SELECT T.ID FROM T", true},
        {"SELECT A,T.ID,B FROM T", true},
        {"SELECT A FROM T WHERE T.ID", true},
        {"SELECT A FROM T WHERE X=T.ID", false}, // the table text before the dot is "X=T"
        {"SELECT T.IDX FROM T", false},
        {"SELECT A FROM T WHERE T.ID=1", false},
        {"SELECT U.ID FROM T", false},
        {"SELECT U.[ID] FROM T", false},
        {"SELECT A+[ID] FROM T", false},
        {"ID FROM T", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // Column and table are passed in lower case to show that case does not matter.
        EXPECT_EQ(analyser.HasKeyField(c.sql, "id", "t"), c.expected);
    }
}

TEST(SQLAnalyseText, ListsAndNames)
{
    SQLAnalyse_cls analyser;
    // Each piece between commas gives the text before its dot, upper-cased and without repeats.
    // Nothing is parsed, so SUM(USE2.D) leaves "SUM(USE2" as an entry of its own.
    EXPECT_EQ(analyser.FindTablesBySql("USE1.A,use2.B,USE1.C,SUM(USE2.D)>0"), "USE1,USE2,SUM(USE2");
    // Repeats are judged by the whole name: B is kept although AB contains it.
    EXPECT_EQ(analyser.FindTablesBySql("AB.x,B.y"), "AB,B");
    EXPECT_EQ(analyser.FindTablesBySql("A,B"), "");

    EXPECT_EQ(analyser.GetFieldsBySQL("SELECT DISTINCT A, b FROM T"), (QStringList{"A", "B"}));
    // Commas inside brackets split as well, so Sum(a,b) becomes two entries. TOP_X is kept whole
    // and not taken for the keyword TOP.
    EXPECT_EQ(analyser.GetFieldsBySQL("select Sum(a,b) , TOP_X from t"), (QStringList{"SUM(A", "B)", "TOP_X"}));
    // Empty text gives a list with one empty entry, so testing the list for emptiness would not
    // catch it.
    EXPECT_EQ(analyser.GetFieldsBySQL(""), QStringList{""});
    // A line break in front of FROM does not count as the blank that is looked for, and the call
    // raises an error.
    EXPECT_EQ(trappedErrorOf([&] { analyser.GetFieldsBySQL("SELECT A\r\nFROM T"); }).Number, 5);

    // With a nested select the name comes from the last FROM, so the first case gives USE2 and not
    // USE1.
    struct NameCase
    {
        const char *sql;
        const char *expected;
    } names[] = {
        {"SELECT * FROM USE1 WHERE ID IN (SELECT PID FROM use2 WHERE X=1)", "USE2"},
        {"select * from  use1  where a=1", "USE1"},
        {"SELECT * FROM USE1", "USE1"},
        {"SELECT 1", ""},
    };
    for (const NameCase &c : names)
        EXPECT_EQ(analyser.GetTableNameBySQL(c.sql), c.expected) << c.sql;

    // The name must stand after FROM and have a blank behind it: at the very end of the text, or
    // in the select list, it is not found.
    struct FindCase
    {
        const char *sql;
        bool expected;
    } finds[] = {
        {"select * from TSysInputData where a=1", true},
        {"SELECT * FROM(SELECT A FROM TSysInputData ) T", true},
        {"SELECT * FROM TSysInputData", false},
        {"SELECT TSysInputData .A FROM T", false},
        {"SELECT 1", false},
        {"", false},
    };
    for (const FindCase &c : finds)
        EXPECT_EQ(analyser.FindTable(c.sql, "tsysinputdata"), c.expected) << c.sql;
}
