#pragma once

// A database as start-up leaves it, with the statistics' table and the ledger relations, and two
// ledgers: 销售 (USE1) with a name, a category, a date, a quantity, a memo and a customer number,
// and 客户 (USE2), its customers, the parent of USE1 through KH.

#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"

#include "db/SQLAnalyse_cls.h"
#include "db/buildsysTable_Cls.h"
#include "shell/SystemTablesFixture.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <optional>

// The builder's private entry, so that a test can build from the rows ReadData gave.
struct AnalyzeDataTestAccess
{
    static ado::RecordsetPtr build(AnalyzeData_Cls &statistic, const ado::RecordsetPtr &source, bool issum)
    {
        return statistic.BuildSumTable(source, issum);
    }
    static qint32 toColType(const AnalyzeData_Cls &statistic) { return statistic.mvarToColType; }
    static void setIsSum(AnalyzeData_Cls &statistic, bool issum) { statistic.mvarIsSum = issum; }
};

class StatisticTablesTest : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_DBSelect(), build.UpdateTable_TSysDBSelect(), build.BuildTable_TableRala()})
            ASSERT_TRUE(built);
        auto sales = newKeyAndNameLedger("USE1", "销售");
        const auto add = [&sales](const char *name, const char *caption, qint16 type) {
            sales->Fields_().Add(name, caption, type, 0, false, QString(), false, true, false, false, QString(), 5,
                                 QString(), "USE1");
        };
        add("LB", "类别", -2);
        add("RQ", "日期", -5);
        add("SL", "数量", -1);
        add("BZ", "备注", -3);
        add("KH", "客户号", -1);
        ASSERT_TRUE(sales->SaveFieldsToDB());
        ASSERT_TRUE(newKeyAndNameLedger("USE2", "客户")->SaveFieldsToDB());
        exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) VALUES "
             "('USE2', 'ID_XH', 'USE1', 'KH', 'USE2_USE1')");
        reloadCatalogues();
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        SystemTablesTest::TearDown();
    }

    // A statistic over USE1 as the setup wizard leaves it (other-table list derived).
    static std::shared_ptr<AnalyzeData_Cls> salesStatistic(const QString &group, const QString &toCol,
                                                           const QString &sumCol)
    {
        auto statistic = std::make_shared<AnalyzeData_Cls>();
        statistic->Name = QStringLiteral("销售统计");
        statistic->MainTable = QStringLiteral("USE1");
        statistic->GroupColNames = group;
        statistic->setToColName(toCol);
        statistic->SumCol = sumCol;
        statistic->ElseTable = gSQLAnalyse->FindTablesBySql(group + ',' + toCol + ',' + sumCol);
        return statistic;
    }

    std::optional<TestMessageHandler> messages; // installed after the program's own
};
