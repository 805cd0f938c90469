#pragma once

// A person's roads through the whole program: the program started and logged into (the first start
// also changes the initial password), its menus, the ledger wizard, the flow desktop's icons, a record
// window's command editor and tabs, all through the visible controls.

#include "ProgramRunTest.h"

#include "support/ModalAnswer.h"

#include "records/grid/RecordWindowButtons.h"
#include "records/grid/RecordWindowClicks.h"

#include "db/Const_Cls.h"
#include "ledger/TTable_Cls.h"
#include "rights/CUser_cls.h"
#include "ledger/windows/Frm_Setup.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/TabWorkspace.h"
#include "records/grid/Frm_Grid.h"
#include "shell/Frm_StartTwo.h"
#include "shell/MDIMain.h"
#include "script/editor/Frm_OrderEdit.h"
#include "script/editor/UC_EditOrder.h"
#include "script/editor/EditRow.h"
#include "widgets/Frm_INputC.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QTest>

namespace road {

inline const QString kNewPassword = QStringLiteral("Neu-2026");

struct Column
{
    QString caption;
    qint16 type;
};

} // namespace road

class ProgramRoadTest : public ProgramRunTest
{
protected:
    using Column = road::Column;

    // Logs in (the first start also changes the initial password) and waits for the main window.
    MDIMain *startProgram(bool first)
    {
        if (first)
            answerLogin(CUser_cls::InitialPassword(), road::kNewPassword);
        else
            answerLogin(road::kNewPassword);
        return runProgram();
    }

    // The program run with the real main window, once its login has been answered.
    MDIMain *runProgram()
    {
        m_factory = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
        if (!Main_bas::Main())
            return nullptr;
        auto *main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        if (main)
            main->resize(1280, 860);
        return main;
    }

