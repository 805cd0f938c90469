#pragma once

#include "controls/QvForm_global.h"

#include <QFont>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QRect>

class QMenu;
class QPainter;
class QWidget;

// The menu bar drawn in a skinned window's caption band. The window's own QMenuBar (hMenu) is hidden
// while the window is skinned and this bar draws its titles instead. Here the bar keeps what it is
// given and has no titles; the drawing and the title geometry come with the skinned menu bar itself.
class QVFORM_EXPORT cMenuBar : public QObject
{
public:
    explicit cMenuBar(QObject *parent = nullptr);
    ~cMenuBar() override;

    virtual void Attach(QWidget *hWnd, qint16 menuStyle);
    virtual void Detach();

    virtual QMenuBar *hMenu() const { return m_menu; }
    virtual void sethMenu(QMenuBar *menu) { m_menu = menu; }

    // Draws the titles into the caption band: the band's left, top, width and height, and the
    // vertical offset of the titles.
    virtual void Render(QPainter &hDC, const QFont &font, qint32 lLeft, qint32 lTop, qint32 lWidth, qint32 lHeight,
                        qint32 lOffsetY);
    virtual void SetMenuFont(const QFont &font) { m_font = font; }
    // Colours as OLE colour numbers.
    virtual void SetMenuColours(qint32 active, qint32 activeOver, qint32 inactive, qint32 background);
    virtual qint32 CaptionHeight() const { return m_captionHeight; }
    virtual void setCaptionHeight(qint32 height) { m_captionHeight = height; }
    virtual void PrepareOwnerDrawPopup(QMenu *popup);
    virtual void RestoreMenuItems() {}
    // True when a title with that accelerator was opened.
    virtual bool OpenMenuByAccelerator(qint32 vKey);

    // The titles, numbered from 1.
    virtual qint32 ItemCount() const { return 0; }
    virtual QRect GetItemScreenRect(qint32 index) const;
    virtual QMenu *PopupHandle(qint32 index) const;
    // The title under a screen point; 0 or less when none.
    virtual qint32 HitIndexAtPoint(QPoint screenPoint) const;
    virtual void SetPressedIndex(qint32 index, bool on);
    virtual void SetHotIndex(qint32 index);

    QWidget *window() const { return m_window; }
    QFont menuFont() const { return m_font; }

protected:
    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_menu;
    QFont m_font;
    qint32 m_colours[4] = {0, 0, 0x808080, 0xFFFFFF};
    qint32 m_captionHeight = 0;
};
