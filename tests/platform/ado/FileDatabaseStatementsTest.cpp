/*
 * Each test creates its own small tables, sends statements through the connection exactly as a
 * program would write them, and then compares the affected row count or the first column of a
 * follow-up query. The same expectations hold for each engine the fixture is instantiated on,
 * apart from one test that is skipped unless the engine is SQLite. The last tests check the other
 * side: a statement that cannot be run must raise an error with the expected number and wording,
 * and a refused ALTER must leave its table unchanged.
 */
#include "support/db/EngineTest.h"

// Statement forms of the file database that neither engine takes as written, run end to end:
// the dialect's rewrite, the registered pattern match and the table rebuild together.

using namespace ado;

namespace {

// Adds two shorthands to the engine fixture: one reads a result as a list of texts, the other
// returns how many rows a statement changed.
class FileDatabaseStatementsTest : public EngineTest
{
protected:
    // The first column of every row, in order; "<null>" for Null.
    QStringList column(const QString &sql)
    {
        QStringList values;
        for (RecordsetPtr rs = open(sql, adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->Field(0).Value();
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return values;
    }

    qint64 affected(const QString &sql)
    {
        // Starts at -1 so that a statement which never sets the count is not mistaken for one that
        // changed no rows.
        qint64 count = -1;
        conn->Execute(sql, &count);
        return count;
    }
};

TEST_P(FileDatabaseStatementsTest, UpdatesOverSeveralTables)
{
    exec("CREATE TABLE Bills (ID INTEGER PRIMARY KEY AUTOINCREMENT, FH VarWChar(20) COLLATE NOCASE, SYSDS Double, "
         "SFQK VarWChar(20) COLLATE NOCASE)");
    exec("CREATE TABLE Readings (FH VarWChar(20) COLLATE NOCASE, BYSDS Double, SFQK VarWChar(20) COLLATE NOCASE)");
    // The keys differ in case on purpose: 'a1' has to find 'A1' and 'A2' has to find 'a2' through
    // NOCASE, while 'b3' and 'zz' have no partner.
    exec("INSERT INTO Bills (FH, SYSDS, SFQK) VALUES ('a1', 0, 'open'), ('A2', Null, 'open'), ('b3', 5, 'open')");
    exec("INSERT INTO Readings (FH, BYSDS, SFQK) VALUES "
         "('A1', 11, '未收'), ('a2', 12, '已收清'), ('zz', 13, '未收')");

    // Just the first bill changes. A2 also has a partner and a Null SYSDS, but its reading is
    // marked 已收清, which the NOT LIKE pattern excludes; b3 has no reading at all.
    EXPECT_EQ(affected("Update Bills,Readings  set   Bills.SYSDS=Readings.BYSDS  where Bills.FH = Readings.FH "
                       "and (Bills.SYSDS = 0 Or Bills.SYSDS Is Null) and (Readings.SFQK not Like \"*已收*\")"),
              1);
    EXPECT_EQ(column("SELECT SYSDS FROM Bills ORDER BY ID"), QStringList({"11", "<null>", "5"}));

    // The readings 12 and 13 pass the filter, but 13 belongs to 'zz', which has no bill. That
    // leaves A2, whose SYSDS becomes 12 * 2 = 24.
    EXPECT_EQ(affected("UPDATE Bills INNER JOIN Readings ON Bills.FH = Readings.FH SET Bills.SFQK = Readings.SFQK, "
                       "Bills.SYSDS = Readings.BYSDS * 2 WHERE Readings.BYSDS > 11"),
              1);
    EXPECT_EQ(column("SELECT SFQK FROM Bills ORDER BY ID"), QStringList({"open", "已收清", "open"}));
    EXPECT_EQ(column("SELECT SYSDS FROM Bills ORDER BY ID"), QStringList({"11", "24", "5"}));

    // With a single table the column after SET is still written with its table name.
    EXPECT_EQ(affected("UPDATE Bills SET Bills.SFQK = 'done' WHERE Bills.ID = 3"), 1);
    EXPECT_EQ(column("SELECT SFQK FROM Bills WHERE ID = 3"), QStringList({"done"}));
}

TEST_P(FileDatabaseStatementsTest, DeleteWithoutFrom)
{
    exec("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20))");
    exec("INSERT INTO Items (Code) VALUES ('a'), ('b'), ('c')");
    EXPECT_EQ(affected("Delete Items Where Code = 'b'"), 1);
    EXPECT_EQ(affected("Delete * From Items Where Code = 'a'"), 1);
    // With no condition this form removes whatever is left, here the single row 'c'.
    EXPECT_EQ(affected("DELETE [Items]"), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM Items").toInt(), 0);
}

TEST_P(FileDatabaseStatementsTest, LikeHonoursTheProgramsWildcardsWithoutRegardToCase)
{
    exec("CREATE TABLE Codes (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(40) COLLATE NOCASE, N Integer)");
    const QStringList codes = {"MC1", "mc7", "MCX", "MC12", "A-1", "x已收y", "ab*c", "a[b", "Z9", "7", ""};
    // N runs 0, 10, 20 and so on, which gives 'mc7' the value 10. The codes are pasted into the
    // statement and pass through a second arg(), so a new one must contain neither an apostrophe
    // nor a % followed by a digit.
    for (qsizetype i = 0; i < codes.size(); ++i)
        exec(QStringLiteral("INSERT INTO Codes (Code, N) VALUES ('%1', %2)").arg(codes[i]).arg(i * 10));
    // A row with Null in both columns belongs to no result below, not even that of NOT LIKE,
    // because comparing Null gives Null.
    exec("INSERT INTO Codes (Code) VALUES (Null)");

    // A pattern has to cover the whole text: 'MC[0-9]' finds MC1 and mc7 but not MC12. Letter
    // ranges ignore case too, so '[x-z]#' finds Z9. For 'N LIKE '1#'' the value 10 fits, while 100
    // has one digit too many.
    const struct
    {
        const char *condition;
        QStringList matches;
    } cases[] = {
        {"Code LIKE 'MC[0-9]'", {"MC1", "mc7"}},
        {"Code Like 'mc#'", {"MC1", "mc7"}},
        {"Code LIKE 'MC[!0-9]'", {"MCX"}},
        {"Code LIKE 'mc[^0-9]'", {"MCX"}},
        {"Code LIKE 'MC[0-9][0-9]'", {"MC12"}},
        {"Code LIKE '[a-c]*'", {"A-1", "ab*c", "a[b"}},
        {"Code LIKE '[x-z]#'", {"Z9"}},
        {"Code LIKE '#'", {"7"}},
        {"Code LIKE '%[0-9]'", {"MC1", "mc7", "MC12", "A-1", "Z9", "7"}},
        {"Code LIKE '_C1_'", {"MC12"}},
        // Inside brackets a wildcard is itself.
        {"Code LIKE '*[*]*'", {"ab*c"}},
        {"Code LIKE 'a[[]b'", {"a[b"}},
        {"Code LIKE '[-]*'", {}},
        {"Code LIKE '*[-]*'", {"A-1"}},
        // * and ? alone: the plain LIKE, written with % and _.
        {"Code LIKE 'mc*'", {"MC1", "mc7", "MCX", "MC12"}},
        {"Code LIKE 'MC?'", {"MC1", "mc7", "MCX"}},
        {"Code Like \"*已收*\"", {"x已收y"}},
        {"Code LIKE 'MC%'", {"MC1", "mc7", "MCX", "MC12"}},
        {"Code NOT LIKE '[m-z]*'", {"A-1", "ab*c", "a[b", "7", ""}},
        // A pattern known only when it runs.
        {"Code LIKE 'MC' & '[0-9]'", {"MC1", "mc7"}},
        // A number is matched as its text.
        {"N LIKE '1#'", {"mc7"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        const QString condition = QString::fromUtf8(c.condition);
        // The condition goes in with the one and only arg() call, so the % wildcards inside it are
        // left alone.
        EXPECT_EQ(column(QStringLiteral("SELECT Code FROM Codes WHERE %1 ORDER BY ID").arg(condition)), c.matches);
    }
}

TEST_P(FileDatabaseStatementsTest, NullsSortBelowEveryValue)
{
    exec("CREATE TABLE People (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(20) COLLATE NOCASE, Age Integer)");
    // Ages are Null in rows 3 and 5, names in rows 2 and 5; the expected orders below follow from
    // that.
    exec("INSERT INTO People (Name, Age) VALUES ('b', 30), (Null, 40), ('a', Null), ('c', 20), (Null, Null)");

    // The distinct values of a column, highest first, as a filter list reads them.
    EXPECT_EQ(column("Select Distinct Name from People  Order By Name DESC"), QStringList({"c", "b", "a", "<null>"}));
    // The two Null ages count as one distinct value, and it comes first when ascending.
    EXPECT_EQ(column("SELECT Distinct Age FROM People ORDER BY Age"), QStringList({"<null>", "20", "30", "40"}));
    // Null ages come last when descending, and between those two rows the Null name comes before
    // 'a'.
    EXPECT_EQ(column("SELECT Name FROM People ORDER BY Age DESC, Name ASC"),
              QStringList({"<null>", "b", "c", "<null>", "a"}));
    // In a sub-query that picks rows by their order.
    EXPECT_EQ(column("SELECT ID FROM People WHERE ID IN (SELECT TOP 2 ID FROM People ORDER BY Age) ORDER BY ID"),
              QStringList({"3", "5"}));
    EXPECT_EQ(column("SELECT TOP 1 ID FROM People ORDER BY Age DESC, ID"), QStringList({"2"}));
}

TEST_P(FileDatabaseStatementsTest, AlterColumnKeepsTheRows)
{
    exec("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code Integer, Note VarWChar(20), Qty Integer)");
    // The note '007' would lose its zeros if the column passed through a number while its type is
    // changed.
    exec("INSERT INTO Items (Code, Note, Qty) VALUES (7, '007', 1), (12, 'x', 2)");

    exec("ALTER TABLE Items ALTER COLUMN [Code] Varchar(255)");
    exec("ALTER TABLE Items ALTER COLUMN Note MEMO");
    // 'abc' can be stored only once Code has become a text column.
    exec("INSERT INTO Items (Code, Note, Qty) VALUES ('abc', '1.50', 3)");
    RecordsetPtr rs = open("SELECT Code, Note FROM Items ORDER BY ID", adLockReadOnly);
    EXPECT_EQ(rs->Field("Code").Type(), adVarWChar);
    EXPECT_EQ(rs->Field("Note").Type(), adLongVarWChar);
    EXPECT_EQ(column("SELECT Code & '|' & Note FROM Items ORDER BY ID"), QStringList({"7|007", "12|x", "abc|1.50"}));

    // The autonumber goes on at the seed, or after the highest key when that is higher.
    exec("Alter TABLE  Items Alter COLUMN  ID COUNTER (1, 1)");
    exec("INSERT INTO Items (Code, Qty) VALUES ('d', 4)");
    // The highest key is 3, above the seed 1, so the next one is 4.
    EXPECT_EQ(scalar("SELECT ID FROM Items WHERE Code = 'd'").toInt(), 4);
    exec("Delete From Items");
    exec("Alter TABLE  Items Alter COLUMN  ID COUNTER (1, 1)");
    exec("INSERT INTO Items (Code, Qty) VALUES ('e', 5)");
    // An autonumber does not step back when rows are deleted, so the 1 comes from the second
    // ALTER, which finds no keys and starts at the seed.
    EXPECT_EQ(scalar("SELECT ID FROM Items WHERE Code = 'e'").toInt(), 1);

    // A plain column becomes the autonumber.
    exec("CREATE TABLE Plain (K Integer, V VarWChar(10))");
    exec("INSERT INTO Plain (K, V) VALUES (5, 'x'), (9, 'y')");
    exec("ALTER TABLE Plain ALTER COLUMN K COUNTER(1, 1)");
    exec("INSERT INTO Plain (V) VALUES ('z')");
    // The existing keys 5 and 9 are kept with their gap, and counting goes on after the higher
    // one.
    EXPECT_EQ(column("SELECT K & V FROM Plain ORDER BY K"), QStringList({"5x", "9y", "10z"}));
}

TEST_P(FileDatabaseStatementsTest, AlterColumnRefusesCountersTheFileDatabaseCannotKeep)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the server counts in any step, on any column";
    exec("CREATE TABLE Keyed (Code VarWChar(10) PRIMARY KEY, N Integer)");
    exec("INSERT INTO Keyed (Code, N) VALUES ('a', 1)");
    // The key is another column; SQLite counts by one only.
    for (const char *sql :
         {"ALTER TABLE Keyed ALTER COLUMN N COUNTER (1, 1)", "ALTER TABLE Keyed ALTER COLUMN N COUNTER (1, 2)"}) {
        SCOPED_TRACE(sql);
        const TrappedError e = trappedErrorOf([&] { conn->Execute(QString::fromUtf8(sql)); });
        // Compared as unsigned because the code has its top bit set and would be negative as a
        // signed number.
        EXPECT_EQ(quint32(e.Number), 0x80040E14u);
        EXPECT_TRUE(e.Description.startsWith("Syntax error in ALTER TABLE statement.")) << e.Description.toStdString();
    }
    // Nothing of the table changed.
    EXPECT_EQ(column("SELECT Code & N FROM Keyed"), QStringList({"a1"}));
    // The column type is checked as well, since a rebuild that stopped halfway could keep the rows
    // and still change the type.
    EXPECT_EQ(open("SELECT N FROM Keyed", adLockReadOnly)->Field("N").Type(), adInteger);
}

TEST_P(FileDatabaseStatementsTest, SyntaxErrorsAreWordedForTheirStatement)
{
    exec("CREATE TABLE Parent (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(20))");
    // The number and help context are the same for each case; the wording depends on the kind of
    // statement. A first word that is no known statement, like SELEC, gets the message that lists
    // the expected ones.
    const struct
    {
        const char *sql;
        const char *text;
    } cases[] = {
        {"SELECT * FROM Parent WHERE", "The SELECT statement includes a reserved word or an argument name that is "
                                       "misspelled or missing, or the punctuation is incorrect."},
        {"INSERT INTO Parent (Name VALUES ('x')", "Syntax error in INSERT INTO statement."},
        {"UPDATE Parent SET WHERE ID = 1", "Syntax error in UPDATE statement."},
        {"DELETE FROM Parent WHERE", "Syntax error in DELETE statement."},
        {"CREATE TABLE Other (A Integer,", "Syntax error in CREATE TABLE statement."},
        {"CREATE UNIQUE INDEX Named ON Parent", "Syntax error in CREATE INDEX statement."},
        {"ALTER TABLE Parent ADD", "Syntax error in ALTER TABLE statement."},
        {"DROP TABLE", "Syntax error in DROP TABLE or DROP INDEX."},
        {"SELEC * FROM Parent",
         "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const TrappedError e = trappedErrorOf([&] { conn->Execute(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(quint32(e.Number), 0x80040E14u);
        EXPECT_EQ(e.HelpContext, 5003141);
        // Just the start is compared, which leaves room for further detail after the fixed
        // sentence.
        EXPECT_TRUE(e.Description.startsWith(QString::fromUtf8(c.text))) << e.Description.toStdString();
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(FileDatabaseStatementsTest);

} // namespace
