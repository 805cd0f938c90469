#pragma once

#include <QString>

#include <functional>
#include <memory>

class QColor;
class QEvent;
class QLabel;
class QRect;
class QWidget;

namespace PublicFunction_Bas {

// Asks for one line of text in the shared input box; the trimmed answer, or the empty text when the
// user cancelled or closed the box.
QString InputText(const QString &prompt, const QString &title, const QString &defaultText);
// Places the window above all windows that are not top-most themselves.
void SetTopMost(QWidget *window);
// Makes the window translucent: 0 applied, 1 alpha outside 0..255 (nothing done), 2 a failure.
qint16 SetWindowAlpha(QWidget *window, qint32 alpha);
// The display name of a user-log type code; the empty text for an unknown code.
QString GetLogActionName(qint32 logType);

} // namespace PublicFunction_Bas

// Centres a top-level window on the screen it is on (or the primary screen).
void centreOnScreen(QWidget *window);
// Centres a window on the window of its owner (its parent widget) when that is shown, else on the
// screen.
void centreOnOwner(QWidget *window);
// A see-through label child of the window, named and placed in twips as a designed window gives it.
QLabel *twipsLabel(QWidget *parent, const char *name, const QString &text, const QRect &twips);
// Keeps the window's one control over its inner area, now and after every resize: placed at
// (offset, offset) and as large as the inner area plus `grow`, both in twips. A negative offset with
// twice its size as growth puts the control's own border outside the window.
void keepFilling(QWidget *window, QWidget *control, int offsetTwips = 0, int growTwips = 0);
// Fills the widget's background with the colour.
void setBackColor(QWidget *widget, const QColor &colour);
// Shows the window modally and returns once it is hidden or gone (a dialog through its exec).
void execModal(QWidget *window);
// The same for a window made for this one showing, which is deleted afterwards unless it has gone.
void execModalOnce(std::unique_ptr<QWidget> window);
// A start page's activation, called from its event(): the page's own window activation and, in the
// main window's workspace, the activation of its sub-window both run `activate`.
void followActivation(QWidget *page, QEvent *event, const std::function<void()> &activate);
// Closes the window as its close box does; a window of the main window's workspace goes with its
// tab. False when the window refused (its user kept unsaved changes) and stays open.
bool closeWindowWithTab(QWidget *window);
// Puts the mouse pointer back to the default, whoever set another on the way.
void ResetMousePointer();
// Shows the hourglass pointer while it lives.
class WaitPointer
{
public:
    WaitPointer();
    ~WaitPointer();
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};
