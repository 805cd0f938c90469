/*
 * Prepares one known world for the help tests and takes it down again. SetUp first lets the query
 * fixture build its database, then adds the help table, ledgers, queries, reports, a statistic and
 * a command tree, and TearDown undoes the global parts in front of the base teardown. The
 * catalogues, the command tree and HelpWordState are shared globals, so the order of these steps
 * matters. The row helpers read the help table directly, which lets a test compare what was stored
 * with what the model holds.
 */
#pragma once

// The help table on a new database with a command tree (two main menus, one with a report and a
// saved query among its functions, and a flow line), two saved queries, two reports, a statistic
// and two ledgers, one of them not named "USE…".

#include "query/QueryTablesTest.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "services/Frm_HelpWord.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <optional>

class HelpTablesTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // The base fixture may skip or fail, and a return there leaves only its own SetUp, so this
        // one must stop by itself before it uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_HelpWord());
        ASSERT_TRUE(newKeyAndNameLedger("USE1", "物品")->SaveFieldsToDB());
        ASSERT_TRUE(newKeyAndNameLedger("KH", "客户")->SaveFieldsToDB());
        reloadCatalogues();
        // Query 12 shares its number with report 12, so only the prefixes keep Sel12 and Rep12
        // apart. Query 13 and report 7 are in no menu.
        for (const auto &[id, name] : {std::pair{12, "库存查询"}, std::pair{13, "销售查询"}}) {
            auto query = std::make_shared<RemindSub_Cls>();
            query->RemindID = QString::number(id);
            query->RemindName = QString::fromUtf8(name);
            gReminds->AddItem(query);
        }
        for (const auto &[id, name] : {std::pair{12, "月报表"}, std::pair{7, "年报表"}}) {
            auto report = std::make_shared<Report_Cls>();
            report->rID = id;
            report->rName = QString::fromUtf8(name);
            gReports->AddReportItem(report);
        }
        auto statistic = std::make_shared<AnalyzeData_Cls>();
        statistic->Name = QStringLiteral("月统计");
        ASSERT_TRUE(gAnlySumData->AddItem(statistic));

        gSysButtons = std::make_shared<SysButtons>();
        const SysButtons::Ptr daily = gSysButtons->Add("MEN1", "日常", SysButton::MainMenu, "1", 0, 0);
        daily->SysButtons_().Add("Rep12", "月报表", SysButton::FunctionItem, "2", 0, 0);
        daily->SysButtons_().Add("Sel12", "库存查询", SysButton::FunctionItem, "2", 0, 0);
        daily->SysButtons_().Add("Line1", "", SysButton::FlowLine, "", 0, 0);
        gSysButtons->Add("Line0", "", SysButton::FlowLine, "", 0, 0);
        gSysButtons->Add("MEN2", "管理", SysButton::MainMenu, "1", 0, 0);
        // A model kept from an earlier test would answer in place of the new database.
        HelpWordState::instance() = HelpWordState();
        MessageBoxService::clear();
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        HelpWordState::instance() = HelpWordState();
        gSysButtons.reset();
        QueryTablesTest::TearDown();
    }

    // The row of a key as "name|key|parent|left brother|type|html", or "" when there is none.
    QString helpRow(const QString &key)
    {
        // Keys are compared here and not in SQL, so a key with a quote needs no escaping and case
        // counts.
        ado::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM TSysHelpWord"), ado::adLockReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            if (rs->Field("HW_NodeKey").Value().toString() != key)
                continue;
            QStringList parts;
            for (const char *column : {"HW_NodeName", "HW_NodeKey", "HW_Parent", "HW_LBrother", "HW_Type", "HW_NodeHtmlStr"}) {
                const QVariant value = rs->Field(column).Value();
                // NULL and an empty text both give an empty part.
                parts << (value.isNull() ? QString() : value.toString());
            }
            return parts.join('|');
        }
        return QString();
    }

    qint64 helpRowCount() { return scalar("SELECT COUNT(*) FROM TSysHelpWord").toLongLong(); }

    std::optional<TestMessageHandler> messages;
};
