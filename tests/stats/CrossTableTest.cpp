// The cross table of a statistic, built from the grouped read and from the source rows alike, on
// small ledgers of both engines; the statement of the source rows; the sort of the column values.

#include "StatisticTablesTest.h"

#include "controls/QvPressBar.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Field.h"

#include <QDateTime>

namespace {

// One USE1 row; BZ names the customer (USE2.MC) the row's KH is set to.
struct SaleRow
{
    QVariant LB;
    QVariant MC;
    QVariant RQ;
    QVariant SL;
    QVariant BZ;
};

QVariant day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}

// The cross table as text: its field names, then per row its group texts ("~" for Null) and the
// cells that hold a value, "header=value".
QStringList crossTableLines(const ado::RecordsetPtr &table, int groups, bool foldCase)
{
    QStringList names;
    for (int i = 0; i < table->Fields().Count(); ++i)
        names << table->Field(i).Name();
    QStringList lines{names.join('|')};
    if (table->RecordCount() > 0)
        table->MoveFirst();
    for (; !table->Eof(); table->MoveNext()) {
        QStringList groupTexts;
        for (int i = 0; i < groups; ++i) {
            const QVariant value = table->Field(i).Value();
            groupTexts << (value.isNull() ? QStringLiteral("~") : value.toString());
        }
        QString line = groupTexts.join('|') + " :";
        for (int i = groups; i < names.size(); ++i) {
            const QVariant value = table->Field(i).Value();
            if (!value.isNull())
                line += ' ' + names.at(i) + '=' + value.toString();
        }
        lines << line;
    }
    if (foldCase) {
        for (QString &line : lines)
            line = line.toUpper();
    }
    return lines;
}

class CrossTableTest : public StatisticTablesTest
{
protected:
    void addSales(const QList<SaleRow> &rows)
    {
        for (const SaleRow &row : rows)
            conn->ExecuteBound("INSERT INTO USE1 (LB, MC, RQ, SL, BZ) VALUES (?1, ?2, ?3, ?4, ?5)",
                               {row.LB, row.MC, row.RQ, row.SL, row.BZ});
        exec("UPDATE USE1 SET KH = (SELECT USE2.ID_XH FROM USE2 WHERE USE2.MC = USE1.BZ)");
    }

    void clearLedgers()
    {
        exec("DELETE FROM USE1");
        exec("DELETE FROM USE2");
        exec("INSERT INTO USE2 (MC) VALUES ('c1')");
        exec("INSERT INTO USE2 (MC) VALUES ('c2')");
    }
};

