#pragma once

// The record entry window on the record editors' ledger 记账 (JZ): related lists, the input settings
// dialog and the reports are stand-ins that record how they were called.

#include "records/editor/RecordEditorTest.h"

#include "core/CallByName.h"
#include "ledger/DB_TbaleKey.h"
#include "records/entry/Frm_EditRecord.h"
#include "reports/ReportIni_Cls.h"
#include "reports/Report_Cls.h"
#include "records/grid/RecordWindowClicks.h"
#include "platform/msgbox/MessageBoxService.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <stdexcept>

// A related list: records the calls made on it by name.
class RelatedListStandIn : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    static inline QList<RelatedListStandIn *> made;
    static inline bool failing = false; // its key value cannot be set: a plain library failure
    QStringList calls;
    QString relationName;

    Q_INVOKABLE void SetConfig(const QString &table, const QString &field, const QString &key,
                               const QVariant &relation, bool readOnly, const QVariant &config)
    {
        const auto rale = relation.value<std::shared_ptr<DB_TbaleKey>>();
        relationName = rale ? rale->Name : QString();
        calls << QStringLiteral("SetConfig(%1,%2,%3,%4,%5)")
                     .arg(table, field, key, relationName, readOnly ? "1" : "0")
                     + (config.isValid() ? "+config" : "");
    }
    Q_INVOKABLE bool ReSetConfigKeyValue(const QString &key)
    {
        calls << "ReSetConfigKeyValue(" + key + ")";
        if (failing)
            throw std::runtime_error("list gone");
        return true;
    }
    Q_INVOKABLE void GetData() { calls << "GetData"; }
};

// An entry window whose reports are recorded instead of shown.
class ReportingEntryWindow : public Frm_EditRecord
{
public:
    using Frm_EditRecord::Frm_EditRecord;
    QStringList reports;

protected:
    void PrintReport(const std::shared_ptr<Report_Cls> &report, const QString &where) override
    {
        reports << QStringLiteral("print R%1|%2").arg(report ? report->rID : 0).arg(where);
    }
    void ShowReport(const std::shared_ptr<Report_Cls> &report, const QString &mode, const QString &where,
                    const QString &order) override
    {
        reports << QStringLiteral("show R%1|%2|%3|%4").arg(report ? report->rID : 0).arg(mode, where, order);
    }
};

class RecordEntryTest : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        RecordEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RelatedListStandIn::made.clear();
        RelatedListStandIn::failing = false;
        WindowRegistry::Register("Frm_EditGridList", [](QWidget *parent) {
            auto *list = new RelatedListStandIn(parent);
            RelatedListStandIn::made << list;
            return list;
        });
    }
    void TearDown() override
    {
        m_entryWindows.clear();
        RecordEditorTest::TearDown();
    }

    // The ledger's record window, shown inside the screen with its bars.
    Frm_Grid *recordWindow(const QString &table)
    {
        Frm_Grid *grid = openLedger(table);
        grid->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(20, 30, -20, -20));
        grid->show();
        RecordWindowClicks::showWithBars(grid);
        return grid;
    }

    // The entry window opened by a double click on the row of the record window; `use` runs while it
    // is up, then its close button closes it when `use` left it open (with changes dropped when it asks).
    static void openOnRow(Frm_Grid *grid, int row, const std::function<void(Frm_EditRecord *)> &use)
    {
        bool opened = false;
        answerModalWhenShown<Frm_EditRecord>([&](Frm_EditRecord *window) {
            opened = true;
            use(window);
            if (window->isVisible()) {
                MessageBoxService::queueAnswer(MessageBoxService::IdNo);
                clickWidget(window->QvBut_close);
            }
        });
        ASSERT_TRUE(RecordWindowClicks::doubleClickGridCell(grid, 2, row));
        EXPECT_TRUE(opened) << "the entry window came up";
    }

    // JZ rows: 甲 (ZS 3, CK 1) and 乙 (ZS 4, CK 2).
    void insertRecords()
    {
        exec("INSERT INTO JZ (MC, ZS, SL, CK) VALUES ('甲', 3, 2.5, 1)");
        exec("INSERT INTO JZ (MC, ZS, SL, CK) VALUES ('乙', 4, 1.5, 2)");
    }

    // An entry window opened on the configuration in the state and shown (its tabs built).
    ReportingEntryWindow *openEntry(qint32 state, std::shared_ptr<FunForm_cls> config = {})
    {
        if (!config)
            config = ledgerConfig();
        m_entryWindows.push_back(std::make_unique<ReportingEntryWindow>());
        ReportingEntryWindow *window = m_entryWindows.back().get();
        window->SetTable(config, state);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // The tabs as "caption|tag".
    static QStringList tabTexts(const Frm_EditRecord *window)
    {
        QStringList texts;
        for (int i = 0; i < window->TabControl->count(); ++i)
            texts << window->TabControl->tabText(i) + "|" + window->TabControl->tabBar()->tabData(i).toString();
        return texts;
    }

    QString keyOfJz(const QString &name)
    {
        return scalar(QStringLiteral("SELECT ID_XH FROM JZ WHERE MC = '%1'").arg(name)).toString();
    }

    // A record report 7 with the settings.
    static std::shared_ptr<ReportIni_Cls> recordReport(const QList<std::pair<QString, QString>> &settings)
    {
        auto reports = std::make_shared<ReportIni_Cls>();
        reports->RReport = std::make_shared<Report_Cls>();
        reports->RReport->rID = 7;
        reports->propertyList = std::make_shared<KeyedCollection<QString>>();
        for (const auto &[key, value] : settings)
            reports->propertyList->Add(std::make_shared<QString>(value), key);
        return reports;
    }

private:
    std::vector<std::unique_ptr<ReportingEntryWindow>> m_entryWindows;
};
