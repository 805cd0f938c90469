// The date shortcuts run on their engine: each operator with today, the month and the year, with
// and without offsets, against rows dated around the test's clock (midnight and 10:00, month and
// year edges), selects exactly the rows whose dates compare as the shortcut says.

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

    // The rows' dates, around the given day; the row numbers are their places in the list.
    static QList<QDateTime> datesAround(const QDate &today)
    {
        const QDate first(today.year(), today.month(), 1);
        const QList<QDate> days = {today.addDays(-1), today, today.addDays(1), today.addDays(2),
                                   first, first.addMonths(1).addDays(-1), first.addDays(-1), first.addMonths(-1),
                                   first.addMonths(1), first.addMonths(2).addDays(-1),
                                   QDate(today.year(), 1, 1), QDate(today.year(), 12, 31), QDate(today.year() - 1, 12, 31),
                                   QDate(today.year() + 1, 1, 1), QDate(today.year() - 1, 1, 1), QDate(today.year() + 1, 12, 31)};
        QList<QDateTime> dates;
        for (const QDate &day : days) {
            for (const QTime &time : {QTime(0, 0), QTime(10, 0)}) {
                const QDateTime at(day, time);
                if (!dates.contains(at))
                    dates << at;
            }
        }
        return dates;
    }

    // The rows the shortcut selects when run at `now`, as dates compare.
    QSet<int> expected(const QList<QDateTime> &dates, const QString &value, const QString &op, const QDateTime &now) const
    {
        const bool server = dbType() != 1;
        const QDate today = now.date();
        int kind = value.contains(kToday) ? 1 : value.contains(kMonth) ? 2 : 3;
        const QString rest = value.mid(kind == 3 ? 3 : 2);
        const int k = rest.isEmpty() ? 0 : rest.toInt();
        const bool offset = !rest.isEmpty();
        QDateTime s;
        QDateTime e;
        if (kind == 1) {
            s = server ? now.addDays(k) : QDateTime(today.addDays(k), QTime(0, 0));
            e = s;
        } else if (kind == 2) {
            const QDate first = QDate(today.year(), today.month(), 1).addMonths(k);
            s = QDateTime(first, QTime(0, 0));
            e = QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0));
        } else {
            s = QDateTime(QDate(today.year() + k, 1, 1), QTime(0, 0));
            e = QDateTime(QDate(today.year() + k, 12, 31), QTime(0, 0));
        }
        Q_UNUSED(offset);
        QSet<int> rows;
        for (int i = 0; i < dates.size(); ++i) {
            const QDateTime &d = dates[i];
            const bool equal = kind == 1 ? (server ? d.date() == s.date() : d == s) : (d >= s && d <= e);
            bool in = false;
            if (op == kOpEqual)
                in = equal;
            else if (op == kOpNotEqual)
                in = !equal;
            else if (op == kOpLess)
                in = d < s;
            else if (op == kOpNotLess)
                in = d >= s;
            else if (op == kOpGreater)
                in = d > e;
            else if (op == kOpNotGreater)
                in = d <= e;
            if (in)
                rows.insert(i + 1);
        }
        return rows;
    }
};

QDateTime dateShortcutClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

} // namespace

TEST_P(DateShortcutEnginesTest, EachOperatorSelectsTheRowsItsDatesCompareTo)
{
    const QList<QDateTime> dates = datesAround(QDate::currentDate());
    for (int i = 0; i < dates.size(); ++i)
        exec(QStringLiteral("INSERT INTO TD (ID, RQ) VALUES (%1, '%2')").arg(i + 1).arg(dates[i].toString("yyyy-MM-dd HH:mm:ss")));
    exec("INSERT INTO TD (ID, RQ) VALUES (999, NULL)");
    int checked = 0;
    for (const QString &value : {kToday, QString("今天-1"), QString("今天+2"), kMonth, QString("本月-1"), QString("本月+1"),
                                 kYear, QString("本年度-1"), QString("本年度+1")}) {
        const int kind = value.contains(kToday) ? 1 : value.contains(kMonth) ? 2 : 3;
        for (const QString &op : {kOpEqual, kOpNotEqual, kOpLess, kOpNotLess, kOpGreater, kOpNotGreater}) {
            const QString condition = BuildDateShortcut("[RQ]", value, op, kind, dbType());
            SCOPED_TRACE((value + " " + op + ": " + condition).toStdString());
            const QDateTime before = dateShortcutClock();
            QSet<int> rows;
            for (ado::RecordsetPtr rs = open("SELECT ID FROM TD WHERE " + condition); !rs->Eof(); rs->MoveNext())
                rows.insert(rs->Field(0).Value().toInt());
            const QDateTime after = dateShortcutClock();
            const QSet<int> want = expected(dates, value, op, before);
            // A clock that passed a row's time (or midnight) during the query answers either way.
            if (want != expected(dates, value, op, after))
                continue;
            EXPECT_EQ(rows, want);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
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