TEST_P(CrossTableTest, BothReadsBuildTheExpectedCrossTable)
{
    const QString months = "1月|2月|3月|4月|5月|6月|7月|8月|9月|10月|11月|12月|[无]";
    const struct
    {
        const char *what;
        QList<SaleRow> rows;
        const char *group;
        const char *toCol;
        const char *sumCol;
        bool issum;
        const char *sqlWhere;
        const char *userWhere; // set for a second build after a first one without it
        bool foldCase;         // which of the case variants a merged group or column shows is not fixed
        QStringList expected;
        const char *sqliteOnly = nullptr; // a row only the file database can hold
    } cases[] = {
        {"a first group of blanks only keeps its cells in a row without group texts",
         {{"  ", "x", {}, 1, {}}, {"b", "x", {}, 1, {}}, {"b", "y", {}, 1, {}}, {"b", "y", {}, 1, {}}},
         "USE1.LB", "USE1.MC", "USE1.SL", false, "", "", false,
         {"类别|x|y", "~ : x=1", "b : x=1 y=2"}},
        {"a date column counts by month of every year, Null under [无]",
         {{"a", "x", day(2023, 1, 5), 1, {}}, {"a", "x", day(2024, 1, 20), 2, {}}, {"a", "x", day(2024, 3, 1), 4, {}},
          {"a", "x", {}, 8, {}}, {"b", "x", day(2024, 12, 31), 16, {}}},
         "USE1.LB", "USE1.RQ", "USE1.SL", true, "", "", false,
         {"类别|" + months, "a : 1月=3 3月=4 [无]=8", "b : 12月=16"}},
        {"a stored text that is no date counts under [无], a date stored in another form by its month",
         {{"a", "x", day(2024, 3, 1), 4, {}}, {"a", "x", {}, 8, {}}},
         "USE1.LB", "USE1.RQ", "USE1.SL", true, "", "", false,
         {"类别|" + months, "a : 3月=4 7月=32 [无]=88"},
         "INSERT INTO USE1 (LB, RQ, SL) VALUES ('a', 'no date', 16), ('a', '2024-07-04', 32), "
         "('a', '2024-02-30 00:00:00', 64)"},
        {"column values sort as text",
         {{"a", "9", {}, 1, {}}, {"a", "10", {}, 1, {}}, {"a", "2", {}, 1, {}}, {"a", "2", {}, 1, {}}},
         "USE1.LB", "USE1.MC", "USE1.SL", false, "", "", false,
         {"类别|10|2|9", "a : 10=1 2=2 9=1"}},
        {"groups and columns merge without regard to case; a column equal to a group caption is renamed",
         {{"abc", " b", {}, 1, {}},
          {"ABC", "a", {}, 1, {}},
          {"abc", "B", {}, 1, {}},
          {"ABC", "b", {}, 1, {}},
          {"abc", "类别", {}, 1, {}},
          {"abd", "a", {}, 1, {}}},
         "USE1.LB", "USE1.MC", "USE1.SL", false, "", "", true,
         {"类别|B|A|类别 (2)", "ABC : B=3 A=1 类别 (2)=1", "ABD : A=1"}},
        {"a sum over a text field stays 0",
         {{"a", "x", day(2024, 2, 1), 3, {}}, {"a", "y", day(2024, 2, 2), 5, {}}},
         "USE1.LB", "USE1.RQ", "USE1.MC", true, "", "", false,
         {"类别|" + months, "a : 2月=0"}},
        {"a sum over a date field stays 0",
         {{"a", "x", day(2024, 2, 1), 3, {}}, {"a", "y", day(2024, 2, 2), 5, {}}},
         "USE1.LB", "USE1.MC", "USE1.RQ", true, "", "", false,
         {"类别|x|y", "a : x=0 y=0"}},
        {"a Null measure adds 0 to the sum",
         {{"a", "x", {}, 1.5, {}}, {"a", "x", {}, {}, {}}, {"a", "y", {}, {}, {}}, {"b", "y", {}, 2.25, {}}},
         "USE1.LB", "USE1.MC", "USE1.SL", true, "", "", false,
         {"类别|x|y", "a : x=1.5 y=0", "b : y=2.25"}},
        {"a Null measure counts as a row",
         {{"a", "x", {}, 1.5, {}}, {"a", "x", {}, {}, {}}, {"a", "y", {}, {}, {}}},
         "USE1.LB", "USE1.MC", "USE1.SL", false, "", "", false,
         {"类别|x|y", "a : x=2 y=1"}},
        {"the fixed condition and a changed filter are read again",
         {{"a", "x", {}, 1, {}}, {"a", "y", {}, 5, {}}, {"b", "x", {}, 7, {}}, {"b", "y", {}, 3, {}}},
         "USE1.LB", "USE1.MC", "USE1.SL", true, "USE1.SL<6", "USE1.SL>2", false,
         {"类别|y", "a : y=5", "b : y=3"}},
        {"a group field of a related ledger is joined",
         {{"a", "x", {}, 1, "c1"}, {"b", "x", {}, 1, "c1"}, {"a", "x", {}, 1, "c2"}, {"a", "y", {}, 1, "c2"}},
         "USE2.MC", "USE1.LB", "USE1.SL", false, "", "", false,
         {"名称|a|b", "c1 : a=1 b=1", "c2 : a=2"}},
        {"two group fields make the row key together",
         {{"a", "x", {}, 1, {}}, {"a", "y", {}, 1, {}}, {"b", "x", {}, 1, {}}, {"b", "x", {}, 1, {}}},
         "USE1.LB,USE1.MC", "USE1.MC", "USE1.SL", false, "", "", false,
         {"类别|名称|x|y", "a|x : x=1", "a|y : y=1", "b|x : x=2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sqliteOnly && GetParam() != Engine::Sqlite)
            continue;
        clearLedgers();
        addSales(c.rows);
        if (c.sqliteOnly)
            exec(c.sqliteOnly);
        const int groups = int(QString(c.group).split(',').size());
        for (const bool grouped : {true, false}) {
            SCOPED_TRACE(grouped ? "grouped read" : "source rows");
            messages.emplace();
            const auto statistic = salesStatistic(c.group, c.toCol, c.sumCol);
            statistic->SqlWhere = c.sqlWhere;
            ado::RecordsetPtr table;
            for (const QString &userWhere : {QString(), QString(c.userWhere)}) {
                if (!userWhere.isEmpty() || !table) {
                    statistic->UserWhere = userWhere;
                    if (grouped) {
                        table = statistic->GetSumData(c.issum);
                    } else {
                        ASSERT_TRUE(statistic->ReadData());
                        table = AnalyzeDataTestAccess::build(*statistic, statistic->DataSource, c.issum);
                    }
                    ASSERT_TRUE(table);
                }
            }
            EXPECT_EQ(crossTableLines(table, groups, c.foldCase), c.expected);
            EXPECT_EQ(statistic->DAMaxCOl, table->Fields().Count());
            EXPECT_EQ(statistic->DAMaxRow, table->RecordCount());
            EXPECT_TRUE(messages->tips.isEmpty());
            EXPECT_TRUE(messages->errors.isEmpty());
            EXPECT_TRUE(messages->questions.isEmpty());
            ASSERT_TRUE(statistic->progressWindow());
            EXPECT_FALSE(statistic->progressWindow()->isVisible());
        }
    }
}

// Every field of the cross table is wide text of 255 characters, updatable and nullable.
TEST_P(CrossTableTest, TheFieldsAreUpdatableWideText)
{
    addSales({{"a", "x", {}, 1, {}}});
    const auto statistic = salesStatistic("USE1.LB", "USE1.MC", "USE1.SL");
    const ado::RecordsetPtr table = statistic->GetSumData(false);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Fields().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(table->Field(i).Type(), ado::adWChar);
        EXPECT_EQ(table->Field(i).DefinedSize(), 255);
        EXPECT_EQ(table->Field(i).Attributes(), 100);
    }
    EXPECT_FALSE(table->ActiveConnection());
}

// Groups that differ only in letter case arrive together from both reads, so they make one row.
TEST_P(CrossTableTest, MixedCaseTextSortsAndGroupsTogether)
{
    addSales({{"abc", "x", {}, 1, {}}, {"b", "x", {}, 1, {}}, {"ABC", "x", {}, 1, {}}, {"Abc", "x", {}, 1, {}}});
    const ado::RecordsetPtr ordered = open("SELECT LB FROM USE1 ORDER BY LB");
    QStringList order;
    for (; !ordered->Eof(); ordered->MoveNext())
        order << ordered->Field(0).Value().toString().toUpper();
    EXPECT_EQ(order, QStringList({"ABC", "ABC", "ABC", "B"}));
    EXPECT_EQ(scalar("SELECT Count(*) FROM (SELECT LB FROM USE1 GROUP BY LB) t").toInt(), 2);
}

// What the user is told when there is nothing to build from; an earlier read never stands in.
TEST_P(CrossTableTest, NothingToBuildFromIsToldInABalloon)
{
    addSales({{"a", "x", {}, 1, {}}});
    const auto statistic = salesStatistic("USE1.LB", "USE1.MC", "USE1.SL");
    ASSERT_TRUE(statistic->GetSumData(true));
    ASSERT_TRUE(statistic->DataSource);

    statistic->UserWhere = "USE1.SL>100";
    EXPECT_FALSE(statistic->GetSumData(true));
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.at(0).text, "数据资源 为零,请设置其他条件");
    EXPECT_EQ(messages->tips.at(0).kind, 2);
    EXPECT_EQ(messages->tips.at(0).title, "");

    // A field that no longer exists: the read fails and is reported, then the balloon.
    messages.emplace();
    statistic->UserWhere.clear();
    statistic->SumCol = "USE1.GONE";
    EXPECT_FALSE(statistic->GetSumData(true));
    EXPECT_FALSE(statistic->DataSource);
    EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1);
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.at(0).text, "无法获得数据资源");

    // The ledger was deleted: the error box, then the balloon.
    messages.emplace();
    statistic->SumCol = "USE1.SL";
    ASSERT_TRUE(statistic->GetSumData(true));
    statistic->MainTable = "USE9";
    EXPECT_FALSE(statistic->GetSumData(true));
    EXPECT_FALSE(statistic->DataSource);
    ASSERT_EQ(messages->errors.size(), 1);
    EXPECT_EQ(messages->errors.at(0).explanation,
              "未能找到有效的台账名称,请检查是否被删除?\r\n您可以通过[修改统计]来修复本统计");
    EXPECT_EQ(messages->errors.at(0).detail, "  台账内码：USE9");
    EXPECT_EQ(messages->errors.at(0).title, "台账名称解释错误");
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.at(0).text, "无法获得数据资源");
    EXPECT_FALSE(statistic->ReadData());
}

