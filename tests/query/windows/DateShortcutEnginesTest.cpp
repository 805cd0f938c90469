// The date shortcuts run on their engine: each operator with today, the month and the year, with
// and without offsets, against rows dated around the test's clock (the first and last second of
// days, month and year edges), selects exactly the rows whose days compare as the shortcut says,
// whatever a date's time of day and whether it was written as a date and time or as a bare day.

#include "query/windows/ConditionText.h"

#include "support/db/EngineTest.h"

#include <QDateTime>
#include <QSet>

using namespace conditiontext;

namespace {

class DateShortcutEnginesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TD (ID Integer, RQ Date)");
    }

    int dbType() const { return GetParam() == Engine::PostgreSQL ? 2 : 1; }

    struct DatedRow
    {
        QDateTime at;
        bool bare; // written as the text "yyyy-mm-dd", as a statement with a text value writes it
    };

    // The rows around the given day; the row numbers are their places in the list.
    static QList<DatedRow> rowsAround(const QDate &today)
    {
        const QDate first(today.year(), today.month(), 1);
        const QList<QDate> days = {today.addDays(-1), today, today.addDays(1), today.addDays(2),
                                   first, first.addMonths(1).addDays(-1), first.addDays(-1), first.addMonths(-1),
                                   first.addMonths(1), first.addMonths(2).addDays(-1),
                                   QDate(today.year(), 1, 1), QDate(today.year(), 12, 31), QDate(today.year() - 1, 12, 31),
                                   QDate(today.year() + 1, 1, 1), QDate(today.year() - 1, 1, 1), QDate(today.year() + 1, 12, 31)};
        QList<DatedRow> rows;
        QSet<QDate> seen;
        for (const QDate &day : days) {
            if (seen.contains(day))
                continue;
            seen.insert(day);
            for (const QTime &time : {QTime(0, 0), QTime(12, 34, 56), QTime(23, 59, 59)})
                rows << DatedRow{QDateTime(day, time), false};
            rows << DatedRow{QDateTime(day, QTime(0, 0)), true};
        }
        return rows;
    }

    // Dates and times go in through a record set, as the program writes them; bare days as text.
    void insertRows(const QList<DatedRow> &rows)
    {
        ado::RecordsetPtr rs = open("SELECT ID, RQ FROM TD", ado::adLockOptimistic, ado::adOpenKeyset);
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].bare)
                continue;
            rs->AddNew();
            rs->Field("ID").setValue(i + 1);
            rs->Field("RQ").setValue(rows[i].at);
            rs->Update();
        }
        rs->Close();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].bare)
                exec(QStringLiteral("INSERT INTO TD (ID, RQ) VALUES (%1, '%2')").arg(i + 1).arg(rows[i].at.toString("yyyy-MM-dd")));
        }
        exec("INSERT INTO TD (ID, RQ) VALUES (999, NULL)");
    }

    // The rows the shortcut selects on `today`: its days run from `from` up to, not including, `until`.
    static QSet<int> expected(const QList<DatedRow> &rows, const QString &value, const QString &op, const QDate &today)
    {
        const int kind = value.contains(kToday) ? 1 : value.contains(kMonth) ? 2 : 3;
        const QString rest = value.mid(kind == 3 ? 3 : 2);
        const int k = rest.isEmpty() ? 0 : rest.toInt();
        QDate from;
        QDate until;
        if (kind == 1) {
            from = today.addDays(k);
            until = from.addDays(1);
        } else if (kind == 2) {
            from = QDate(today.year(), today.month(), 1).addMonths(k);
            until = from.addMonths(1);
        } else {
            from = QDate(today.year() + k, 1, 1);
            until = from.addYears(1);
        }
        QSet<int> selected;
        for (int i = 0; i < rows.size(); ++i) {
            const QDate d = rows[i].at.date();
            const bool within = d >= from && d < until;
            bool in = false;
            if (op == kOpEqual)
                in = within;
            else if (op == kOpNotEqual)
                in = !within;
            else if (op == kOpLess)
                in = d < from;
            else if (op == kOpNotLess)
                in = d >= from;
            else if (op == kOpGreater)
                in = d >= until;
            else if (op == kOpNotGreater)
                in = d < until;
            if (in)
                selected.insert(i + 1);
        }
        return selected;
    }

    struct Outcome
    {
        QString what;
        QSet<int> selected;
        QSet<int> wanted;
    };

    // Compared only when the day the rows were chosen around is still today.
    static void checkOutcomes(const QList<Outcome> &outcomes, const QDate &today)
    {
        if (QDate::currentDate() != today)
            GTEST_SKIP() << "the day changed while the shortcuts ran";
        for (const Outcome &o : outcomes) {
            SCOPED_TRACE(o.what.toStdString());
            EXPECT_EQ(o.selected, o.wanted);
        }
    }

    QSet<int> selectedIds(const QString &condition)
    {
        QSet<int> ids;
        for (ado::RecordsetPtr rs = open("SELECT ID FROM TD WHERE " + condition); !rs->Eof(); rs->MoveNext())
            ids.insert(rs->Field(0).Value().toInt());
        return ids;
    }
};

} // namespace

