/*
 * Paints the top-level menu titles, follows the pointer over them and draws the items of their
 * popups in the chosen menu style. Attach hooks the window's mouse presses and moves; Render
 * records a rectangle and a popup for each title, and hit tests read what the last Render
 * recorded. A press or an accelerator runs cToolbarMenu::TrackMenus. PrepareOwnerDrawPopup gives a
 * popup the bar's item style and each action a slot, and RestoreMenuItems takes both back after
 * the loop. Title indexes and slot numbers start at 1. Render and DrawItem share one m_surface.
 */
#include "controls/cMenuBar.h"

#include "controls/CTimer.h"
#include "controls/MSubclass.h"
#include "controls/QvSkin.h"
#include "controls/cToolbarMenu.h"
#include "core/VbColor.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QWidget>
#include <qdrawutil.h>

namespace {

// The dynamic property that marks an item drawn by the bar: its slot in the owner-draw table.
constexpr char kMenuSlotProperty[] = "qvMenuSlot";
// Set above the 16 position bits so that position 0 differs from the "not found" result 0:
// position 0 gives 0x20000, position 3 gives 0x20003.
constexpr qint32 kMenuExecuteFlag = 0x20000;

// Edge parts of a menu item's frame, as the classic 3D borders draw them.
enum MenuEdgePart { MenuRaisedOuter = 1, MenuSunkenOuter = 2, MenuRaisedInner = 4, MenuSunkenInner = 8 };
constexpr int kMenuEdgeRaised = MenuRaisedOuter | MenuRaisedInner;
constexpr int kMenuEdgeEtched = MenuSunkenOuter | MenuRaisedInner;

QColor menuSystemColour(int index)
{
    // A VB system colour number is the index with the high bit set, so index 20 becomes
    // 0x80000014.
    return vb::colorFromVb(0x80000000LL | index);
}

// Draws one border ring and returns the rectangle inside it.
QRect menuEdgeRing(QPainter &p, QRect r, const QColor &topLeft, const QColor &bottomRight, bool allSides)
{
    // A rectangle with no area is returned undrawn; separators rely on this, see the return below.
    if (r.width() <= 0 || r.height() <= 0)
        return r;
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (allSides)
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (allSides)
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    // Without sides only the top and bottom rows are used up. A separator is 2 pixels high, so its
    // first ring leaves height 0 and a second ring draws nothing: kMenuEdgeRaised shows only its
    // outer ring there.
    return allSides ? r.adjusted(1, 1, -1, -1) : r.adjusted(0, 1, 0, -1);
}

// The 3D colours: button highlight 20, 3D light 22, button shadow 16, 3D dark shadow 21.
void drawMenuEdge(QPainter &p, QRect r, int parts, bool allSides)
{
    // The outer ring shrinks r for the inner one. With no outer part, as for MenuRaisedInner
    // alone, the inner ring takes the full rectangle.
    if (parts & MenuRaisedOuter)
        r = menuEdgeRing(p, r, menuSystemColour(22), menuSystemColour(21), allSides);
    else if (parts & MenuSunkenOuter)
        r = menuEdgeRing(p, r, menuSystemColour(16), menuSystemColour(20), allSides);
    if (parts & MenuRaisedInner)
        menuEdgeRing(p, r, menuSystemColour(20), menuSystemColour(16), allSides);
    else if (parts & MenuSunkenInner)
        menuEdgeRing(p, r, menuSystemColour(21), menuSystemColour(22), allSides);
}

// A separator's left end in item pixels and its MenuEdgePart mask.
struct MenuStyleRow {
    int left;
    int edge;
};

MenuStyleRow separatorLook(int style)
{
    switch (style) {
    case 1: case 2: case 19: return {10, kMenuEdgeRaised};
    case 7: case 10: case 11: case 14: case 15: case 18: case 20: case 21: case 22: return {8, kMenuEdgeRaised};
    case 13: return {21, kMenuEdgeRaised};
    // Styles not listed start the line at 25, the same x at which DrawItem starts the captions.
    default: return {25, MenuSunkenOuter};
    }
}

// The check box's left and right (-1: unchanged) and the glyph colour.
struct CheckLook {
    int left;
    int right;
    QColor glyph;
};

CheckLook checkLook(int style)
{
    switch (style) {
    case 0: case 3: case 4: case 5: case 6: case 9: return {3, 16, QColor(214, 198, 3)};
    case 1: return {9, 21, QColor(241, 197, 20)};
    case 2: case 18: case 21: return {9, 21, QColor(17, 70, 149)};
    case 20: return {9, 21, QColor(160, 5, 5)};
    case 7: case 10: case 11: case 15: case 22: return {9, 21, Qt::black};
    case 8: case 12: return {5, 17, QColor(201, 232, 142)};
    case 13: return {2, 15, Qt::black};
    case 14: case 19: return {13, 23, Qt::black};
    // With -1 DrawItem keeps the square box it derives from the item's height.
    default: return {-1, -1, Qt::black};
    }
}

// The highlight frame's left, its edge and whether it moves up by one pixel.
struct FrameLook {
    // Replaces only the left edge of the frame; the right edge still follows the item's width.
    int left;
    int edge;
    bool up;
};

FrameLook highlightLook(int style)
{
    switch (style) {
    case 1: case 2: case 7: case 10: case 11: case 15: case 21: case 22: return {8, kMenuEdgeEtched, true};
    case 14: case 19: return {10, kMenuEdgeEtched, true};
    case 18: case 20: return {6, kMenuEdgeEtched, true};
    case 3: case 4: case 5: case 6: case 8: case 24: case 25: case 26: return {22, MenuSunkenOuter, true};
    case 12: case 13: case 16: case 17: return {21, MenuRaisedInner, true};
    default: return {22, kMenuEdgeEtched, false};
    }
}

// The check glyph: a tick centred in the box.
void drawMenuCheck(QPainter &p, const QRect &box, const QColor &colour)
{
    const int cx = box.left() + box.width() / 2;
    const int cy = box.top() + box.height() / 2;
    // A quarter of the shorter side, but at least 2. A 14 by 14 box gives 3, so the tick runs from
    // (cx - 4, cy - 1) down to (cx - 1, cy + 2) and up to (cx + 4, cy - 4).
    const int s = qMax(2, qMin(box.width(), box.height()) / 4);
    QPen pen(colour);
    pen.setWidth(2);
    p.setPen(pen);
    p.drawPolyline(QPolygon({QPoint(cx - s - 1, cy - 1), QPoint(cx - 1, cy + s - 1), QPoint(cx + s + 1, cy - s - 1)}));
}

QString menuActionText(const QAction *action)
{
    QString text = action->text();
    // A tab already in the text means it brings its own shortcut, so none is added. MeasureItem
    // compares this form with the style option's text, so both must be built alike.
    if (!text.contains(QLatin1Char('\t')) && !action->shortcut().isEmpty())
        text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
    return text;
}

// The upper-case character after the first "&", or null when "&" is missing or last.
QChar menuAccelerator(const QString &text)
{
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= text.size())
        return {};
    // Upper case here and in the callers makes the comparison ignore case: "Save &as" gives A.
    return text.at(amp + 1).toUpper();
}

} // namespace