// A build that fails hands its error to the caller with the progress window closed.
TEST_P(CrossTableTest, AFailedBuildClosesItsProgressWindow)
{
    addSales({{"a", "x", {}, 1, "no number"}});
    const auto statistic = salesStatistic("USE1.LB", "USE1.MC", "USE1.BZ");
    ASSERT_TRUE(statistic->ReadData());
    EXPECT_EQ(trappedErrorOf([&] { AnalyzeDataTestAccess::build(*statistic, statistic->DataSource, true); }).Number,
              13);
    ASSERT_TRUE(statistic->progressWindow());
    EXPECT_FALSE(statistic->progressWindow()->isVisible());
}

// The progress bar moves with the rows consumed, but shows a new value only when its percentage
// changes, not for every row.
TEST_P(CrossTableTest, TheProgressBarMovesByPercentages)
{
    exec(GetParam() == Engine::Sqlite
             ? "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
               "INSERT INTO USE1 (LB, MC, SL) SELECT 'g' || x, 'x', 1 FROM n"
             : "INSERT INTO USE1 (LB, MC, SL) SELECT 'g' || x, 'x', 1 FROM generate_series(1, 1000) AS x");
    const auto statistic = salesStatistic("USE1.LB", "USE1.MC", "USE1.SL");
    ASSERT_TRUE(statistic->GetSumData(false));
    ASSERT_TRUE(statistic->progressWindow());
    int shown = 0;
    QObject::connect(statistic->progressWindow()->QvBar, &QvPressBar::PropertyChanged, [&shown](const QString &key) {
        shown += key == "Value" ? 1 : 0;
    });
    ASSERT_TRUE(statistic->ReadData());
    const ado::RecordsetPtr table = AnalyzeDataTestAccess::build(*statistic, statistic->DataSource, false);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RecordCount(), 1000);
    // 1,000 rows and 1,000 cells against a maximum of 1,000: up to 200 percent, and the closing reset.
    EXPECT_GE(shown, 100);
    EXPECT_LE(shown, 202);
}

