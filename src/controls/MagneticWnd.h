#pragma once

#include "controls/MagneticGeometry.h"
#include "controls/QvForm_global.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QEvent;
class QWidget;

// Makes top-level windows of the host magnetic: while one of the registered windows is moved or
// sized, its edges snap to the other registered windows and to the screen's work area within
// SnapWidth pixels. A window registered with a parent is glued to it while they touch, and a
// moved parent takes its glued children along.
//
// The window manager moves the windows here, so each move or resize is corrected when Qt
// reports it: the first report of a sequence takes the snapshot of all windows, each report is
// snapped and the window put there, and the sequence ends (glueing checked) on a mouse release
// or 300 ms after the last report. Where the platform does not let a program place its windows
// (Wayland), the windows are registered but nothing snaps or follows.
class QVFORM_EXPORT MagneticWnd : public QObject
{
    Q_OBJECT

public:
    explicit MagneticWnd(QObject *parent = nullptr);
    ~MagneticWnd() override;

    // Handles a message of a watched window: before the window's own handling when bBefore, after
    // it otherwise. Setting bHandled keeps the message from the window.
    void zSubclass_Proc(bool bBefore, bool &bHandled, qint32 &lReturn, QWidget *lng_hWnd, QEvent *uMsg);

    // Registers a top-level window, glued to hWndParent while they touch; false when it is
    // registered already or is no top-level window.
    bool AddWindow(QWidget *hWnd, QWidget *hWndParent = nullptr);
    // Unregisters a window; its children lose their parent. False when it is not registered.
    bool RemoveWindow(QWidget *hWnd);
    // Works out again which windows are glued to their parents.
    void CheckGlueing();

    qint32 SnapWidth() const { return m_snapWidth; }
    void setSnapWidth(qint32 width) { m_snapWidth = width; }

    // Ends the move or resize in progress (the mouse was released or the window stood still).
    void exitSizeMove();

    // Whether hWnd is registered and glued to its parent now.
    bool isGlued(const QWidget *hWnd) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Window
    {
        QPointer<QWidget> hWnd;
        quintptr id = 0;       // the window as registered, kept after it ends
        QPointer<QWidget> parent;
        quintptr parentId = 0; // the parent as registered, 0 for none
        bool glued = false;
        MagneticGeometry::SnapRect placed; // where we last put it, so our own move is not a new one
        bool hasPlaced = false;
    };

    int indexOf(const QObject *hWnd) const;
    void removeAt(int index, bool watching);
    MagneticGeometry::SnapRect workArea(const QWidget *near) const;
    void enterSizeMove(int index);
    void reported(int index);
    void place(int index, const MagneticGeometry::SnapRect &frame);

    qint32 m_snapWidth = 10;
    std::vector<Window> m_windows{Window{}};                       // element 0: the work area's place
    std::vector<MagneticGeometry::SnapRect> m_rects{MagneticGeometry::SnapRect{}}; // element 0: work area
    int m_moving = 0;                                              // window of the sequence, 0 none
    MagneticGeometry::SnapRect m_lastReport;
    QTimer m_standStill;
};