// The look of the items of a prepared popup: sizes and drawing come from the bar.
class cMenuBarItemStyle : public QProxyStyle
{
public:
    explicit cMenuBarItemStyle(cMenuBar *bar) : m_bar(bar) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_MenuItem) {
            // An option of another type falls through to the base style.
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option))
                return m_bar->MeasureItem(*item, widget);
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuItem) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                m_bar->DrawItem(*painter, *item, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // Not owned: the bar creates this style and holds it in m_itemStyle.
    cMenuBar *m_bar;
};

// The item font starts as the application's and becomes the painter's menu font at attach.
cMenuBar::cMenuBar(QObject *parent) : QObject(parent) {}

cMenuBar::~cMenuBar()
{
    // QWidget::setStyle takes no ownership, so popups must get their former style back before the
    // bar's item style is destroyed.
    Detach();
}

// Moves the bar to another window; a null window only detaches it. Painting is suspended while the
// hooks are exchanged, and the window's earlier updatesEnabled state is put back rather than
// forced on.
void cMenuBar::Attach(QWidget *hWnd, qint16 menuStyle)
{
    m_menuStyle = menuStyle;
    const bool wasUpdating = hWnd && hWnd->updatesEnabled();
    if (hWnd)
        hWnd->setUpdatesEnabled(false);
    // Must run before m_window is overwritten, because unhooking needs the old window.
    Detach();
    m_window = hWnd;
    if (hWnd) {
        m_toolbar = std::make_unique<cToolbarMenu>();
        m_toolbar->AttachOwner(hWnd, this);
        MSubclass::AttachMessage(this, hWnd, QEvent::MouseButtonPress);
        MSubclass::AttachMessage(this, hWnd, QEvent::MouseMove);
        m_attached = true;
        hWnd->setUpdatesEnabled(wasUpdating);
    }
}

