/*
 * Runs statements written in the program's dialect on each engine and compares what comes back
 * with fixed results. SetUp stores four orders whose amounts, dates and nulls are chosen so that
 * each query has one known answer. The first test only reads, from a table of statements and
 * expected values; the second copies rows to a new table and deletes them in two steps. Changing a
 * stored order means working out the expected values again.
 */
#include "support/db/EngineTest.h"

using namespace ado;

namespace {

// The program's own SQL, run end to end through a connection: the dialect adapter and the
// registered functions together.
class ProgramSqlTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Orders (ID INTEGER PRIMARY KEY AUTOINCREMENT, Customer VarWChar(40) COLLATE NOCASE, "
             "Amount Double, Placed Date, Paid Bit DEFAULT 0, Added Date DEFAULT Now())");
        // The dates use three literal forms: year first with dashes, month first with a time, and
        // year first with slashes. Added is left out so that its default fills it. The last row
        // has neither customer nor date, for the null cases.
        exec("INSERT INTO Orders (Customer, Amount, Placed, Paid) VALUES "
             "('north', 10, #2024-05-01#, True), ('South', 25.5, #5/20/2024 14:30#, False), "
             "('north', 7, #2024/6/2#, False), (Null, 3, Null, False)");
    }

    QVariant value(const QString &sql) { return conn->Execute(sql)->Field(0).Value(); }
};

TEST_P(ProgramSqlTest, StatementsInTheProgramsDialectRun)
{
    const QDate today = QDate::currentDate();
    // By falling amount the IDs run 2, 1, 3, 4, so TOP 1 in rising order finds ID 4. The date
    // range takes IDs 2 and 3, as a null date satisfies no comparison. 'NORTH' finds two rows
    // because the column is case-blind.
    const struct
    {
        const char *sql;
        QVariant expected;
    } cases[] = {
        {"SELECT Count(*) FROM (SELECT TOP 2 ID FROM Orders ORDER BY Amount DESC)", 2},
        {"SELECT Max(ID) FROM Orders WHERE ID IN (SELECT TOP 1 ID FROM Orders ORDER BY Amount)", 4},
        {"SELECT Count(*) FROM Orders WHERE Placed >= #2024-05-15# AND Placed < #2024-06-30 00:00#", 2},
        {"SELECT Customer & '/' & Amount FROM Orders WHERE ID = 2", "South/25.5"},
        {"SELECT 'C:' + Customer FROM Orders WHERE ID = 1", "C:north"},
        {"SELECT Left(Customer, 2) + Right(Customer, 1) FROM Orders WHERE ID = 2", "Soh"},
        {"SELECT IIf(IsNull(Customer), 'none', Customer) FROM Orders WHERE ID = 4", "none"},
        {"SELECT IsNull(Customer, '?') FROM Orders WHERE ID = 4", "?"},
        {"SELECT Count(*) FROM Orders WHERE Paid = True", 1},
        {"SELECT Format(Placed, 'yyyy-mm') FROM Orders WHERE ID = 2", "2024-05"},
        {"SELECT Count(*) FROM Orders WHERE DatePart(M, Placed) = 5 AND Year(Placed) = 2024", 2},
        {"SELECT DateAdd('d', 1, Placed) FROM Orders WHERE ID = 1", QDateTime(QDate(2024, 5, 2), QTime(0, 0))},
        {"SELECT Count(*) FROM Orders WHERE customer = 'NORTH'", 2},
        {"SELECT Count(*) FROM Orders WHERE Added >= Date()", 4},
        {"SELECT Year(Added) FROM Orders WHERE ID = 1", today.year()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(value(QString::fromUtf8(c.sql)), c.expected);
    }
}

TEST_P(ProgramSqlTest, SelectIntoAndDeleteStar)
{
    // Two rows are copied, with amounts 10 and 7, hence the sum of 17.
    exec("SELECT Customer, Amount INTO Copied FROM Orders WHERE Customer = 'north'");
    EXPECT_EQ(value("SELECT Sum(Amount) FROM Copied").toDouble(), 17.0);
    qint64 affected = 0;
    // Removes the row with 10 and leaves the one with 7, so the unconditional delete after it also
    // affects one row.
    conn->Execute("Delete * From Copied Where Amount > 8", &affected);
    EXPECT_EQ(affected, 1);
    conn->Execute("DELETE Copied.* FROM Copied", &affected);
    EXPECT_EQ(affected, 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(ProgramSqlTest);

} // namespace