TEST_P(DateShortcutEnginesTest, EachOperatorSelectsTheRowsWhoseDaysCompare)
{
    const QDate today = QDate::currentDate();
    const QList<DatedRow> rows = rowsAround(today);
    insertRows(rows);
    if (GetParam() == Engine::Sqlite) {
        // Both shapes are really there, side by side.
        ASSERT_GT(scalar("SELECT COUNT(*) FROM TD WHERE length(RQ) = 19").toInt(), 0);
        ASSERT_GT(scalar("SELECT COUNT(*) FROM TD WHERE length(RQ) = 10").toInt(), 0);
    }
    QList<Outcome> outcomes;
    for (const QString &value : {kToday, QString("今天-1"), QString("今天+1"), QString("今天+2"), kMonth, QString("本月-1"),
                                 QString("本月+1"), kYear, QString("本年度-1"), QString("本年度+1")}) {
        const int kind = value.contains(kToday) ? 1 : value.contains(kMonth) ? 2 : 3;
        for (const QString &op : {kOpEqual, kOpNotEqual, kOpLess, kOpNotLess, kOpGreater, kOpNotGreater}) {
            const QString condition = BuildDateShortcut("[RQ]", value, op, kind, dbType());
            outcomes << Outcome{value + " " + op + ": " + condition, selectedIds(condition), expected(rows, value, op, today)};
        }
    }
    checkOutcomes(outcomes, today);
}

TEST_P(DateShortcutEnginesTest, TodayTakesEveryTimeOfTodayAndNothingElse)
{
    // The last second of yesterday, the first, a middle and the last second of today, the first
    // second of tomorrow; today also as a bare day.
    const QDate today = QDate::currentDate();
    const QList<DatedRow> rows = {{QDateTime(today.addDays(-1), QTime(23, 59, 59)), false},
                                  {QDateTime(today, QTime(0, 0)), false},
                                  {QDateTime(today, QTime(12, 34, 56)), false},
                                  {QDateTime(today, QTime(23, 59, 59)), false},
                                  {QDateTime(today.addDays(1), QTime(0, 0)), false},
                                  {QDateTime(today, QTime(0, 0)), true}};
    insertRows(rows);
    const struct
    {
        QString op;
        QSet<int> ids;
    } cases[] = {{kOpEqual, {2, 3, 4, 6}}, {kOpNotEqual, {1, 5}}, {kOpLess, {1}},
                 {kOpNotLess, {2, 3, 4, 5, 6}}, {kOpGreater, {5}}, {kOpNotGreater, {1, 2, 3, 4, 6}}};
    QList<Outcome> outcomes;
    for (const auto &c : cases) {
        const QString condition = BuildDateShortcut("[RQ]", kToday, c.op, 1, dbType());
        outcomes << Outcome{c.op + ": " + condition, selectedIds(condition), c.ids};
    }
    checkOutcomes(outcomes, today);
}

TEST_P(DateShortcutEnginesTest, RowsJoinedByXorSelectWhatExactlyOneSelects)
{
    exec("INSERT INTO TD (ID, RQ) VALUES (1, '2024-05-01 00:00:00')");
    exec("INSERT INTO TD (ID, RQ) VALUES (2, '2024-06-01 00:00:00')");
    exec("INSERT INTO TD (ID, RQ) VALUES (3, '2024-07-01 00:00:00')");
    exec("INSERT INTO TD (ID, RQ) VALUES (4, NULL)");
    // The text as the builder joins two rows: each row's predicate, " XOR ", a line break.
    const QString condition = "[RQ] >= '2024-06-01 00:00:00' XOR \r\n[RQ] <= '2024-06-01 00:00:00'";
    const auto ids = [this](const QString &where) {
        QList<int> rows;
        for (ado::RecordsetPtr rs = open("SELECT ID FROM TD WHERE " + where + " ORDER BY ID"); !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toInt();
        return rows;
    };
    EXPECT_EQ(ids(condition), QList<int>({1, 3}));
    // With a Null date the XOR is Null, not false: its negation selects that row no more.
    EXPECT_EQ(ids("NOT (" + condition + ")"), QList<int>({2}));
}

KORVANE_INSTANTIATE_ON_ENGINES(DateShortcutEnginesTest);
