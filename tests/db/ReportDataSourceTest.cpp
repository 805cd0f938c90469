/*
 * Lets a report fetch its own detail rows through the registered data source, which runs the query
 * on the program's connection. SetUp stores two rows, generate() reads them, and Value then takes
 * record and field numbers that start at 1. The second test opens a source directly, once with a
 * foreign connection text and once with the name "Program".
 */
#include "support/globals/GlobalsTest.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/ReportDataSource.h"
#include "platform/report/Report.h"

namespace {

// A report's query run over the program's connection by the data source the program installs.
class ReportDataSourceTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            exec(QStringLiteral("CREATE TABLE TStock (N INTEGER, Item VARCHAR(20), Qty INTEGER)"));
            exec(QStringLiteral("INSERT INTO TStock VALUES (1, '螺栓', 7)"));
            exec(QStringLiteral("INSERT INTO TStock VALUES (2, '螺母', NULL)"));
        }
    }
};

TEST_P(ReportDataSourceTest, AReportReadsItsQueryOverTheProgramConnection)
{
    ASSERT_NE(report::dataSource(), nullptr);
    report::Report r;
    // The name in brackets is matched to the column Item without regard to case; the text before
    // it plays no part in the match.
    r.detail().AddField(QStringLiteral("物品[ITEM]"), report::rftString);
    r.detail().AddField(QStringLiteral("qty"), report::rftInteger);
    r.addBand(report::BandKind::Detail, 60);
    r.detail().setQuerySql(QStringLiteral("SELECT [Item], [Qty] FROM [TStock] ORDER BY [N]"));
    ASSERT_TRUE(r.generate()) << r.errorString().toStdString();
    ASSERT_EQ(r.detail().RecordCount(), 2);
    EXPECT_EQ(r.detail().Value(1, 1), QVariant(QStringLiteral("螺栓")));
    EXPECT_EQ(r.detail().Value(1, 2), QVariant(7));
    // A null quantity stays null and does not become 0.
    EXPECT_TRUE(r.detail().Value(2, 2).isNull());
}

TEST_P(ReportDataSourceTest, OnlyTheProgramsDataSourceIsOpened)
{
    PublicFunction_Bas::ProgramReportDataSource source;
    // The refusal reaches the caller as a trapped error, not as an empty set.
    EXPECT_EQ(trappedErrorOf([&] { source.open(QStringLiteral("host=elsewhere"), QStringLiteral("SELECT 1")); }).Number,
              3706);
    EXPECT_EQ(source.open(QStringLiteral("Program"), QStringLiteral("SELECT [Qty] FROM [TStock]"))->RecordCount(), 2);
}

KORVANE_INSTANTIATE_ON_ENGINES(ReportDataSourceTest);

} // namespace
