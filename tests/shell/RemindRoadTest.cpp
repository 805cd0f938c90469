// A reminder as a person makes it and meets it again: the sales ledger made, rows of today written
// among others, a saved query "today's sales" designed in 查询工具 ▸ 添加查询 (日期 = 今天), switched
// on as a reminder in 查询工具 ▸ 提醒设置 with a message holding the count; after a restart the
// reminder pane lists it with the count of today's rows, and the flow desktop's 提醒 button blinks
// and shows the line in its balloon; in 经典界面 the pane shows beside the start page and its details
// button opens today's rows; switched off, the next start lists nothing. Every step is a person's
// input on the visible control.

#include "ProgramRoad.h"
#include "QueryDesignerSteps.h"
#include "SalesLedger.h"

#include "base/SysInfo_cls.h"
#include "controls/QvBalloon.h"
#include "controls/QvOption.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/PopupControl.h"
#include "query/windows/ConditionText.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SelectSetup.h"
#include "services/Frm_Remind.h"
#include "shell/frm_RemindAction.h"

#include <QCursor>
#include <QGroupBox>
#include <QPointer>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

using namespace conditiontext;

const QString kLedger = QStringLiteral("销售");
const QString kQueryName = QStringLiteral("今日销售");
const QString kTemplate = QStringLiteral("今天有[个数]笔销售");
// The ledger's rows: their dates as days from today.
const QList<int> kDays = {0, -1, 0, 1, 0, -30, 365};

class RemindRoadTest : public SalesRoadTest
{
protected:
    // Each run of the program is a process of its own: the lines collected start empty.
    void SetUp() override
    {
        SalesRoadTest::SetUp();
        gRemindText.clear();
    }
    void TearDown() override
    {
        SalesRoadTest::TearDown();
        gRemindText.clear();
    }
    MDIMain *restart()
    {
        stopProgram();
        gRemindText.clear();
        return startProgram(false);
    }

    // The ledger made in the first run, its rows written while the program is stopped, the program
    // started again. The number of rows dated today.
    MDIMain *startWithTodaysSales(int *today)
    {
        *today = 0;
        MDIMain *main = startWithSalesRows(kLedger, [this, today](const QString &table) {
            const QDate now = QDate::currentDate();
            auto conn = ado::Connection::create();
            conn->Open(databaseText());
            const QMap<QString, QString> f = sales::fieldNames(*conn, table);
            // Written as the program writes a date: a date value bound to the statement.
            const QString insert =
                QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES ('华东', '螺丝', ?1, 1.5, ?2)")
                    .arg(table, f.value(QStringLiteral("地区")), f.value(QStringLiteral("产品")),
                         f.value(QStringLiteral("数量")), f.value(QStringLiteral("金额")), f.value(QStringLiteral("日期")));
            for (int n = 0; n < kDays.size(); ++n) {
                conn->ExecuteBound(insert, {n + 1, QVariant(now.addDays(kDays.at(n)))});
                *today += kDays.at(n) == 0 ? 1 : 0;
            }
            conn->Close();
            gRemindText.clear();
        });
        return main;
    }

    // 添加查询: the name, the ledger and its fields, 日期 = 今天 built in the condition builder, 完成.
    void addTodaysQuery(MDIMain *main)
    {
        answerModalWhenShown<Frm_SelectSetup>([](Frm_SelectSetup *designer) {
            typeInto(designer->Txt_SelName, kQueryName);
            clickWidget(designer->QvBut_next);
            chooseComboText(designer->ImgComb_Tables, kLedger);
            for (const road::Column &column : sales::kColumns)
                querydesign::showField(designer, column.caption);
            clickWidget(designer->QvBut_next);
            answerModalWhenShown<Frm_SelWhere>([](Frm_SelWhere *builder) {
                chooseComboText(builder->cbo_Field[0], QStringLiteral("日期"));
                chooseComboText(builder->cbo_Con[0], kOpEqual);
                typeInto(builder->cbo_SearchValue[0], kToday);
                clickWidget(builder->QvButFind);
                if (builder->isVisible()) {
                    ADD_FAILURE() << "the condition builder stayed open";
                    clickWidget(builder->QvButClose);
                }
            });
            clickWidget(designer->QvBut_Where);
            clickWidget(designer->QvBut_next);
            clickWidget(designer->QvBut_next);
            querydesign::finish(designer);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("添加查询")});
        QCoreApplication::processEvents();
    }