void cMenuBar::Detach()
{
    if (m_attached && m_window) {
        MSubclass::DetachMessage(this, m_window, QEvent::MouseButtonPress);
        MSubclass::DetachMessage(this, m_window, QEvent::MouseMove);
    }
    // Cleared so that a second Detach, such as the destructor's, does not unhook again.
    m_attached = false;
    if (m_toolbar) {
        m_toolbar->DetachOwner();
        m_toolbar.reset();
    }
    // This class uses interval 0 for an idle hover timer and 50 while it polls.
    if (m_hoverTimer)
        m_hoverTimer->setInterval(0);
    RestoreMenuItems();
    m_window = nullptr;
}

void cMenuBar::SetMenuColours(qint32 active, qint32 activeOver, qint32 inactive, qint32 background)
{
    // Render uses entry 0 for idle titles and entry 1 for hot or pressed ones; DrawItem uses entry
    // 0 for captions and shortcuts. No repaint is requested, so new colours show at the next
    // painting.
    m_colours[0] = active;
    m_colours[1] = activeOver;
    m_colours[2] = inactive;
    m_colours[3] = background;
}

void cMenuBar::Render(QPainter &hDC, const QFont &font, qint32 lLeft, qint32 lTop, qint32 lWidth, qint32 lHeight,
                      qint32 lOffsetY)
{
    if (!m_menu)
        return;
    m_surface.setWidth(lWidth);
    m_surface.setHeight(lHeight);
    // Emptied before the return below, so a menu without actions leaves no old titles to hit.
    m_itemCount = 0;
    m_rects.clear();
    m_popups.clear();
    const QList<QAction *> actions = m_menu->actions();
    QImage *surface = m_surface.hDC();
    if (actions.isEmpty() || !surface)
        return;

    QPainter sp(surface);
    // Source mode replaces whatever the last Render or DrawItem left in the shared surface.
    sp.setCompositionMode(QPainter::CompositionMode_Source);
    // When the target is an image, its pixels under the bar are copied in first, so the titles
    // appear over the picture already painted there.
    if (const auto *source = dynamic_cast<const QImage *>(hDC.device()))
        sp.drawImage(0, 0, *source, lLeft, lTop, lWidth, lHeight);
    else
        sp.fillRect(0, 0, lWidth, lHeight, Qt::transparent);
    sp.setCompositionMode(QPainter::CompositionMode_SourceOver);
    sp.setFont(font);
    const QFontMetrics fm(font);
    const QPalette palette = QGuiApplication::palette();
    constexpr int flags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;
    qint32 x = 8;
    for (QAction *action : actions) {
        if (!action->menu())
            continue; // commands on the bar are neither drawn nor counted
        const QString text = action->text().left(127);
        QRect textRect = fm.boundingRect(QRect(0, 0, 0, lHeight + 1), flags, text);
        textRect.moveTo(x, 2);
        const QRect itemRect = textRect.adjusted(-4, -2, 4, 3);
        // Counted before use, which makes the first title number 1 and keeps 0 free for "no
        // title".
        ++m_itemCount;
        QRect drawAt = textRect;
        // Tested before the hot case, so a title that is both is drawn as pressed.
        if (m_itemCount == m_pressed) {
            sp.setPen(vb::colorFromVb(m_colours[1]));
            qDrawShadePanel(&sp, itemRect, palette, false, 1);
            // The caption moves by a pixel only while the pointer is still on the pressed title.
            if (m_pressed == m_hot)
                drawAt.translate(1, 1);
        } else if (m_itemCount == m_hot) {
            qDrawShadePanel(&sp, itemRect, palette, false, 2);
            sp.setPen(vb::colorFromVb(m_colours[1]));
        } else {
            sp.setPen(vb::colorFromVb(m_colours[0]));
        }
        sp.drawText(drawAt, flags, text);
        // Recorded with lOffsetY rather than lTop. HitIndexAtPoint compares these with the client
        // position less m_captionHeight, so lOffsetY must be measured from that line.
        m_rects.append(itemRect.translated(lLeft, lOffsetY));
        // Grows in step with m_rects, so one title index serves both lists.
        m_popups.append(action->menu());
        // A 30-pixel title at x = 8 puts the next text at 49. With 4 pixels of padding on either
        // side their frames cover 4 to 41 and 45 onwards, which leaves a gap of 3.
        x += textRect.width() + 11;
    }
    sp.end();
    // The surface only grows and may be larger than the bar, so the source rectangle is given
    // explicitly.
    hDC.drawImage(lLeft, lTop, *surface, 0, 0, lWidth, lHeight);
}