// The source statement: the template filled in, the input fields in front, the fixed condition
// and then the filter; the grouped statement reads the same rows grouped.
TEST_P(CrossTableTest, TheStatementsAsWritten)
{
    const auto statistic = salesStatistic("USE2.MC", "USE1.RQ", "USE1.SL");
    statistic->InputWhere = "USE1.LB,USE1.BZ";
    statistic->SqlWhere = "USE1.SL>0";
    statistic->UserWhere = "USE1.LB='a'";
    const QString from = "  from USE1   Left join USE2  on USE2.[ID_XH]=USE1.[KH]     WHERE  (USE1.LB='a') AND     "
                         "(USE1.SL>0)  ";
    EXPECT_EQ(statistic->ReadDataStatement(),
              "select USE1.BZ,USE1.LB, USE2.MC ,USE1.RQ ,USE1.SL" + from + "ORDER BY USE2.MC ,USE1.RQ  desc ");
    // A date column by its month. The file database groups the texts apart from their case, and
    // the stored dates first, taking the month of a stored date only.
    if (GetParam() == Engine::PostgreSQL) {
        const QString tail =
            from + "GROUP BY USE2.MC ,Month(USE1.RQ)  ORDER BY USE2.MC ,Month(USE1.RQ)  desc ";
        EXPECT_EQ(statistic->GroupedDataStatement(true),
                  "select  USE2.MC ,Month(USE1.RQ) as RQ ,Count(*) as Sum_RunCount ,Sum(USE1.SL) as Sum_RunTotal"
                      + tail);
        EXPECT_EQ(statistic->GroupedDataStatement(false),
                  "select  USE2.MC ,Month(USE1.RQ) as RQ ,Count(*) as Sum_RunCount" + tail);
    } else {
        const QString month = "CASE WHEN RQ GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND "
                              "date(RQ, '+0 days') = substr(RQ, 1, 10) THEN CAST(substr(RQ, 6, 2) AS INTEGER) "
                              "ELSE CAST(RQ AS TEXT) END";
        const QString inner = "GROUP BY USE2.MC COLLATE BINARY,USE1.RQ COLLATE BINARY)  GROUP BY MC COLLATE BINARY,"
                              + month + " COLLATE BINARY  ORDER BY MC ," + month + "  desc ";
        EXPECT_EQ(statistic->GroupedDataStatement(true),
                  "select  MC ," + month
                      + " as RQ ,Sum(Sum_RunCount) as Sum_RunCount ,Sum(Sum_RunTotal) as Sum_RunTotal  from (select  "
                        "USE2.MC ,USE1.RQ ,Count(*) as Sum_RunCount ,Sum(USE1.SL) as Sum_RunTotal"
                      + from + inner);
        EXPECT_EQ(statistic->GroupedDataStatement(false),
                  "select  MC ," + month
                      + " as RQ ,Sum(Sum_RunCount) as Sum_RunCount  from (select  USE2.MC ,USE1.RQ ,Count(*) as "
                        "Sum_RunCount"
                      + from + inner);
        statistic->setToColName("USE1.LB");
        EXPECT_EQ(statistic->GroupedDataStatement(false),
                  "select  USE2.MC ,USE1.LB ,Count(*) as Sum_RunCount" + from
                      + "GROUP BY USE2.MC COLLATE BINARY,USE1.LB COLLATE BINARY  ORDER BY USE2.MC ,USE1.LB  desc ");
        statistic->setToColName("USE1.RQ");
    }
    // No sum over a text measure.
    statistic->SumCol = "USE1.LB";
    EXPECT_FALSE(statistic->GroupedDataStatement(true).contains("Sum_RunTotal"));
    statistic->SumCol = "USE1.SL";
    addSales({{"a", "x", day(2024, 5, 1), 2, "c1"}});
    ASSERT_TRUE(statistic->ReadData());
    EXPECT_EQ(statistic->DataSource->RecordCount(), 1);
    EXPECT_EQ(statistic->GetGroups(), QStringList{"MC"});
}