    // 提醒设置 opened from the menu: the query double-clicked in the tree, the message typed when one
    // is given, then for each setting in turn (true 启用提示, false 关闭提示) the option clicked and
    // 应用, the stored flag read back after each; the window closed with Escape. The stored flags, and
    // the rows the settings' test grid showed.
    QList<int> setReminder(MDIMain *main, const QString &message, const QList<bool> &settings, int *tested = nullptr)
    {
        QList<int> stored;
        answerModalWhenShown<Frm_Remind>([&](Frm_Remind *window) {
            QTreeWidget *tree = window->TreeV;
            QTreeWidgetItem *node = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->parent() && (*it)->text(0) == kQueryName)
                    node = *it;
            }
            if (!node) {
                ADD_FAILURE() << "the settings do not list the query";
                pressKey(window, Qt::Key_Escape);
                return;
            }
            doubleClickItem(tree, tree->indexFromItem(node));
            EXPECT_EQ(window->Fr1->title(), QStringLiteral("测试查找 [") + kQueryName + QStringLiteral("]"));
            if (tested)
                *tested = window->fpSpd_Grid->sheet()->maxRows();
            if (!message.isEmpty())
                typeInto(window->Txt_Msg, message);
            for (const bool on : settings) {
                clickWidget(on ? window->QvOpt_Run : window->QvOpt_NotRun);
                EXPECT_EQ(window->QvOpt_Run->Value(), on);
                EXPECT_EQ(window->QvOpt_NotRun->Value(), !on);
                clickWidget(window->QvButApply);
                stored << storedValue("ApplyOK").toInt();
            }
            pressKey(window, Qt::Key_Escape);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("提醒设置")});
        QCoreApplication::processEvents();
        return stored;
    }

    QVariant storedValue(const char *column)
    {
        return value(QStringLiteral("SELECT %1 FROM TSysDBSelect WHERE SType = '11' AND SName = '%2'")
                         .arg(QLatin1String(column), kQueryName));
    }

    // The reminder pane once its pass over the reminders has ended.
    static frm_RemindAction *passedPane(MDIMain *main)
    {
        // Made at the main window's first activation.
        frm_RemindAction *pane = nullptr;
        (void)QTest::qWaitFor([&] { return (pane = main->findChild<frm_RemindAction *>()) != nullptr; }, 5000);
        if (!pane) {
            ADD_FAILURE() << "no reminder pane";
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitFor([pane] { return !pane->Runtimer->isActive(); }, 20000)) << "the pass ended";
        return pane;
    }

    // The pointer resting on the flow desktop's 提醒: the balloon that shows, as (title, body).
    static QStringList balloonOf(QvButton *remind)
    {
        QvBalloon::closeCurrent();
        const QPoint centre = remind->rect().center();
        const QString why = whyUnreachable(remind, centre);
        if (!why.isEmpty()) {
            ADD_FAILURE() << "提醒: " << why.toStdString();
            return {};
        }
        QCursor::setPos(remind->mapToGlobal(centre));
        sendMouse(remind, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
        const QPointer<QvBalloon> balloon = QvBalloon::current();
        if (!balloon)
            return {QStringLiteral("<no balloon>")};
        // It shows once the pointer has rested on the button.
        EXPECT_TRUE(QTest::qWaitFor([&balloon] { return !balloon || (balloon->isPlaced() && balloon->isVisible()); },
                                    3000));
        if (!balloon)
            return {QStringLiteral("<balloon closed>")};
        const QStringList shown{balloon->state().titleText, balloon->state().tipText};
        QvBalloon::closeCurrent();
        return shown;
    }
};

