/*
 * Runs a recordset of 300 generated rows through reading, sorting, filtering, searching and batch
 * editing. Each row's values are computed from its number i, which is also its ID, so a row can be
 * checked from any position without a stored copy. The helpers that build the inserted text and
 * the expected value must therefore follow the same rules. One test only reads; the other edits
 * around row 250 and follows the changes through cancelling and saving.
 */
#include "support/db/EngineTest.h"

#include <QDateTime>

using namespace ado;

namespace {

// A set large enough that its rows are kept in several blocks, read, shaped and edited across them.
class ManyRowsTest : public EngineTest
{
protected:
    static constexpr int kRows = 300;

    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(50), Qty Integer, "
             "Price Double, Made Date)");
        // The inserts share one transaction, which spares a commit for each row.
        conn->BeginTrans();
        for (int i = 1; i <= kRows; ++i) {
            // Row 3 gets Qty -3 and Price 0.75, row 4 a null Qty and Price 1. Quarters are exact
            // in binary, so prices can be compared for equality.
            exec(QStringLiteral("INSERT INTO Items (Name, Qty, Price, Made) VALUES ('item %1', %2, %3, %4)")
                     .arg(i)
                     .arg(i % 2 ? QString::number(-i) : QStringLiteral("NULL"))
                     .arg(i * 0.25)
                     .arg(madeText(i)));
        }
        conn->CommitTrans();
    }

    // For i = 25 this is 2020-01-26 01:25; the remainders keep hour and minute in range.
    static QDateTime made(int i) { return QDateTime(QDate(2020, 1, 1).addDays(i), QTime(i % 24, i % 60, 0)); }
    static QString madeText(int i)
    {
        // Every third date without its time: it reads as midnight.
        return i % 3 ? QLatin1Char('\'') + made(i).toString(u"yyyy-MM-dd HH:mm:ss") + QLatin1Char('\'')
                     : QLatin1Char('\'') + made(i).date().toString(u"yyyy-MM-dd") + QLatin1Char('\'');
    }
    static QDateTime expectedMade(int i) { return i % 3 ? made(i) : made(i).date().startOfDay(); }

    void expectRow(const RecordsetPtr &rs, int i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rs->Field("ID").Value().toInt(), i);
        EXPECT_EQ(rs->Field("Name").Value(), QVariant(QStringLiteral("item %1").arg(i)));
        EXPECT_EQ(rs->Field("Qty").Value(), i % 2 ? QVariant(-i) : QVariant());
        EXPECT_EQ(rs->Field("Price").Value(), QVariant(i * 0.25));
        EXPECT_EQ(rs->Field("Made").Value(), QVariant(expectedMade(i)));
    }
};

TEST_P(ManyRowsTest, EveryRowReadsBackWithItsTypedValuesInAnyOrder)
{
    auto rs = open("SELECT * FROM Items ORDER BY ID");
    ASSERT_EQ(rs->RecordCount(), kRows);
    for (int i = 1; i <= kRows; ++i, rs->MoveNext())
        expectRow(rs, i);
    EXPECT_TRUE(rs->Eof());

    // The loop below starts without a MoveFirst, so it also checks that sorting leaves the set on
    // its new first row.
    rs->setSort("ID DESC");
    for (int i = kRows; i >= 1; --i, rs->MoveNext())
        expectRow(rs, i);

    // Null quantities don't match, which leaves out the even IDs. The descending sort still holds,
    // so 299 comes first.
    rs->setFilter("Qty < -250");
    EXPECT_EQ(rs->RecordCount(), 25); // the odd IDs 251 to 299
    expectRow(rs, 299);
    rs->setFilter(adFilterNone);
    rs->setSort(QString());
    rs->Find("Name = 'item 200'");
    ASSERT_FALSE(rs->Eof());
    expectRow(rs, 200);

    // The result is a list of columns, each holding its values from the current row on: rows 200
    // to 300, 101 in all.
    const QList<QVariantList> columns = rs->GetRows(adGetRowsRest, QVariant(), {"ID", "Made"});
    ASSERT_EQ(columns.size(), 2);
    ASSERT_EQ(columns[0].size(), kRows - 199);
    EXPECT_EQ(columns[0].last().toInt(), kRows);
    EXPECT_EQ(columns[1].last(), QVariant(expectedMade(kRows)));
}

TEST_P(ManyRowsTest, EditsInLaterRowsAreKeptCancelledAndSaved)
{
    auto rs = open("SELECT * FROM Items ORDER BY ID");
    rs->setAbsolutePosition(250);
    // The bookmark must keep leading to this row after a row is added and after the batch is
    // cancelled.
    const QVariant mark = rs->Bookmark();
    rs->Field("Name").setValue(QStringLiteral("changed"));
    // Update keeps the edit pending in the set: the original value stays readable and CancelBatch
    // can still undo it.
    rs->Update();
    rs->AddNew();
    rs->Field("Name").setValue(QStringLiteral("new one"));
    rs->Field("Qty").setValue(7);
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), kRows + 1);

    rs->setBookmark(mark);
    EXPECT_EQ(rs->Field("Name").Value().toString(), QStringLiteral("changed"));
    EXPECT_EQ(rs->Field("Name").OriginalValue().toString(), QStringLiteral("item 250"));
    rs->setAbsolutePosition(249);
    expectRow(rs, 249); // its neighbours are untouched

    // Drops the renamed row's edit and the added row together, so the count falls from 301 to 300.
    rs->CancelBatch();
    EXPECT_EQ(rs->RecordCount(), kRows);
    rs->setBookmark(mark);
    expectRow(rs, 250);

    rs->Field("Qty").setValue(1000);
    rs->Update();
    // Only this call sends the pending Qty to the table, after which the row counts as unmodified.
    rs->UpdateBatch();
    EXPECT_EQ(scalar("SELECT Qty FROM Items WHERE ID = 250").toInt(), 1000);
    EXPECT_EQ(rs->Field("Qty").Value().toInt(), 1000);
    EXPECT_EQ(rs->Status(), adRecUnmodified);
}

KORVANE_INSTANTIATE_ON_ENGINES(ManyRowsTest);

} // namespace