TEST(AnalyzeDataSort, QuickSortOrdersByUpperCasedText)
{
    const QVariant null;
    const struct
    {
        QVariantList items;
        qint32 l;
        qint32 r;
        QVariantList expected;
    } cases[] = {
        // The middle of 0 .. 1 is 0 and of 2 .. 3 is 2 (halves to even): the Null moved becomes
        // empty text, and "A" ends before "a".
        {{null, "b", "a", "A"}, 0, 3, {"", "A", "a", "b"}},
        {{"b", null}, 0, 1, {"", "b"}},
        {{null, "a"}, 0, 1, {"", "a"}},
        {{"c", "a", "B"}, 0, 2, {"a", "B", "c"}},
        {{"9", "10", "2"}, 0, 2, {"10", "2", "9"}},
        // Only the range moves; a Null that is never moved stays Null.
        {{"z", "b", "a", "y"}, 1, 2, {"z", "a", "b", "y"}},
        {{"a", null, "A", "b", "B"}, 1, 4, {"a", null, "A", "B", "b"}},
    };
    for (const auto &c : cases) {
        QList<QVariantList> array{c.items};
        AnalyzeData_Cls::QuickSort(array, c.l, c.r);
        EXPECT_EQ(array.at(0), c.expected) << c.items.size() << " from " << c.l;
        for (qsizetype i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(array.at(0).at(i).isNull(), c.expected.at(i).isNull()) << i;
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(CrossTableTest);

} // namespace