// Attach registers only for presses and moves, which is why the event can be cast to a mouse event
// unchecked. A handler for any other event type must test iMsg before the cast.
qint32 cMenuBar::WindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event)
{
    Q_UNUSED(hWnd)
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    if (iMsg == QEvent::MouseMove) {
        trackHoverAt(at);
    } else if (iMsg == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // A press beside the titles gives 0, which also clears an earlier pressed title.
        const qint32 pressed = m_itemCount > 0 ? HitIndexAtPoint(at) : 0;
        if (pressed != m_pressed) {
            m_pressed = pressed;
            repaintFrame();
        }
        if (m_pressed > 0) {
            // Polling stops before the menu loop because trackHoverAt would clear m_pressed as
            // soon as it saw the left button up.
            if (m_hoverTimer)
                m_hoverTimer->setInterval(0);
            runMenuLoop(m_pressed);
        }
    }
    return 0;
}

void cMenuBar::repaintFrame()
{
    if (m_window)
        m_window->update();
}

void cMenuBar::runMenuLoop(qint32 index)
{
    if (m_toolbar)
        m_toolbar->TrackMenus(index);
    // Popups are prepared for one run of the loop only; their styles and the action marks go back
    // as soon as TrackMenus returns.
    RestoreMenuItems();
}

// Called by the timer. Once the pointer has left the window no move event arrives, so only polling
// can clear the hot title.
void cMenuBar::TrackHover()
{
    trackHoverAt(QCursor::pos());
}

// Updates the hot title from a screen position and decides whether polling goes on. Move events
// and the timer both end up here, and a repaint is requested only when something changed.
void cMenuBar::trackHoverAt(QPoint screenPoint)
{
    const qint32 hot = m_itemCount > 0 ? HitIndexAtPoint(screenPoint) : 0;
    if (hot != m_hot) {
        m_hot = hot;
        repaintFrame();
    }
    if (!m_hoverTimer) {
        m_hoverTimer = std::make_unique<CTimer>();
        QObject::connect(m_hoverTimer.get(), &CTimer::ThatTime, this, [this] { TrackHover(); });
    }
    // With no title hot and none pressed there is nothing left to watch; the next mouse move
    // starts the timer again.
    if (m_hot <= 0 && m_pressed == 0) {
        m_hoverTimer->setInterval(0);
        return;
    }
    // Releases are not hooked, so the end of a press is found by reading the button state.
    if (m_pressed > 0 && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        m_pressed = 0;
        repaintFrame();
    }
    m_hoverTimer->setInterval(50);
}

