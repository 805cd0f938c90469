#pragma once

#include "controls/QvForm_global.h"

#include <QEvent>
#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QPainter;
class QWidget;

// Hit-test codes of a skinned window's frame.
enum NCHitCode : qint32 {
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTSYSMENU = 3,
    HTMENU = 5,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

// Window commands a caption button asks for.
enum NCSysCommand : qint32 {
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};

// The events that carry a skinned window's frame messages. Those with a Qt counterpart are that
// event; the others are events of our own, sent to the window by the frame layer and the menu loop.
namespace NCMessage {
inline constexpr QEvent::Type WM_NCCALCSIZE = QEvent::Type(QEvent::User + 0x2201);    // margins wanted again
inline constexpr QEvent::Type WM_NCPAINT = QEvent::Paint;                             // after the window's own
inline constexpr QEvent::Type WM_NCACTIVATE = QEvent::ActivationChange;
inline constexpr QEvent::Type WM_ACTIVATEAPP = QEvent::Type(QEvent::User + 0x2202);   // NCAppStateEvent
inline constexpr QEvent::Type WM_NCHITTEST = QEvent::MouseMove;
inline constexpr QEvent::Type WM_NCLBUTTONDOWN = QEvent::MouseButtonPress;
inline constexpr QEvent::Type WM_NCLBUTTONUP = QEvent::MouseButtonRelease;
inline constexpr QEvent::Type WM_NCLBUTTONDBLCLK = QEvent::MouseButtonDblClick;
inline constexpr QEvent::Type WM_SETTEXT = QEvent::WindowTitleChange;
inline constexpr QEvent::Type WM_STYLECHANGED = QEvent::WindowStateChange;
inline constexpr QEvent::Type WM_INITMENUPOPUP = QEvent::Type(QEvent::User + 0x2203); // NCMenuEvent
inline constexpr QEvent::Type WM_ENTERMENULOOP = QEvent::Type(QEvent::User + 0x2204);
inline constexpr QEvent::Type WM_EXITMENULOOP = QEvent::Type(QEvent::User + 0x2205);
inline constexpr QEvent::Type WM_MENUSELECT = QEvent::Type(QEvent::User + 0x2206);    // NCMenuEvent
inline constexpr QEvent::Type WM_CANCELMODE = QEvent::Type(QEvent::User + 0x2207);
inline constexpr QEvent::Type WM_SIZE = QEvent::Resize;                               // MDI children only
} // namespace NCMessage

// A popup menu about to open, or the item highlighted in one.
class QVFORM_EXPORT NCMenuEvent : public QEvent
{
public:
    NCMenuEvent(QEvent::Type type, QMenu *menu, QAction *item = nullptr) : QEvent(type), m_menu(menu), m_item(item) {}
    QMenu *menu() const { return m_menu; }
    QAction *item() const { return m_item; }

private:
    QMenu *m_menu;
    QAction *m_item;
};

// The application became active or inactive.
class QVFORM_EXPORT NCAppStateEvent : public QEvent
{
public:
    explicit NCAppStateEvent(bool active) : QEvent(NCMessage::WM_ACTIVATEAPP), m_active(active) {}
    bool active() const { return m_active; }

private:
    bool m_active;
};

// A painter of a skinned window's non-client area (the margins around its client area), called by
// cNCCalcSize. Coordinates are window coordinates in pixels; the rectangle arguments are the
// window's rectangle at the origin (lLeft = lTop = 0, lRight = width, lBottom = height). hDC paints
// the window's non-client surface. The members do nothing by default.
class QVFORM_EXPORT INCAreaModifier
{
public:
    INCAreaModifier();
    virtual ~INCAreaModifier();
    INCAreaModifier(const INCAreaModifier &) = delete;
    INCAreaModifier &operator=(const INCAreaModifier &) = delete;

    virtual QWidget *hWnd() const { return nullptr; }
    virtual void GetTopMarginHeight(qint32 &cy) { Q_UNUSED(cy) }
    virtual void GetLeftMarginWidth(qint32 &cx) { Q_UNUSED(cx) }
    virtual void GetRightMarginWidth(qint32 &cx) { Q_UNUSED(cx) }
    virtual void GetBottomMarginHeight(qint32 &cy) { Q_UNUSED(cy) }
    virtual void NCPaint(QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight, qint32 lBottom)
    {
        Q_UNUSED(hDC) Q_UNUSED(lLeft) Q_UNUSED(lTop) Q_UNUSED(lRight) Q_UNUSED(lBottom)
    }
    virtual void HitTest(qint32 x, qint32 y, qint32 &eHitTest) { Q_UNUSED(x) Q_UNUSED(y) Q_UNUSED(eHitTest) }
    virtual void NCMouseDown(qint32 x, qint32 y, bool &bHandled, QPainter &hDC, qint32 lLeft, qint32 lTop,
                             qint32 lRight, qint32 lBottom)
    {
        Q_UNUSED(x) Q_UNUSED(y) Q_UNUSED(bHandled) Q_UNUSED(hDC)
        Q_UNUSED(lLeft) Q_UNUSED(lTop) Q_UNUSED(lRight) Q_UNUSED(lBottom)
    }
    virtual void NCMouseUp(qint32 x, qint32 y, QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight,
                           qint32 lBottom)
    {
        Q_UNUSED(x) Q_UNUSED(y) Q_UNUSED(hDC) Q_UNUSED(lLeft) Q_UNUSED(lTop) Q_UNUSED(lRight) Q_UNUSED(lBottom)
    }
    // wParam: the popup about to open.
    virtual void InitMenuPopup(QMenu *wParam, qint32 lParam) { Q_UNUSED(wParam) Q_UNUSED(lParam) }
    virtual void ExitMenuLoop() {}
    // vKey: the Qt key code (letters and digits are their capital character codes).
    virtual bool AltKeyAccelerator(qint32 vKey)
    {
        Q_UNUSED(vKey)
        return false;
    }

    // A stand-in that lives exactly as long as the painter, so a window can hold a guarded reference.
    QObject *lifeToken() const { return m_token.get(); }

private:
    std::unique_ptr<QObject> m_token;
};
