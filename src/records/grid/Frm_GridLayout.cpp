// The record window's panel layout as the user left it ("UIFRM": left panel collapsed or not,
// sub-view tabs shown or not), kept per user and view.

#include "records/grid/Frm_Grid.h"

#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"

#include <QTabWidget>

#include <algorithm>

QString Frm_Grid::GetUIFrmStr()
{
    const QString left = Pic_Left->width() >= tw(300) ? QStringLiteral("LFW=1;") : QStringLiteral("LFW=0;");
    return left + (TabControl->isHidden() ? QStringLiteral("TAB=0") : QStringLiteral("TAB=1"));
}

void Frm_Grid::ApplyUIFrmStr(const QString &value)
{
    // A missing or repeated item ends the steps quietly; what was applied before stays.
    try {
        const auto items = PublicFunction_Bas::SplitToCollection(value, QStringLiteral(";"));
        if (*items->Item(QStringLiteral("LFW")) == QLatin1String("0")) {
            Pic_Left->resize(tw(20), Pic_Left->height());
            // The panels stand side by side: the splitter and the grid panel follow the left one.
            pic_Slider->move(Pic_Left->geometry().right() + 1, pic_Slider->y());
            Pic_right->setGeometry(pic_Slider->geometry().right() + 1, Pic_right->y(),
                                   std::max(0, width() - Pic_Left->width() - pic_Slider->width() - tw(120)),
                                   Pic_right->height());
            SubViewTabsShown = false;
        }
        if (*items->Item(QStringLiteral("TAB")) == QLatin1String("1")) {
            SubViewTabsShown = true;
            const int h = Pic_right->height() - Pic_Bottom->height() - tw(100);
            const int top = h - TabControl->height();
            TabControl->setGeometry(tw(10), top + tw(550), Pic_right->width() - tw(30), TabControl->height());
            TabControl->show();
            BuildSubViews();
            Pic_right_Resize();
        }
    } catch (const TrappedError &) {
    }
}