// Runs the menu whose title has the given accelerator. The call returns after the menu loop has
// ended, and tells whether a title matched.
bool cMenuBar::OpenMenuByAccelerator(qint32 vKey)
{
    if (!m_menu)
        return false;
    const QChar key = QChar(char16_t(vKey)).toUpper();
    bool opened = false;
    const QList<QAction *> actions = m_menu->actions();
    for (qsizetype p = 0; p < actions.size(); ++p) {
        // The search goes on after a match, so titles that share a letter are run one after the
        // other.
        if (menuAccelerator(actions.at(p)->text()) != key)
            continue;
        const qint32 index = qint32(p) + 1;
        SetPressedIndex(index, true);
        // Stopped for the same reason as in WindowProc: no mouse button is held here, so a poll
        // would clear the pressed title.
        if (m_hoverTimer)
            m_hoverTimer->setInterval(0);
        runMenuLoop(index);
        opened = true;
    }
    return opened;
}

QRect cMenuBar::itemRect(qint32 index) const
{
    // An index out of range gives a null rectangle, which contains no point.
    return index >= 1 && index <= m_rects.size() ? m_rects.at(index - 1) : QRect();
}

QRect cMenuBar::GetItemScreenRect(qint32 index) const
{
    if (index < 1 || index > m_itemCount || !m_window)
        return {};
    const QPoint window = m_window->mapToGlobal(QPoint(0, 0));
    // With the window's client corner at (100, 200) and a caption height of 20, a title recorded
    // at (4, 0) comes out at (103, 223).
    return itemRect(index).translated(window.x() - 1, m_captionHeight + window.y() + 3);
}

qint32 cMenuBar::HitIndexAtCursor() const
{
    return m_itemCount > 0 ? HitIndexAtPoint(QCursor::pos()) : 0;
}

qint32 cMenuBar::HitIndexAtPoint(QPoint screenPoint) const
{
    if (!m_window)
        return 0;
    // Client coordinates: the band below the caption picture's top part, as the titles were recorded.
    const QPoint client = m_window->mapFromGlobal(screenPoint) - QPoint(0, m_captionHeight);
    // Rectangles are searched in the order of the titles, and the position is returned plus 1 so
    // that 0 can mean a miss.
    for (qint32 i = 0; i < m_rects.size(); ++i) {
        if (m_rects.at(i).contains(client))
            return i + 1;
    }
    return 0;
}

QMenu *cMenuBar::PopupHandle(qint32 index) const
{
    return index >= 1 && index <= m_popups.size() ? m_popups.at(index - 1).data() : nullptr;
}

void cMenuBar::SetPressedIndex(qint32 index, bool on)
{
    // Switching off counts only for the title that is pressed now, so a late "off" for title 1
    // cannot clear title 2. The value -1 matches no title in Render.
    if (on || index == m_pressed) {
        m_pressed = on ? index : -1;
        repaintFrame();
    }
}

void cMenuBar::SetHotIndex(qint32 index)
{
    m_hot = index;
    repaintFrame();
}

qint32 cMenuBar::slotOf(const QAction *action)
{
    // An action without the mark has an invalid property, which converts to 0, the number for "no
    // slot".
    return action ? action->property(kMenuSlotProperty).toInt() : 0;
}

qint32 cMenuBar::AddItemSlot(QMenu *popup, qint32 position, QAction *action)
{
    m_slots.emplace_back();
    // Saved before PrepareOwnerDrawPopup overwrites the mark. If there was none, the invalid value
    // makes RestoreMenuItems remove the property again.
    m_slots.back().previousSlot = action ? action->property(kMenuSlotProperty) : QVariant();
    // The size after appending is the 1-based number of the new slot.
    const auto slot = qint32(m_slots.size());
    StoreItemSlot(slot, popup, position, action);
    return slot;
}

qint32 cMenuBar::FindItemSlot(const QMenu *popup, qint32 position) const
{
    // Fallback for actions whose mark does not lead to a slot of this popup.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].popup == popup && m_slots[i].position == position)
            return qint32(i) + 1;
    }
    return 0;
}

