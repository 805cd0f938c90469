/*
 * Gives report tests a small working catalogue, its windows and lists, and short readers for what
 * a case checks afterwards. SetUp builds in layers that rest on each other: the definition tables,
 * two related ledgers with rows, the table lists read from them, and last the windows and
 * recorders. storedReport and savedQuery both write a row to TSysDBSelect and file an object in
 * the matching global list, so database and memory agree before a window opens. The readers turn
 * tips, prompts, list items and log rows into plain strings that can be compared whole. A derived
 * fixture calls SetUp first and TearDown last.
 */
#pragma once

// The report tools over two ledgers of the test's engine, 库存 (KC: ID_XH 序号, MC 名称, RQ 日期)
// and its parent 供应商 (GYS: ID_XH 序号, GYSMC 供应商名称), with the program's lists of saved
// queries and reports, the user log, the start-page hooks recorded and the balloons and message
// boxes answered by the test.

#include "support/ListChoice.h"
#include "support/Screenshots.h"
#include "support/StartPageHooks.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/report/Report.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "reports/windows/ReportWindows.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>

#include <optional>

class ReportToolsTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createLedgerDefinitionTables();
        exec("ALTER TABLE TSysDBSelect ADD Sextend3 MEMO");
        // An ASSERT leaves only this function, so a derived SetUp has to check HasFatalFailure
        // before it goes on.
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_Menu());
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TSysUserLog());
        auto stock = newKeyAndNameLedger("KC", "库存");
        stock->Fields_().Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "KC");
        ASSERT_TRUE(stock->SaveFieldsToDB());
        auto supplier = newKeyAndNameLedger("GYS", "供应商");
        supplier->Fields_().Add("GYSMC", "供应商名称", -2, 0, false, QString(), false, true, false, false, QString(), 5,
                                QString(), "GYS");
        ASSERT_TRUE(supplier->SaveFieldsToDB());
        // GYS is the main side and KC the dependent side of the relation. Both ledgers are saved
        // by now, so the table lists read further down find them together with their link.
        exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
             "VALUES ('GYS', 'ID_XH', 'KC', 'ID_XH', 'GYS_KC')");
        // 乙 is there twice on purpose, so that a list of the field's values shows whether repeats
        // are dropped.
        for (const char *name : {"乙", "甲", "乙"})
            conn->ExecuteBound("INSERT INTO KC (MC) VALUES (?1)", {QString::fromUtf8(name)});
        // Fresh lists are put in place and then read from the database. This has to follow the
        // saving of both ledgers, or they would be missing from UserTable.
        gDBBase->SysTables = std::make_shared<TTables_cls>();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->GetSysAndUserTables();
        exec("DELETE FROM TSysUserLog"); // the ledgers' own entries
        messages.emplace();
        reportwindows::RegisterWindows();
        // The recorder writes into hooks, so a case can clear that list and then read what its own
        // steps added.
        m_startPages.install(hooks);
    }

    void TearDown() override
    {
        // Undoes the end of SetUp in reverse order, before the base takes down the tables and
        // globals underneath.
        m_startPages.restore();
        WindowRegistry::Clear();
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // A stored report filed in gReports; its template titled as the report.
    std::shared_ptr<Report_Cls> storedReport(const QString &name, const QString &selectList = "KC.[MC]",
                                             const QString &tag = QString(), const QString &inputs = QString())
    {
        auto report = std::make_shared<Report_Cls>();
        report->rName = name;
        report->Tag = tag;
        report->rSql()->rMainTable = "KC";
        report->rSql()->RSQLTxt = selectList;
        report->rSql()->InputField = inputs;
        auto layout = std::make_shared<report::Report>();
        layout->setTitle(name);
        layout->insertStandardParts();
        report->setReport(layout);
        // Saved before it is filed, because the save gives the report its id and the list finds it
        // under "R" plus that id.
        EXPECT_TRUE(report->SavetoDB());
        gReports->AddReportItem(report);
        return report;
    }

    // A saved query over KC with its own row (kind 11), filed in gReminds.
    std::shared_ptr<RemindSub_Cls> savedQuery(const QString &name, const QString &selectList = "KC.[MC],KC.[RQ]")
    {
        conn->ExecuteBound("INSERT INTO TSysDBSelect (SName, SMainTable, SSQL, SType) VALUES (?1, 'KC', ?2, '11')",
                           {name, selectList});
        // The highest id is that of the row just inserted, as nothing else writes to the table in
        // between.
        const qint32 id = scalar("SELECT MAX(Sel_XH) FROM TSysDBSelect").toInt();
        return gReminds->Add(id, name, QString(), selectList, "admin", QDateTime(), QString(), QString(), QString(), 0,
                             "KC", QString(), false, QString(), QString(), QString());
    }

    QStringList tipTexts() const
    {
        QStringList texts;
        // Reads the handler made in SetUp, so it may be called only between SetUp and TearDown.
        for (const TestMessageHandler::Tip &tip : messages->tips)
            texts << tip.text;
        return texts;
    }

    static QStringList prompts()
    {
        QStringList texts;
        // One string per question, title|prompt|style, so that a single comparison covers all
        // three.
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            texts << request.title + "|" + request.prompt + "|" + QString::number(request.style);
        return texts;
    }

    static QStringList itemTexts(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    static QStringList itemKeys(const QComboBox *list)
    {
        QStringList keys;
        for (int i = 0; i < list->count(); ++i)
            keys << list->itemData(i, Qt::UserRole).toString();
        return keys;
    }

    // Chooses the item of the key as a click in the list does.
    static void chooseKey(QComboBox *list, const QString &key)
    {
        chooseListItem(list, key);
    }

    QStringList userLog()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs =
                 open("SELECT LogExpLain, LogType FROM TSysUserLog ORDER BY Log_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    QVariant column(qint32 id, const char *name)
    {
        // A column name cannot be a bound parameter, so it is put into the text; callers pass
        // fixed names.
        return scalar(QStringLiteral("SELECT %1 FROM TSysDBSelect WHERE Sel_XH = %2").arg(QLatin1String(name)).arg(id));
    }

    // Optional, so that the handler exists from SetUp to TearDown and not for the whole life of
    // the fixture.
    std::optional<TestMessageHandler> messages;
    QStringList hooks;

private:
    StartPageHookRecorder m_startPages;
};