    void stopProgram()
    {
        if (MainWindowPort *open = Main_bas::MainWindow()) {
            open->window()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Main_bas::SetMainWindowFactory(m_factory);
        endRun();
    }

    // A menu of the menu bar opened with the mouse, then its items in turn.
    static bool chooseFromMenuBar(MDIMain *main, const QStringList &path)
    {
        QMenuBar *bar = main->menuBar();
        for (QAction *action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) != path.first())
                continue;
            if (!clickAt(bar, bar->actionGeometry(action).center()))
                return false;
            QWidget *previous = nullptr;
            for (qsizetype n = 1; n < path.size(); ++n) {
                // A submenu opens on the click of its item, once the event loop turns.
                (void)QTest::qWaitFor([previous] { return QApplication::activePopupWidget() != previous; }, 2000);
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                previous = menu;
                if (!chooseMenuItem(menu, path.at(n)))
                    return false;
            }
            return true;
        }
        ADD_FAILURE() << "no menu " << path.first().toStdString();
        return false;
    }

    // The wizard, opened from the menu: the ledger's name, its columns with their types, the
    // overview, the save; then closed. The new ledger's table name.
    QString makeLedger(MDIMain *main, const QString &caption, const QList<Column> &columns)
    {
        QString table;
        answerModalWhenShown<Frm_Setup>([&](Frm_Setup *wizard) {
            spread::SheetView *grid = wizard->fpSpt_Input;
            typeIntoCell(grid, 6 - 1, 2 - 1, caption);
            clickWidget(wizard->QvBut_next);
            for (int n = 0; n < columns.size(); ++n) {
                const int row = 6 + n;
                typeIntoCell(grid, row - 1, 1 - 1, columns.at(n).caption);
                const QModelIndex typeCell = grid->model()->index(row - 1, 2 - 1);
                doubleClickItem(grid, typeCell);
                const QString typeName = gConst->GetDBtype_View(columns.at(n).type);
                if (auto *list = qobject_cast<QComboBox *>(grid->indexWidget(typeCell))) {
                    chooseComboText(list, typeName);
                    pressKey(list, Qt::Key_Return);
                }
                EXPECT_EQ(grid->sheet()->text(2, row), typeName) << columns.at(n).caption.toStdString();
            }
            clickWidget(wizard->QvBut_next);
            clickWidget(wizard->QvBut_next);
            if (wizard->wizardTable())
                table = wizard->wizardTable()->TableName_str;
            clickWidget(wizard->QvBut_cancel);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("台帐工具"), QStringLiteral("增加台帐")});
        return table;
    }

    // The flow desktop; a failure when there is none.
    static Frm_StartTwo *flowDesk(MDIMain *main)
    {
        auto *desk = qobject_cast<Frm_StartTwo *>(main->StartWindow("Frm_StartTwo"));
        if (!desk)
            ADD_FAILURE() << "no flow desktop";
        return desk;
    }

    // The captions the classic start page shows.
    static QStringList classicCaptions(MDIMain *main)
    {
        QStringList shown;
        if (QWidget *page = main->StartWindow(QStringLiteral("Frm_Star"))) {
            for (QLabel *label : page->findChildren<QLabel *>()) {
                if (label->isVisibleTo(page) && !label->text().isEmpty())
                    shown << label->text();
            }
        }
        return shown;
    }

    // The captions of the icons the flow desktop shows.
    static QStringList icons(MDIMain *main)
    {
        QStringList shown;
        Frm_StartTwo *desk = flowDesk(main);
        for (int n = 1; desk && n < desk->Pic_Sub.size(); ++n) {
            if (!desk->Pic_Sub[n]->isHidden())
                shown << desk->Lab_Exp[n]->text();
        }
        return shown;
    }

    // The ledger's icon on the flow desktop, clicked: its record window in a new tab.
    Frm_Grid *openFromStartPage(MDIMain *main, const QString &caption)
    {
        Frm_StartTwo *desk = flowDesk(main);
        if (!desk)
            return nullptr;
        desk->Form_Activate();
        for (int n = 1; n < desk->Pic_Sub.size(); ++n) {
            if (desk->Pic_Sub[n]->isHidden() || desk->Lab_Exp[n]->text() != caption)
                continue;
            clickWidget(desk->Pic_Sub[n]);
            auto *window = qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild());
            if (window) {
                window->waitForCount();
                // Its bars come with the window's first timer tick.
                (void)QTest::qWaitFor([window] { return FrmGridTestAccess::buttonBar(window) != nullptr; }, 5000);
                QCoreApplication::processEvents();
            }
            return window;
        }
        ADD_FAILURE() << "no icon for " << caption.toStdString();
        return nullptr;
    }

    // The grid's column headed by the caption (1-based); 0 when none is.
    static int columnOf(Frm_Grid *window, const QString &caption)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            if (sheet->text(col, 0) == caption && !window->fpSpd_Grid->isColumnHidden(col - 1))
                return col;
        }
        return 0;
    }

    static QStringList headers(Frm_Grid *window)
    {
        QStringList shown;
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            if (!window->fpSpd_Grid->isColumnHidden(col - 1))
                shown << sheet->text(col, 0);
        }
        return shown;
    }

    void shot(QWidget *widget, const QString &name)
    {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // 管理按钮 ▸ the command editor: a button of the window for each (name, command in its list).
    static void makeButtons(Frm_Grid *window, const QList<QPair<QString, QString>> &buttons)
    {
        answerModalWhenShown<Frm_OrderEdit>([buttons](Frm_OrderEdit *editor) {
            // The window's four usual buttons (提取增加, 增加, 修改, 删除) first.
            clickWidget(editor->Comd_AddDef);
            for (const auto &[name, command] : buttons) {
                answerModalWhenShown<Frm_INputC>([name](Frm_INputC *box) {
                    typeInto(box->Txt_Input, name);
                    clickWidget(box->OKButton);
                });
                clickWidget(editor->QvButAdd);
                clickWidget(editor->EditView->Cmd_Act);
                if (editor->EditView->Rows->isEmpty()) {
                    ADD_FAILURE() << "no command line";
                    break;
                }
                clickWidget(editor->EditView->Rows->last()->labAt(2));
                QTreeWidget *list = editor->EditView->TrV;
                QModelIndex node;
                for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
                    if (list->topLevelItem(i)->text(0) == command)
                        node = list->indexFromItem(list->topLevelItem(i));
                }
                if (!node.isValid()) {
                    ADD_FAILURE() << "no command " << command.toStdString();
                    break;
                }
                clickItem(list, node);
                clickWidget(editor->QvButSave);
            }
            pressKey(editor, Qt::Key_Escape);
        });
        RecordWindowClicks::clickBarButton(window, QStringLiteral("管理按钮"));
        // The new buttons are laid into the bar once the event loop turns, as a person sees them.
        QCoreApplication::processEvents();
    }

    // The grid's cell of the row under the column headed by the caption, typed into.
    static void typeCell(Frm_Grid *window, int row, const QString &caption, const QString &text)
    {
        const int col = columnOf(window, caption);
        ASSERT_GT(col, 0) << caption.toStdString();
        typeIntoCell(window->fpSpd_Grid, row - 1, col - 1, text);
        QCoreApplication::processEvents();
    }

    static QString cellText(Frm_Grid *window, int row, const QString &caption)
    {
        const int col = columnOf(window, caption);
        return col > 0 ? window->fpSpd_Grid->sheet()->text(col, row) : QStringLiteral("<no column>");
    }

    // The grid's rows, each the cells under the captions joined with "|", sorted.
    static QStringList gridRows(Frm_Grid *window, const QStringList &captions)
    {
        QStringList rows;
        for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row) {
            QStringList cells;
            for (const QString &caption : captions)
                cells << cellText(window, row, caption);
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

    // A window's tab, right-clicked, and its menu's Close.
    static void closeTab(MDIMain *main, QWidget *window)
    {
        QTabBar *tabs = main->Workspace->findChild<QTabBar *>();
        ASSERT_TRUE(tabs);
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == window->windowTitle())
                index = i;
        }
        ASSERT_GE(index, 0) << window->windowTitle().toStdString();
        clickAt(tabs, tabs->tabRect(index).center(), Qt::RightButton);
        chooseMenuItem(qobject_cast<QMenu *>(QApplication::activePopupWidget()), QStringLiteral("Close"));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Main_bas::MainWindowFactory m_factory;
};
