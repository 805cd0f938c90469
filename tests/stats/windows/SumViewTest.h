#pragma once

// The statistic window on the sales ledger 销售 (USE1) of the test's engine: a statistic counting
// or summing SL by category (LB) and month of RQ, with filter panels for RQ and the name MC; the
// detail view, the mail window and the help window as stand-ins that record what they are given.

#include "stats/StatisticTablesTest.h"

#include "base/UserLog.h"
#include "core/Twips.h"
#include "query/DB_TableData.h"
#include "stats/windows/Frm_SumView.h"
#include "stats/windows/StatWindows.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "support/ModalAnswer.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "widgets/WindowRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <functional>

// The detail view: keeps each data set it is given and closes at once when shown.
class SumViewDetailStandIn : public QDialog
{
    Q_OBJECT
public:
    explicit SumViewDetailStandIn(QWidget *parent = nullptr) : QDialog(parent) { ++made; }
    Q_INVOKABLE void SetConfig(std::shared_ptr<DB_TableData> data) { given << data; }
    static inline int made = 0;
    static inline QList<std::shared_ptr<DB_TableData>> given;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// The mail window: keeps the grid it is given and closes at once when shown.
class SumViewMailStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    Q_INVOKABLE void SetData(QObject *grid) { given = grid; }
    static inline QObject *given = nullptr;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// The help window: keeps the key it is given.
class SumViewHelpStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void Let_StrKey(const QString &key) { given = key; }
    static inline QString given;
};

class SumViewTest : public StatisticTablesTest
{
protected:
    void SetUp() override
    {
        StatisticTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rights and row-filter tables: the test's user, who is no super user, holds no right and so may see
        // every field and row.
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_UserRights(), build.BuildTable_UserRoles(), build.BuildTable_RolesBasic(),
                           build.BuildTable_RoleRights(), build.BuildTable_StaUsrs(), build.BuildTable_StaRoles(),
                           build.BuildTable_UserDBConfig()})
            ASSERT_TRUE(built);
        statwindows::RegisterWindows();
        SumViewDetailStandIn::made = 0;
        SumViewDetailStandIn::given.clear();
        SumViewMailStandIn::given = nullptr;
        SumViewHelpStandIn::given.clear();
        WindowRegistry::Register("Frm_GridView", [](QWidget *parent) { return new SumViewDetailStandIn(parent); });
        WindowRegistry::Register("Frm_SendMail", [](QWidget *parent) { return new SumViewMailStandIn(parent); });
        WindowRegistry::Register("Frm_HelpWord", [](QWidget *) { return new SumViewHelpStandIn; });
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            logged << QString::number(type) + "|" + text;
        });
        exec("DELETE FROM TSysErrlog");
    }

    void TearDown() override
    {
        SetCurrLogWriter(m_previousLog);
        StatisticTablesTest::TearDown();
    }

    static QVariant day(int year, int month, int dayOfMonth)
    {
        return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
    }

    void addSale(const QVariant &lb, const QVariant &mc, const QVariant &rq, const QVariant &sl)
    {
        conn->ExecuteBound("INSERT INTO USE1 (LB, MC, RQ, SL) VALUES (?1, ?2, ?3, ?4)", {lb, mc, rq, sl});
    }

    // Eight sales: categories a and b (and one without), names x, y and O'Brien, dates in 2021 and
    // 2022 (and one without).
    void addSales()
    {
        addSale("a", "x", day(2021, 3, 5), 1);
        addSale("a", "y", day(2021, 3, 20), 2);
        addSale("a", "O'Brien", day(2022, 3, 1), 4);
        addSale("a", "x", QVariant(), 8);
        addSale("b", "x", day(2021, 5, 2), 16);
        addSale("b", "y", day(2022, 12, 31), 32);
        addSale("b", "O'Brien", day(2021, 5, 9), 64);
        addSale(QVariant(), "x", day(2021, 1, 1), 128);
    }

    // The statistic of the window: sums or counts of SL by LB and month of RQ, filtered by RQ and MC.
    static std::shared_ptr<AnalyzeData_Cls> monthStatistic()
    {
        auto statistic = salesStatistic("USE1.LB", "USE1.RQ", "USE1.SL");
        statistic->InputWhere = "USE1.RQ,USE1.MC";
        return statistic;
    }

    // The balloons shown so far, as "<kind>|<text>".
    QStringList balloons() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            lines << QString::number(tip.kind) + "|" + tip.text;
        return lines;
    }

    // The logged error places, as "<type>|<place>".
    QStringList errorLog()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT ErrType, ErrPos FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    // The rows the detail data set finds.
    static int detailRows(const std::shared_ptr<DB_TableData> &data)
    {
        const ado::RecordsetPtr rows = data->GetData(QString(), false, false, QString());
        return rows ? int(rows->RecordCount()) : -1;
    }

    // The grid's cell (sheet coordinates, from 1) as an item of its view.
    static QModelIndex cellItem(const Frm_SumView &view, int col, int row)
    {
        return view.fpSpd_grid->model()->index(row - 1, col - 1);
    }

    static QMenu *gridMenu(const Frm_SumView &view)
    {
        return view.popupBar() ? qobject_cast<QMenu *>(view.popupBar()->widget()) : nullptr;
    }

    // A right click on the grid's cell and the item of the menu that comes up.
    static void chooseGridCommand(Frm_SumView &view, const QString &item, int col = 1, int row = 1)
    {
        ASSERT_TRUE(clickItem(view.fpSpd_grid, cellItem(view, col, row), Qt::RightButton));
        QMenu *menu = gridMenu(view);
        ASSERT_TRUE(menu && menu->isVisible()) << "no menu came up";
        chooseMenuItem(menu, item);
    }

    QStringList logged;

private:
    CurrLogWriter m_previousLog;
};
