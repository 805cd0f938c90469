#pragma once

// The steps of a person's road with a statistic through the whole program: the setup wizard filled
// in from the menu, the statistic's icon on the flow desktop, the statistic window's strip buttons,
// filter lists and cross table, and the flow desktop's context menu. Every step is input on the
// visible control.

#include "SalesLedger.h"

#include "controls/QvBalloon.h"
#include "controls/QvToolTip.h"
#include "shell/Frm_StartTwo.h"
#include "stats/windows/Frm_SumSetup.h"
#include "stats/windows/Frm_SumView.h"
#include "widgets/Frm_INputC.h"

#include <QGroupBox>
#include <QMenu>

namespace statroad {

// What the wizard is given: the statistic's name, its ledger, the field whose values go down (the
// rows), the one whose values go across (the columns), the field summed and the filter fields.
struct Design
{
    QString name;
    QString ledger;
    QString down;
    QString across;
    QString measure;
    QStringList filters;
};

// The cross table as shown: the text of each cell by the row's caption (its first column) and the
// column's header.
using Shown = QMap<QString, QMap<QString, QString>>;

// Cents as the grid shows an amount with two decimals.
inline QString money(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    cents = cents < 0 ? -cents : cents;
    return sign + QString::number(cents / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace statroad

class StatisticRoadSteps : public SalesRoadTest
{
protected:
    using Design = statroad::Design;

    // 系统设计工具 ▸ 统计工具 ▸ 新增统计, and the wizard's four pages filled in and finished. The caption
    // of the first page and the wizard's captions as shown are kept in `seen`.
    static void makeStatistic(MDIMain *main, const Design &design, QStringList *seen = nullptr)
    {
        answerModalWhenShown<Frm_SumSetup>([design, seen](Frm_SumSetup *wizard) {
            if (seen)
                *seen << wizard->Fr[0]->title();
            typeInto(wizard->Txt_SelName, design.name);
            clickWidget(wizard->QvBut_next);
            if (wizard->Page() != 2) {
                ADD_FAILURE() << "the name page was not passed: " << wizard->windowTitle().toStdString();
                clickWidget(wizard->QvBut_cancel);
                return;
            }
            chooseComboText(wizard->ImgComb_Tables, design.ledger);
            chooseComboText(wizard->ImgCom_Row, design.down);
            chooseComboText(wizard->ImgCom_Col, design.across);
            chooseComboText(wizard->ImgCom_In, design.measure);
            clickWidget(wizard->QvBut_next);
            clickWidget(wizard->QvBut_next);
            for (int i = 0; i < design.filters.size(); ++i)
                chooseComboText(wizard->ImgCom_Input[size_t(i)], design.filters.at(i));
            if (seen)
                *seen << wizard->windowTitle();
            clickWidget(wizard->QvBut_Find);
            if (wizard->isVisible()) {
                ADD_FAILURE() << "the wizard stayed open";
                clickWidget(wizard->QvBut_cancel);
            }
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("统计工具"), QStringLiteral("新增统计")});
        QCoreApplication::processEvents();
    }

    // The flow desktop's tab clicked, as a person goes back to it from a window's tab.
    static void showDesk(MDIMain *main)
    {
        Frm_StartTwo *desk = flowDesk(main);
        QTabBar *tabs = main->Workspace->findChild<QTabBar *>();
        if (!desk || !tabs)
            return;
        if (main->Workspace->ActiveChild() == desk)
            return;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == desk->windowTitle()) {
                clickAt(tabs, tabs->tabRect(i).center());
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no tab of the flow desktop";
    }

    // The flow desktop's icon of that caption; null when none shows it.
    static QWidget *icon(MDIMain *main, const QString &caption)
    {
        Frm_StartTwo *desk = flowDesk(main);
        for (int n = 1; desk && n < desk->Pic_Sub.size(); ++n) {
            if (!desk->Pic_Sub[n]->isHidden() && desk->Lab_Exp[n]->text() == caption)
                return desk->Pic_Sub[n];
        }
        return nullptr;
    }

    // The statistic's icon on the flow desktop, clicked: the window in its tab.
    static Frm_SumView *openStatistic(MDIMain *main, const QString &caption)
    {
        showDesk(main);
        QWidget *picture = icon(main, caption);
        if (!picture) {
            ADD_FAILURE() << "no icon for " << caption.toStdString() << " among "
                          << icons(main).join(",").toStdString();
            return nullptr;
        }
        clickWidget(picture);
        QCoreApplication::processEvents();
        auto *view = qobject_cast<Frm_SumView *>(main->Workspace->ActiveChild());
        if (!view)
            ADD_FAILURE() << "the icon of " << caption.toStdString() << " opened no statistic; the balloon says: "
                          << balloonText(main).toStdString();
        return view;
    }

    // The statistic window's strip button of that caption, clicked.
    static bool clickStrip(Frm_SumView *view, const QString &caption)
    {
        for (QvButton *button : std::as_const(view->QvBut_Option)) {
            if (button->isVisible() && button->Caption() == caption) {
                const bool sent = clickWidget(button);
                QCoreApplication::processEvents();
                return sent;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
        return false;
    }

    // Every cell of the grid: by the text of its first column, then by its column's header.
    static statroad::Shown shownTable(Frm_SumView *view)
    {
        statroad::Shown shown;
        const spread::SheetModel *sheet = view->fpSpd_grid->sheet();
        for (int row = 1; row <= sheet->maxRows(); ++row) {
            const QString caption = sheet->text(1, row).trimmed();
            for (int col = 2; col <= sheet->maxCols(); ++col)
                shown[caption][sheet->text(col, 0)] = sheet->text(col, row);
        }
        return shown;
    }

    static QStringList columnHeaders(Frm_SumView *view)
    {
        QStringList shown;
        const spread::SheetModel *sheet = view->fpSpd_grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col)
            shown << sheet->text(col, 0);
        return shown;
    }

    // The text of the main window's balloon while one is waiting or up; empty when none is.
    static QString balloonText(MDIMain *main)
    {
        auto *tip = main->findChild<QvToolTip *>(QStringLiteral("QvTlip"));
        return tip && QvToolTip::balloon() ? tip->TipText() : QString();
    }

    static void closeBalloon()
    {
        QvBalloon::closeCurrent();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The flow desktop's icon right-clicked, 修改名称 chosen in its menu and `name` typed into the box.
    static void renameOnDesk(MDIMain *main, const QString &caption, const QString &name)
    {
        showDesk(main);
        QWidget *picture = icon(main, caption);
        ASSERT_TRUE(picture) << caption.toStdString();
        answerModalWhenShown<Frm_INputC>([name](Frm_INputC *box) {
            typeInto(box->Txt_Input, name);
            clickWidget(box->OKButton);
        });
        rightClickWidget(picture);
        (void)QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 2000);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "no context menu on the icon";
        chooseMenuItem(menu, QStringLiteral("修改名称"));
        (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000);
        QCoreApplication::processEvents();
    }

};
