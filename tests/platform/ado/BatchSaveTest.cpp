#include "support/db/EngineTest.h"

#include <QDateTime>
#include <QTimeZone>

using namespace ado;

namespace {

constexpr qint32 kBatchRowNotLocated = static_cast<qint32>(0x80040E38u);

// One batch save writes many rows with the same few statements, bound row after row: each row must
// get exactly its own values, whatever the row before it bound.
class BatchSaveTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Ledger (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20) COLLATE NOCASE, "
             "Qty Integer, Price Double, Made DateTime, Done YesNo, Note MEMO COLLATE NOCASE)");
        exec("INSERT INTO Ledger (Code, Qty, Price, Made, Done) VALUES ('a1', 1, 1.5, #2024-01-01#, False)");
        exec("INSERT INTO Ledger (Code, Qty, Made, Note) VALUES ('b2', 2, #2024-02-01 08:00:00#, 'x')");
        exec("INSERT INTO Ledger (Code, Qty, Price, Done, Note) VALUES ('c3', 3, 3.5, False, 'c')");
        // A date written without its time, as other programs write them.
        exec("INSERT INTO Ledger (Code, Qty, Made) VALUES ('d4', 4, '2024-03-04')");
    }

    // Every row as the database holds it, in the order of its key.
    QStringList stored()
    {
        QStringList rows;
        for (RecordsetPtr rs = open("SELECT * FROM Ledger ORDER BY ID", adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            QStringList row;
            for (const char *column : {"Code", "Qty", "Price", "Made", "Done", "Note"}) {
                const QVariant v = rs->Field(column).Value();
                row << (v.isNull() ? QStringLiteral("null")
                        : v.typeId() == QMetaType::QDateTime
                            ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                            : v.toString());
            }
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }

    static void moveToLedgerCode(const RecordsetPtr &rs, const QString &code)
    {
        rs->MoveFirst();
        rs->Find("Code = '" + code + "'");
        ASSERT_FALSE(rs->Eof()) << code.toStdString();
    }
};

TEST_P(BatchSaveTest, EachRowOfOneBatchGetsExactlyItsOwnValues)
{
    struct Row
    {
        const char *code; // an existing row to change, or null for a new one
        QList<std::pair<const char *, QVariant>> values;
    };
    const QVariant null;
    const QDateTime may6(QDate(2024, 5, 6), QTime(10, 20, 30));
    // Changed columns differ from row to row; a column gets a value in one row and Null in the next;
    // texts that look like numbers stay texts.
    const QList<Row> rows{
        {"a1", {{"Qty", 10}, {"Note", "007"}}},
        {"b2", {{"Made", may6}, {"Note", null}}},
        {"c3", {{"Code", "1e3"}, {"Done", true}}},
        {"d4", {{"Price", 2.5}, {"Made", QDateTime(QDate(2024, 7, 8), QTime(0, 0))}}},
        {nullptr, {{"Code", "+5"}, {"Qty", 5}, {"Note", null}}},
        {nullptr,
         {{"Code", "12345678901234567890"}, {"Made", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))}, {"Note", "n2"}}},
        {nullptr, {{"Code", "n3"}, {"Price", null}, {"Done", false}, {"Note", " 12 "}}},
    };
    RecordsetPtr rs = open("SELECT * FROM Ledger ORDER BY ID");
    for (const Row &row : rows) {
        if (row.code)
            moveToLedgerCode(rs, row.code);
        else
            rs->AddNew();
        for (const auto &[column, value] : row.values)
            rs->Field(column).setValue(value);
        rs->Update();
    }
    rs->UpdateBatch();

    const QStringList expected{
        "a1|10|1.5|2024-01-01 00:00:00|false|007",
        "b2|2|null|2024-05-06 10:20:30|null|null",
        "1e3|3|3.5|null|true|c",
        "d4|4|2.5|2024-07-08 00:00:00|null|null",
        "+5|5|null|null|null|null",
        "12345678901234567890|null|null|2024-01-02 03:04:05|null|n2",
        "n3|null|null|null|false| 12 ",
    };
    EXPECT_EQ(stored(), expected);
    if (GetParam() == Engine::Sqlite) {
        EXPECT_EQ(scalar("SELECT count(*) FROM Ledger WHERE typeof(Code) <> 'text' "
                         "OR (Note IS NOT NULL AND typeof(Note) <> 'text')")
                      .toInt(),
                  0);
    }
    // The set holds what was stored, its new rows' keys and dates included.
    rs->Requery();
    QStringList held;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        held << rs->Field("Code").Value().toString() + "@" + rs->Field("Made").Value().toString();
    RecordsetPtr again = open("SELECT Code, Made FROM Ledger ORDER BY ID", adLockReadOnly);
    for (const QString &h : held) {
        ASSERT_FALSE(again->Eof());
        EXPECT_EQ(h, again->Field("Code").Value().toString() + "@" + again->Field("Made").Value().toString());
        again->MoveNext();
    }
}

