#include "controls/cMenuBar.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

cMenuBar::cMenuBar(QObject *parent) : QObject(parent) {}

cMenuBar::~cMenuBar() = default;

void cMenuBar::Attach(QWidget *hWnd, qint16 menuStyle)
{
    Q_UNUSED(menuStyle)
    m_window = hWnd;
}

void cMenuBar::Detach()
{
    m_window = nullptr;
}

void cMenuBar::Render(QPainter &hDC, const QFont &font, qint32 lLeft, qint32 lTop, qint32 lWidth, qint32 lHeight,
                      qint32 lOffsetY)
{
    Q_UNUSED(hDC) Q_UNUSED(font) Q_UNUSED(lLeft) Q_UNUSED(lTop) Q_UNUSED(lWidth) Q_UNUSED(lHeight) Q_UNUSED(lOffsetY)
}

void cMenuBar::SetMenuColours(qint32 active, qint32 activeOver, qint32 inactive, qint32 background)
{
    m_colours[0] = active;
    m_colours[1] = activeOver;
    m_colours[2] = inactive;
    m_colours[3] = background;
}

void cMenuBar::PrepareOwnerDrawPopup(QMenu *popup)
{
    Q_UNUSED(popup)
}

bool cMenuBar::OpenMenuByAccelerator(qint32 vKey)
{
    Q_UNUSED(vKey)
    return false;
}

QRect cMenuBar::GetItemScreenRect(qint32 index) const
{
    Q_UNUSED(index)
    return {};
}

QMenu *cMenuBar::PopupHandle(qint32 index) const
{
    Q_UNUSED(index)
    return nullptr;
}

qint32 cMenuBar::HitIndexAtPoint(QPoint screenPoint) const
{
    Q_UNUSED(screenPoint)
    return 0;
}

void cMenuBar::SetPressedIndex(qint32 index, bool on)
{
    Q_UNUSED(index) Q_UNUSED(on)
}

void cMenuBar::SetHotIndex(qint32 index)
{
    Q_UNUSED(index)
}
