#pragma once

#include "controls/ISubclass.h"
#include "controls/QvForm_global.h"
#include "controls/cMenuBar.h"

#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

// Runs the popups of a skinned menu bar: a title's menu opens under the title, Left and Right move
// to the neighbouring titles (wrapping), moving the pointer over another title opens that one, and
// a click on the open title leaves it open. One popup runs at a time; switching closes the open
// one first (WM_CANCELMODE) and opens the next when it has closed.
class QVFORM_EXPORT cToolbarMenu : public QObject, public ISubclass
{
public:
    cToolbarMenu();
    ~cToolbarMenu() override;

    qint32 MsgResponse() const override { return ResponseBefore; }
    void setMsgResponse(qint32 response) override { Q_UNUSED(response) }
    qint32 WindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event) override;

    void AttachOwner(QWidget *window, cMenuBar *bar);
    void DetachOwner();
    // A popup's input seen first by the menu loop; true consumes it.
    bool FilterMessage(QMenu *menu, QEvent *event);
    // Opens title `index` (from 1) and follows the user's moves to other titles; 1 when an item
    // was chosen, else 0. 0 at once while already tracking.
    qint32 TrackMenus(qint32 index);

    qint32 state() const { return m_state; }
    qint32 current() const { return m_current; }

protected:
    bool event(QEvent *event) override;

private:
    void SwitchToMenu(qint32 index);
    qint32 NextIndex(qint32 current, bool backwards) const;
    void watchPopups(QMenu *menu, bool watch);

    QPointer<QWidget> m_window;
    QPointer<cMenuBar> m_bar;
    bool m_tracking = false;
    qint32 m_state = 0;
    qint32 m_current = 0;
    qint32 m_next = -1;
    QPointer<QMenu> m_topPopup;
    bool m_noSubmenu = true;
    bool m_inTopPopup = true;
};
