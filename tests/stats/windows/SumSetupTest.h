#pragma once

// The statistic wizard and the delete dialog over 销售 (USE1) and its parent ledger 客户 (USE2) of
// the statistic engine's fixture, on the test's engine, for the super user "admin". The condition
// dialog is a stand-in registered under its name, the start-page hooks record their calls, and the
// user log can be read back.

#include "stats/StatisticTablesTest.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "platform/msgbox/MessageBoxService.h"
#include "stats/windows/Frm_DBSumSQL.h"
#include "stats/windows/Frm_DelSum.h"
#include "stats/windows/Frm_SumSetup.h"
#include "stats/windows/StatWindows.h"
#include "support/ListChoice.h"
#include "support/Screenshots.h"
#include "support/StartPageHooks.h"
#include "support/WidgetEvents.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <QStandardItemModel>
#include <QTextEdit>

#include <memory>
#include <vector>

// Stands in for the condition dialog: records how it was set up and, when shown, hands back the
// answer queued for it by name, as the real dialog does on "应用".
class SumWhereStandIn : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *FarthForm READ FarthForm WRITE setFarthForm)
public:
    using QDialog::QDialog;

    QObject *FarthForm() const { return m_farthForm; }
    void setFarthForm(QObject *value) { m_farthForm = value; }
    Q_INVOKABLE void SetMode2(const QString &table, const QString &condition)
    {
        calls << "SetMode2(" + table + "," + condition + ")";
    }
    int exec() override
    {
        calls << "exec";
        // Closed without a condition when none is queued.
        if (answer && !answer->isEmpty())
            CallByName(m_farthForm, "BackWhereValue", {std::exchange(*answer, QString())});
        return QDialog::Rejected;
    }

    QStringList calls;
    QString *answer = nullptr; // the next condition handed back, taken when used

private:
    QPointer<QObject> m_farthForm;
};

class SumSetupTest : public StatisticTablesTest
{
protected:
    void SetUp() override
    {
        StatisticTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gDBBase->BuildTable->BuildTable_TSysUserLog();
        statwindows::RegisterWindows();
        WindowRegistry::Register(QStringLiteral("Frm_SelWhere"), [this](QWidget *parent) {
            ++whereDialogsMade;
            whereDialog = new SumWhereStandIn(parent);
            whereDialog->answer = &whereAnswer;
            return whereDialog.data();
        });
        user.uName = "admin";
        m_startPages.install(hooks);
    }

    void TearDown() override
    {
        m_windows.clear();
        m_startPages.restore();
        StatisticTablesTest::TearDown();
    }

    // The wizard as the dispatcher opens it: made once by name; edit mode through SetOPtional and
    // the design key; shown, which loads it.
    Frm_SumSetup *openWizard(bool edit = false, const QString &designKey = QString())
    {
        if (!m_wizard) {
            m_wizard = qobject_cast<Frm_SumSetup *>(WindowRegistry::Create(QStringLiteral("Frm_SumSetup")));
            EXPECT_NE(m_wizard, nullptr);
            m_windows.emplace_back(m_wizard);
        }
        if (edit) {
            CallByName(m_wizard, "SetOPtional", {6});
            if (!designKey.isEmpty())
                m_wizard->setProperty("DataKeySumSU", designKey);
        }
        m_wizard->show();
        return m_wizard;
    }

    Frm_DelSum *openDeleteDialog()
    {
        if (!m_delete) {
            m_delete = qobject_cast<Frm_DelSum *>(WindowRegistry::Create(QStringLiteral("Frm_DelSum")));
            EXPECT_NE(m_delete, nullptr);
            m_windows.emplace_back(m_delete);
        }
        m_delete->show();
        return m_delete;
    }

    // A stored and listed statistic over USE1.
    std::shared_ptr<AnalyzeData_Cls> listedStatistic(const QString &name, const QString &group = "USE1.LB",
                                                     const QString &toCol = "USE1.RQ", const QString &sumCol = "USE1.SL",
                                                     const QString &where = QString(), const QString &inputs = QString())
    {
        std::shared_ptr<AnalyzeData_Cls> statistic = salesStatistic(group, toCol, sumCol);
        statistic->Name = name;
        statistic->SqlWhere = where;
        statistic->InputWhere = inputs;
        statistic->State = 5;
        EXPECT_TRUE(statistic->WriteSeting());
        EXPECT_TRUE(gAnlySumData->AddItem(statistic));
        return statistic;
    }