void cMenuBar::StoreItemSlot(qint32 slot, QMenu *popup, qint32 position, QAction *action)
{
    if (slot < 1 || slot > qint32(m_slots.size()))
        return;
    ItemSlot &s = m_slots[size_t(slot - 1)];
    s.popup = popup;
    s.position = position;
    s.action = action;
    s.separator = action && action->isSeparator();
    // Cut at 127 characters, as MeasureItem cuts the style's text before comparing.
    const QString text = action ? menuActionText(action).left(127) : QString();
    // "&Open\tCtrl+O" is split into the caption "&Open", with accelerator O, and the shortcut
    // "Ctrl+O".
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    s.caption = tab < 0 ? text : text.left(tab);
    s.shortcut = tab < 0 ? QString() : text.mid(tab + 1);
    const QChar accelerator = menuAccelerator(s.caption);
    if (!accelerator.isNull())
        s.accelerator = accelerator;
}

// Hands a popup's items to the bar for measuring and drawing. It may be called again for the same
// popup: the style and filter are then left alone and only the slots are refreshed.
void cMenuBar::PrepareOwnerDrawPopup(QMenu *popup)
{
    if (!popup)
        return;
    bool seen = false;
    for (const Prepared &p : std::as_const(m_prepared)) {
        if (p.popup == popup)
            seen = true;
    }
    if (!seen) {
        if (!m_itemStyle)
            m_itemStyle = std::make_unique<cMenuBarItemStyle>(this);
        // Only a style set on the popup itself is remembered. Otherwise null is stored, since
        // setStyle(nullptr) returns a widget to the style it inherits. This must be read before
        // the next line replaces it.
        m_prepared.append({popup, popup->testAttribute(Qt::WA_SetStyle) ? popup->style() : nullptr});
        popup->setStyle(m_itemStyle.get());
        // The filter is what brings key presses in the popup to eventFilter.
        popup->installEventFilter(this);
    }
    const QList<QAction *> actions = popup->actions();
    for (qsizetype p = 0; p < actions.size(); ++p) {
        QAction *action = actions.at(p);
        qint32 slot = 0;
        if (seen) {
            slot = slotOf(action);
            // The mark is used only if it names an existing slot of this same popup; otherwise the
            // slot is looked up by position.
            if (slot <= 0 || slot > qint32(m_slots.size()) || m_slots[size_t(slot - 1)].popup != popup)
                slot = FindItemSlot(popup, qint32(p));
            if (slot > 0)
                StoreItemSlot(slot, popup, qint32(p), action);
            else
                slot = AddItemSlot(popup, qint32(p), action); // an item added while the loop ran
        } else {
            slot = AddItemSlot(popup, qint32(p), action);
        }
        action->setProperty(kMenuSlotProperty, slot);
    }
    // Comes last because the column widths depend on every item of the popup.
    measureSlots(popup);
}

void cMenuBar::measureSlots(QMenu *popup)
{
    const QFontMetrics fm(m_font);
    constexpr int flags = Qt::TextShowMnemonic | Qt::TextSingleLine;
    qint32 widestCaption = 0;
    qint32 widestShortcut = 0;
    for (const ItemSlot &s : m_slots) {
        if (s.popup != popup)
            continue;
        const QRect caption = fm.boundingRect(QRect(), flags, s.caption);
        // The widest caption sets the column for the whole popup, which lines the shortcuts up
        // below each other.
        widestCaption = qMax(widestCaption, caption.width() + 1);
        m_textHeight = caption.height();
        if (!s.shortcut.isEmpty()) {
            const QRect shortcut = fm.boundingRect(QRect(), flags, s.shortcut);
            widestShortcut = qMax(widestShortcut, shortcut.width() + 1);
            m_textHeight = shortcut.height();
        }
    }
    // Needs a second pass, since the maximum is known only after all items have been measured.
    for (ItemSlot &s : m_slots) {
        if (s.popup == popup) {
            s.captionWidth = widestCaption;
            s.shortcutWidth = widestShortcut;
        }
    }
}

// Undoes PrepareOwnerDrawPopup for all popups. Both lists end up empty, so calling it again
// changes nothing.
void cMenuBar::RestoreMenuItems()
{
    for (const ItemSlot &s : m_slots) {
        if (s.action)
            s.action->setProperty(kMenuSlotProperty, s.previousSlot);
    }
    for (const Prepared &p : std::as_const(m_prepared)) {
        if (!p.popup)
            continue;
        p.popup->removeEventFilter(this);
        // A null previous style lets the popup inherit its style again.
        p.popup->setStyle(p.previousStyle);
    }
    m_slots.clear();
    m_prepared.clear();
}