// A row is found again by the date it was read with, in whatever form the date was written; a date
// another workstation changed meanwhile stops the whole batch, and nothing of it is written.
TEST_P(BatchSaveTest, ADateIsFoundInAnyFormUnlessChangedMeanwhile)
{
    struct Case
    {
        const char *theirs; // what another workstation writes to d4's date meanwhile, or null
        bool saved;
    } cases[] = {
        {nullptr, true},
        {"'2024-03-04 00:00:00'", true}, // the same date, written in full
        {"'2024-03-05'", false},
        {"'2024-03-04 00:00:01'", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.theirs ? c.theirs : "nothing");
        exec("UPDATE Ledger SET Made = '2024-03-04', Qty = 4 WHERE Code = 'd4'");
        exec("UPDATE Ledger SET Qty = 1 WHERE Code = 'a1'");
        RecordsetPtr rs = open("SELECT * FROM Ledger ORDER BY ID");
        moveToLedgerCode(rs, "a1");
        rs->Field("Qty").setValue(100);
        rs->Update();
        moveToLedgerCode(rs, "d4");
        rs->Field("Made").setValue(QDateTime(QDate(2024, 9, 9), QTime(9, 9, 9)));
        rs->Field("Qty").setValue(40);
        rs->Update();
        if (c.theirs)
            otherConnection()->Execute(QStringLiteral("UPDATE Ledger SET Made = %1 WHERE Code = 'd4'").arg(c.theirs));
        if (c.saved) {
            rs->UpdateBatch();
            EXPECT_EQ(scalar("SELECT Qty FROM Ledger WHERE Code = 'a1'").toInt(), 100);
            EXPECT_EQ(scalar("SELECT Qty FROM Ledger WHERE Code = 'd4'").toInt(), 40);
            EXPECT_EQ(scalar("SELECT Made FROM Ledger WHERE Code = 'd4'").toDateTime(),
                      QDateTime(QDate(2024, 9, 9), QTime(9, 9, 9)));
        } else {
            EXPECT_EQ(trappedErrorOf([&] { rs->UpdateBatch(); }).Number, kBatchRowNotLocated);
            EXPECT_EQ(scalar("SELECT Qty FROM Ledger WHERE Code = 'a1'").toInt(), 1);
            EXPECT_EQ(scalar("SELECT Qty FROM Ledger WHERE Code = 'd4'").toInt(), 4);
        }
    }
}

// After the save a new row holds its dates as the database gives them back: to the second, and in
// the form a read gives, whatever form it was given in.
TEST_P(BatchSaveTest, NewRowsHoldTheirDatesAsStored)
{
    const QDateTime local(QDate(2024, 5, 6), QTime(10, 20, 30));
    const QList<std::pair<const char *, QDateTime>> dates{
        {"local", local},
        {"milliseconds", local.addMSecs(456)},
        {"universal", QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30), QTimeZone::utc())},
    };
    RecordsetPtr rs = open("SELECT * FROM Ledger ORDER BY ID");
    for (const auto &[code, date] : dates) {
        rs->AddNew();
        rs->Field("Code").setValue(QString::fromLatin1(code));
        rs->Field("Made").setValue(date);
        rs->Update();
    }
    rs->UpdateBatch();
    for (const auto &[code, date] : dates) {
        SCOPED_TRACE(code);
        moveToLedgerCode(rs, QString::fromLatin1(code));
        const QDateTime held = rs->Field("Made").Value().toDateTime();
        RecordsetPtr fresh = open(QStringLiteral("SELECT Made FROM Ledger WHERE Code = '%1'").arg(code), adLockReadOnly);
        ASSERT_FALSE(fresh->Eof());
        const QDateTime read = fresh->Field("Made").Value().toDateTime();
        EXPECT_EQ(held, read);
        EXPECT_EQ(held.timeSpec(), read.timeSpec());
        EXPECT_EQ(held.time().msec(), 0);
        EXPECT_EQ(held.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QStringLiteral("2024-05-06 10:20:30"));
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(BatchSaveTest);

} // namespace