TEST_P(RemindRoadTest, AReminderOnTodaysSalesShowsInThePaneAndTheBannerAfterARestart)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    int today = 0;
    MDIMain *main = startWithTodaysSales(&today);
    ASSERT_TRUE(main);
    ASSERT_EQ(today, 3);

    // No reminder yet: 提醒 stays still; its balloon says there is none, under the system's name.
    Frm_StartTwo *desk = flowDesk(main);
    ASSERT_TRUE(desk);
    ASSERT_EQ(desk->QvBut_Out.size(), 5) << "the banner's buttons are built at the desktop's first activation";
    EXPECT_FALSE(desk->Timer1->isActive());
    EXPECT_EQ(balloonOf(desk->QvBut_Out[4]), QStringList({SysInfo->sSysName, QStringLiteral("当前没有提醒。")}));

    addTodaysQuery(main);
    const QString id = storedValue("SEL_XH").toString();
    ASSERT_FALSE(id.isEmpty()) << "the query was not stored";

    // Switched on, off and on again in one sitting: each 应用 stores what the window shows.
    int tested = -1;
    EXPECT_EQ(setReminder(main, kTemplate, {true, false, true}, &tested), QList<int>({1, 0, 1}));
    EXPECT_EQ(tested, today) << "the settings' test grid shows today's rows";
    EXPECT_EQ(storedValue("ShowInfo").toString(), kTemplate);

    // The next start: the pane counts the reminder and lists it.
    main = restart();
    ASSERT_TRUE(main);
    frm_RemindAction *pane = passedPane(main);
    ASSERT_TRUE(pane);
    const QString message = QStringLiteral("今天有%1笔销售").arg(today);
    const spread::SheetModel *sheet = pane->fpSpd_Info->sheet();
    EXPECT_EQ(sheet->text(2, 1), kQueryName);
    EXPECT_EQ(sheet->tag(3, 1), id);
    EXPECT_EQ(sheet->text(2, 2), message);
    EXPECT_EQ(sheet->text(2, 4), QString()) << "one reminder, one block";
    const QString line = kQueryName + QStringLiteral("\r\n") + message + QStringLiteral("\r\n");
    EXPECT_EQ(gRemindText, line);
    // The notice of the list at the end of the pass.
    const xtp::PopupControl *notice = Main_bas::PopupNotice(0);
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->State(), xtp::PopupControl::Closed);
    const auto *noticeText = notice->findChild<xtp::PopupItem *>(QStringLiteral("NoticeText"));
    EXPECT_EQ(noticeText ? noticeText->text() : QString(), line);

    // The flow desktop (the default interface): 提醒 blinks, and the pointer resting on it shows the
    // line in the balloon under the system's name; a click stops the blinking.
    desk = flowDesk(main);
    ASSERT_TRUE(desk);
    ASSERT_EQ(desk->QvBut_Out.size(), 5);
    QvButton *remind = desk->QvBut_Out[4];
    EXPECT_TRUE(desk->Timer1->isActive()) << "提醒 blinks";
    EXPECT_EQ(balloonOf(remind), QStringList({SysInfo->sSysName, line}));
    shot(main, QStringLiteral("RemindRoad-restarted"));
    clickWidget(remind);
    EXPECT_FALSE(desk->Timer1->isActive());
    // and shows the reminder pane, which the flow desktop had closed at the start.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(whyUnreachable(pane->fpSpd_Info, pane->fpSpd_Info->rect().center()).isEmpty());

    // In 经典界面 the pane stands beside the start page: after the next start it shows the reminder,
    // and its details button opens today's rows.
    ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("开始页"), QStringLiteral("经典界面")}));
    main = restart();
    ASSERT_TRUE(main);
    pane = passedPane(main);
    ASSERT_TRUE(pane);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->fpSpd_Info->sheet()->text(2, 1), kQueryName);
    EXPECT_EQ(pane->fpSpd_Info->sheet()->text(2, 2), message);
    EXPECT_EQ(gRemindText, line);
    shot(main, QStringLiteral("RemindRoad-classic"));
    ASSERT_TRUE(clickItem(pane->fpSpd_Info, pane->fpSpd_Info->model()->index(0, 2)));
    auto *window = qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild());
    ASSERT_TRUE(window) << "no record window";
    window->waitForCount();
    EXPECT_EQ(window->TotalCount(), today);
    closeTab(main, window);

    // Switched off: the next start lists nothing.
    EXPECT_EQ(setReminder(main, QString(), {false}), QList<int>{0});
    main = restart();
    ASSERT_TRUE(main);
    pane = passedPane(main);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->fpSpd_Info->sheet()->text(2, 1), QString());
    EXPECT_EQ(gRemindText, QString());
}

KORVANE_INSTANTIATE_ON_ENGINES(RemindRoadTest);

} // namespace