// The style option carries no action, so the slot is found by popup, kind and text. Items with
// equal text may match each other's slot without effect, because the widths are the same
// throughout a popup.
QSize cMenuBar::MeasureItem(const QStyleOptionMenuItem &item, const QWidget *popup) const
{
    const bool separator = item.menuItemType == QStyleOptionMenuItem::Separator;
    for (const ItemSlot &s : m_slots) {
        if (s.popup != popup || s.separator != separator)
            continue;
        const QString text = s.shortcut.isEmpty() ? s.caption : s.caption + QLatin1Char('\t') + s.shortcut;
        if (!separator && text != item.text.left(127))
            continue;
        // A caption column of 80 and a shortcut column of 40 give 80 + 30 + 48 = 158. DrawItem
        // starts the caption at 25 and the shortcut at 113, so 5 pixels stay free on the right.
        const qint32 width = s.captionWidth + 30 + (s.shortcutWidth > 0 ? s.shortcutWidth + 8 : 0);
        return {width, separator ? 6 : m_textHeight + 8};
    }
    // An item the bar has not seen: the same rule on its own text.
    const QFontMetrics fm(m_font);
    const QRect text = fm.boundingRect(QRect(), Qt::TextShowMnemonic | Qt::TextSingleLine, item.text);
    // The added 1 matches the extra pixel measureSlots gives each width.
    return {text.width() + 1 + 30, separator ? 6 : text.height() + 8};
}

qint32 cMenuBar::MenuCharLookup(const QMenu *popup, QChar character) const
{
    const QChar wanted = character.toUpper();
    for (const ItemSlot &s : m_slots) {
        // The first matching slot wins. The flag keeps a match at position 0 above zero.
        if (s.popup == popup && !s.accelerator.isNull() && s.accelerator == wanted)
            return s.position | kMenuExecuteFlag;
    }
    return 0;
}

