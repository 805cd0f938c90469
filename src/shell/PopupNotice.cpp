// The popup notices in the corner of the screen: the main window hosts two popup controls, the
// second standing above the first while the first still shows.

#include "shell/Main_bas.h"

#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "platform/xtp/PopupControl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPointer>

#include <limits>

namespace Main_bas {

namespace {

QPointer<xtp::PopupControl> g_popups[2];
bool g_madeHere[2] = {false, false}; // made by popup(), not handed over by the main window

xtp::PopupControl *popup(int index)
{
    if (!g_popups[index]) {
        // Until the main window hands over its own, a top-level control of the program's.
        g_popups[index] = new xtp::PopupControl();
        g_popups[index]->setObjectName(QStringLiteral("PopupMsg%1").arg(index));
        g_madeHere[index] = true;
    }
    return g_popups[index];
}

// Line separators in the text, not overlapping (CRLF when no separator is given). A text of more
// lines than the count holds is sized as the largest count: a notice never fails.
qint32 separatorCount(const QString &text, const QString &separator)
{
    try {
        return PublicFunction_Bas::CountOccurrences(text, separator.isEmpty() ? QStringLiteral("\r\n") : separator);
    } catch (const TrappedError &) {
        return std::numeric_limits<qint16>::max();
    }
}

QColor markerColour(qint32 kind)
{
    switch (kind) {
    case 0:
        return QColor(128, 0, 0);
    case 1:
        return QColor(128, 128, 255);
    case 2:
        return QColor(90, 90, 88);
    case 3:
        return QApplication::palette().color(QPalette::ToolTipBase);
    default:
        return QColor();
    }
}

// The heading, marker, title and text of one notice, sized for its number of lines.
void fillPopupNotice(xtp::PopupControl &notice, const QString &text, qint32 kind, const QString &title,
                     bool immediate, const QString &separator)
{
    notice.AnimateDelay = immediate ? 0 : 256;
    notice.ShowDelay = 1300;
    notice.Transparency = 220;
    notice.AllowMove = true;
    notice.VisualTheme = 2;

    xtp::PopupItem *heading = notice.AddItem(10, 10, 200, 45, QStringLiteral("系统提示："));
    heading->setObjectName(QStringLiteral("NoticeHeading"));
    heading->setBold(true);
    xtp::PopupItem *marker = notice.AddItem(15, 25, 30, 38, QString());
    marker->setObjectName(QStringLiteral("NoticeMarker"));
    marker->setBorderColor(QColor(58, 58, 44));
    marker->setBackColor(QColor(90, 90, 88));
    notice.SetPopupSize(270, 100);
    xtp::PopupItem *titleItem = notice.AddItem(30, 25, 270, 65, QString());
    titleItem->setObjectName(QStringLiteral("NoticeTitle"));
    xtp::PopupItem *textItem = notice.AddItem(40, 45, 270, 200, QString());
    textItem->setObjectName(QStringLiteral("NoticeText"));

    const qint32 lines = separatorCount(text, separator);
    if (lines > 3) {
        notice.SetPopupSize(270, 13 * lines + 50);
        textItem->resize(textItem->width(), 13 * lines - 10);
    }
    titleItem->setText(title.isEmpty() ? QStringLiteral("提示说明") : title);
    textItem->setText(text);
    textItem->setTextFormat(xtp::PopupItem::WordBreak);
    textItem->setTextColor(QColor(0, 61, 178));
    // A line that wraps (a long address) needs its room as much as one ended by a separator: the
    // notice grows until the whole text shows.
    const int needed = QFontMetrics(textItem->font())
                           .boundingRect(QRect(0, 0, textItem->width(), 100000), Qt::TextWordWrap, text)
                           .height();
    const int bottomMargin = 8;
    if (textItem->y() + needed + bottomMargin > notice.height()) {
        textItem->resize(textItem->width(), needed);
        notice.SetPopupSize(notice.width(), textItem->y() + needed + bottomMargin);
    }
    const QColor fill = markerColour(kind);
    if (fill.isValid())
        marker->setBackColor(fill);
}

} // namespace

void SetPopupNotices(xtp::PopupControl *first, xtp::PopupControl *second)
{
    ReleasePopupNotices();
    g_popups[0] = first;
    g_popups[1] = second;
}

xtp::PopupControl *PopupNotice(int index)
{
    return index == 0 || index == 1 ? popup(index) : nullptr;
}

void ShowPopupNotice(const QString &text, qint32 kind, const QString &title, bool immediate, const QString &separator)
{
    xtp::PopupControl *first = popup(0);
    xtp::PopupControl *chosen = first;
    if (first->State() == xtp::PopupControl::Showing) {
        chosen = popup(1);
        chosen->SetPopupPos(first->popupPos() - QPoint(0, first->height()));
    }
    chosen->RemoveAllItems();
    fillPopupNotice(*chosen, text, kind, title, immediate, separator);
    chosen->Show();
}

void ClosePopupNotice()
{
    if (g_popups[0])
        g_popups[0]->Close();
}

void ReleasePopupNotices()
{
    // Only the controls made here; the main window's go with it.
    for (int i = 0; i < 2; ++i) {
        if (g_madeHere[i])
            delete g_popups[i];
        g_madeHere[i] = false;
    }
}

} // namespace Main_bas