    // Goes to the page with clicks on "下一步" and fails the test when the wizard stays behind.
    static void nextTo(Frm_SumSetup *w, int page)
    {
        while (w->Page() < page) {
            const int before = w->Page();
            ASSERT_TRUE(clickWidget(w->QvBut_next));
            ASSERT_EQ(w->Page(), before + 1) << "stopped on page " << before;
        }
    }

    // The name typed into the name box over what it shows.
    static void typeName(Frm_SumSetup *w, const QString &name) { typeInto(w->Txt_SelName, name); }

    // 取消: a wizard holding changes asks first, and is answered 否.
    static void cancelWizard(Frm_SumSetup *w)
    {
        if (w->hasUnsavedWork())
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickWidget(w->QvBut_cancel);
    }

    static void chooseLedger(Frm_SumSetup *w, const QString &table)
    {
        chooseListItem(w->ImgComb_Tables, table);
    }

    static void chooseKey(QComboBox *list, const QString &key)
    {
        chooseListItem(list, key);
    }

    // Page 2 filled: ledger, column, row and measure.
    static void chooseFields(Frm_SumSetup *w, const QString &ledger, const QString &col, const QString &row,
                             const QString &in)
    {
        chooseLedger(w, ledger);
        chooseKey(w->ImgCom_Col, col);
        chooseKey(w->ImgCom_Row, row);
        chooseKey(w->ImgCom_In, in);
    }

    // The name and page 2 of a new statistic over USE1: by date and category, summing the quantity;
    // the wizard is left on page 2.
    static void fillNewStatistic(Frm_SumSetup *w, const QString &name)
    {
        typeName(w, name);
        nextTo(w, 2);
        chooseFields(w, "USE1", "FRQ", "FLB", "FSL");
    }

    // The items of a list as "key/tag", a heading that cannot be chosen marked with "!".
    static QStringList keyedItems(const QComboBox *list)
    {
        QStringList items;
        const auto *model = qobject_cast<const QStandardItemModel *>(list->model());
        for (int i = 0; i < list->count(); ++i) {
            const bool choosable = model->item(i)->flags().testFlag(Qt::ItemIsEnabled);
            items << (choosable ? QString() : QStringLiteral("!")) + list->itemData(i, Qt::UserRole).toString() + "/"
                         + list->itemData(i, Qt::UserRole + 1).toString();
        }
        return items;
    }

    static QString chosenKey(const QComboBox *list)
    {
        return list->currentIndex() < 0 ? QString() : list->currentData(Qt::UserRole).toString();
    }

    // The chosen keys of the row, column, measure and four input lists.
    static QStringList chosenKeys(const Frm_SumSetup *w)
    {
        QStringList keys{chosenKey(w->ImgComb_Tables), chosenKey(w->ImgCom_Row), chosenKey(w->ImgCom_Col),
                         chosenKey(w->ImgCom_In)};
        for (const QComboBox *input : w->ImgCom_Input)
            keys << chosenKey(input);
        return keys;
    }

    // The stored columns of a statistic's row, by name.
    QVariantMap storedStatistic(const QString &name)
    {
        QVariantMap row;
        ado::RecordsetPtr rs = open("SELECT * FROM TSysDBSelect WHERE SType = '8' AND SName = '" + name + "'",
                                    ado::adLockReadOnly);
        if (rs->Eof())
            return row;
        for (const char *column : {"SName", "SMainTable", "SumGroupCols", "SumToCol", "SumCol", "SSQLWhere", "SSelInput"})
            row[column] = rs->Field(column).Value().toString();
        return row;
    }

    qint32 storedStatistics() { return scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SType = '8'").toInt(); }

    QStringList userLog()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT LogExpLain, LogType FROM TSysUserLog ORDER BY Log_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    QStringList tipTexts() const
    {
        QStringList texts;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            texts << QString::number(tip.kind) + "|" + tip.title + "|" + tip.text;
        return texts;
    }

    QStringList hooks;
    int whereDialogsMade = 0;
    QString whereAnswer;
    QPointer<SumWhereStandIn> whereDialog;

private:
    std::vector<std::unique_ptr<QWidget>> m_windows;
    Frm_SumSetup *m_wizard = nullptr;
    Frm_DelSum *m_delete = nullptr;
    StartPageHookRecorder m_startPages;
};