bool cMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    // A letter typed in a prepared popup executes the first item with that accelerator.
    if (event->type() == QEvent::KeyPress) {
        auto *menu = qobject_cast<QMenu *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys pressed with Ctrl or Alt are left to the menu.
        if (menu && !key->text().isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const qint32 found = MenuCharLookup(menu, key->text().at(0));
            const QList<QAction *> actions = menu->actions();
            const qint32 position = found & 0xFFFF;
            // The position comes from the stored slots, so it is checked against the actions the
            // menu has now.
            if (found > 0 && position < actions.size()) {
                menu->setActiveAction(actions.at(position));
                // Return makes the menu carry out its active action. The event passes through this
                // filter too, but its text is empty, so it is not looked up again.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &enter);
                // Consumed, so the menu does not act on the letter a second time.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void cMenuBar::drawMenuText(QPainter &p, const QRect &r, const QString &text, const QColor &colour,
                            bool disabled) const
{
    constexpr int flags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignVCenter;
    if (!disabled) {
        p.setPen(colour);
        p.drawText(r, flags, text);
        return;
    }
    // Disabled text ignores the colour argument. A highlight copy goes down first and a shadow
    // copy over it, one pixel further left, which looks engraved. The text is centred vertically,
    // so moving only the top by 2 lowers it by about 1.
    p.setPen(menuSystemColour(20));
    p.drawText(r.adjusted(2, 2, 0, 0), flags, text);
    p.setPen(menuSystemColour(16));
    p.drawText(r.adjusted(1, 1, 0, 0), flags, text);
}

// Draws one item at the origin of the shared surface and copies the finished picture into the
// popup, so all rectangles below are relative to the item.
qint32 cMenuBar::DrawItem(QPainter &hDC, const QStyleOptionMenuItem &item, const QWidget *popup)
{
    const auto *menu = qobject_cast<const QMenu *>(popup);
    const int w = item.rect.width();
    const int h = item.rect.height();
    if (w <= 0 || h <= 0)
        return 0;
    m_surface.setWidth(w);
    m_surface.setHeight(h);
    QImage *surface = m_surface.hDC();
    if (!surface)
        return 0;
    const QRect R(0, 0, w, h);
    QPainter p(surface);
    p.setFont(m_font);

    // The background: the menu style's tile, or the plain menu colour where the style has none.
    const QImage tile = QvSkin::bitmap(m_menuStyle == 0 ? 100 : int(m_menuStyle));
    if (tile.isNull())
        p.fillRect(surface->rect(), QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
    else
        p.fillRect(surface->rect(), QBrush(tile));

    // The item's centre is used to find its action, as the style option does not name it.
    const QAction *action = menu ? menu->actionAt(item.rect.center()) : nullptr;
    const qint32 slot = slotOf(action);
    // A mark outside the table gives null, and the item is then drawn without text.
    const ItemSlot *s = slot >= 1 && slot <= qint32(m_slots.size()) ? &m_slots[size_t(slot - 1)] : nullptr;

    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        // A 6-pixel item puts the line on rows 2 and 3. The left inset of the next step is
        // replaced by setLeft, so only the 2 pixels on the right remain of it.
        QRect line(R.left(), R.top() + (h - 2) / 2, w, 2);
        line.adjust(2, 0, -2, 0);
        const MenuStyleRow look = separatorLook(m_menuStyle);
        line.setLeft(look.left);
        drawMenuEdge(p, line, look.edge, false);
        // The second line lies one row higher and covers the first one's top row. In a 6-pixel
        // item row 1 ends up light and rows 2 and 3 dark.
        if (m_menuStyle == 13)
            drawMenuEdge(p, line.translated(0, -1), look.edge, false);
    } else {
        const bool disabled = !(item.state & QStyle::State_Enabled);
        const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
        const bool highlighted = item.state & QStyle::State_Selected;
        if (checked) {
            // In a 21-pixel item the box covers rows 3 to 16, which is 14 high, and setWidth makes
            // it square from x = 4.
            QRect box = R.adjusted(0, -1, 0, 0).adjusted(4, 4, -4, -4);
            box.setWidth(box.height());
            const CheckLook look = checkLook(m_menuStyle);
            if (look.left >= 0) {
                box.setLeft(look.left);
                box.setRight(look.right);
            }
            if (disabled) {
                drawMenuCheck(p, box.translated(2, 2), menuSystemColour(20));
                drawMenuCheck(p, box.translated(1, 1), menuSystemColour(16));
            } else {
                // A dark copy above and a light one below give the tick relief; the glyph comes
                // last so that it stays on top.
                drawMenuCheck(p, box.translated(0, -1), menuSystemColour(21));
                drawMenuCheck(p, box.translated(0, 1), menuSystemColour(20));
                drawMenuCheck(p, box, look.glyph);
            }
        }
        if (s) {
            const QColor ink = vb::colorFromVb(m_colours[0]);
            const QRect text = R.adjusted(25, 0, 0, 0);
            // The white copy is drawn first and the ink copy one pixel higher, which leaves a
            // light edge under the letters. For a disabled item drawMenuText ignores both colours.
            drawMenuText(p, text, s->caption, Qt::white, disabled);
            // Starts 8 pixels after the popup's widest caption, not after this item's own.
            if (!s->shortcut.isEmpty())
                drawMenuText(p, R.adjusted(25 + s->captionWidth + 8, 0, 0, 0), s->shortcut, ink, disabled);
            drawMenuText(p, text.translated(0, -1), s->caption, ink, disabled);
        }
        // A disabled item gets no frame even while it is selected.
        if (highlighted && !disabled) {
            const FrameLook look = highlightLook(m_menuStyle);
            QRect frame = R.adjusted(1, 1, -1, -1);
            if (look.up)
                frame.translate(0, -1);
            // Moves only the left edge and comes after the shift, so the right edge stays one
            // pixel inside the item.
            frame.setLeft(look.left);
            drawMenuEdge(p, frame, look.edge, true);
        }
    }
    // Painting on the surface must end before it is read as an image.
    p.end();
    // R limits the copy to this item, because the surface may be larger.
    hDC.drawImage(item.rect.topLeft(), *surface, R);
    return 0;
}
