#pragma once

#include "controls/ISubclass.h"
#include "controls/QvForm_global.h"
#include "controls/cMemDC.h"

#include <QFont>
#include <QList>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariant>

#include <memory>
#include <vector>

class CTimer;
class QAction;
class QMenu;
class QPainter;
class QStyle;
class QStyleOptionMenuItem;
class QWidget;
class cToolbarMenu;
class cMenuBarItemStyle;

// The menu bar drawn in a skinned window's caption band. The window's own QMenuBar (hMenu) is hidden
// while the window is skinned; this bar draws its titles (only the top-level items that hold a
// menu, numbered from 1), follows the pointer over them, opens their menus through the toolbar
// menu and draws every item of an open menu in the look of the menu style (0 to 30) through a
// style of its own set on each popup for the length of one menu loop.
class QVFORM_EXPORT cMenuBar : public QObject, public ISubclass
{
public:
    explicit cMenuBar(QObject *parent = nullptr);
    ~cMenuBar() override;

    virtual QMenuBar *hMenu() const { return m_menu; }
    virtual void sethMenu(QMenuBar *menu) { m_menu = menu; }
    virtual void Attach(QWidget *hWnd, qint16 menuStyle);
    virtual void Detach();
    virtual void setCaptionHeight(qint32 height) { m_captionHeight = height; }
    // Draws the titles into the caption band: the band's left, top, width and height, and the
    // vertical offset of the recorded title rectangles.
    virtual void Render(QPainter &hDC, const QFont &font, qint32 lLeft, qint32 lTop, qint32 lWidth, qint32 lHeight,
                        qint32 lOffsetY);
    // Draws one item of a prepared popup into hDC at the option's rectangle; always 0.
    qint32 DrawItem(QPainter &hDC, const QStyleOptionMenuItem &item, const QWidget *popup);

    qint32 MsgResponse() const override { return ResponseConsume; }
    void setMsgResponse(qint32 response) override { Q_UNUSED(response) }
    qint32 WindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event) override;

    virtual void SetMenuFont(const QFont &font) { m_font = font; }
    // Colours as colour numbers (0x00BBGGRR or system colours).
    virtual void SetMenuColours(qint32 active, qint32 activeOver, qint32 inactive, qint32 background);
    // True when a title with that accelerator was opened.
    virtual bool OpenMenuByAccelerator(qint32 vKey);
    virtual void PrepareOwnerDrawPopup(QMenu *popup);
    virtual void RestoreMenuItems();
    virtual QRect GetItemScreenRect(qint32 index) const;
    virtual qint32 HitIndexAtCursor() const;
    // The title under a screen point; 0 when none.
    virtual qint32 HitIndexAtPoint(QPoint screenPoint) const;
    virtual qint32 ItemCount() const { return m_itemCount; }
    virtual QMenu *PopupHandle(qint32 index) const;
    qint32 PressedIndex() const { return m_pressed; }
    virtual void SetPressedIndex(qint32 index, bool on);
    virtual void SetHotIndex(qint32 index);

    // The size of an item of a prepared popup: caption width + 30 (+ shortcut width + 8), height
    // text height + 8, separators 6. Items the bar did not prepare get the same rule on their own text.
    QSize MeasureItem(const QStyleOptionMenuItem &item, const QWidget *popup) const;
    // The first slot of `popup` whose accelerator is `character` (any case): its position | 0x20000;
    // 0 when none.
    qint32 MenuCharLookup(const QMenu *popup, QChar character) const;

    // One owner-drawn item: where it is and what it was before the loop.
    struct ItemSlot {
        QPointer<QMenu> popup;
        qint32 position = 0;
        QPointer<QAction> action;
        QVariant previousSlot; // the item's own marker before the loop (normally none)
        QString caption;
        QString shortcut;
        QChar accelerator;
        bool separator = false;
        qint32 captionWidth = 0;
        qint32 shortcutWidth = 0;
    };
    qint32 AddItemSlot(QMenu *popup, qint32 position, QAction *action);
    qint32 FindItemSlot(const QMenu *popup, qint32 position) const;
    void StoreItemSlot(qint32 slot, QMenu *popup, qint32 position, QAction *action);
    const std::vector<ItemSlot> &itemSlots() const { return m_slots; }
    // The slot an item is drawn from while its popup is prepared; 0 when none.
    static qint32 slotOf(const QAction *action);

    qint32 CaptionHeight() const { return m_captionHeight; }
    qint16 menuStyle() const { return m_menuStyle; }
    qint32 hotIndex() const { return m_hot; }
    QRect itemRect(qint32 index) const;
    QWidget *window() const { return m_window; }
    QFont menuFont() const { return m_font; }
    CTimer *hoverTimer() const { return m_hoverTimer.get(); }
    cToolbarMenu *toolbarMenu() const { return m_toolbar.get(); }
    void TrackHover();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_menu;
    QFont m_font;
    qint32 m_colours[4] = {0, 0, 0x808080, 0xFFFFFF};
    qint32 m_captionHeight = 0;

private:
    void repaintFrame();
    void trackHoverAt(QPoint screenPoint);
    void runMenuLoop(qint32 index);
    void measureSlots(QMenu *popup);
    void drawMenuText(QPainter &p, const QRect &r, const QString &text, const QColor &colour, bool disabled) const;

    qint16 m_menuStyle = 0;
    cMemDC m_surface;
    std::unique_ptr<cToolbarMenu> m_toolbar;
    qint32 m_itemCount = 0;
    QList<QRect> m_rects;
    QList<QPointer<QMenu>> m_popups;
    qint32 m_pressed = 0;
    qint32 m_hot = 0;
    qint32 m_textHeight = 0;
    std::unique_ptr<CTimer> m_hoverTimer;
    std::vector<ItemSlot> m_slots;
    struct Prepared {
        QPointer<QMenu> popup;
        QStyle *previousStyle = nullptr;
    };
    QList<Prepared> m_prepared;
    std::unique_ptr<cMenuBarItemStyle> m_itemStyle;
    bool m_attached = false;
};
