#include "widgets/WindowHelpers.h"

#include "widgets/Frm_INputC.h"

#include "core/Twips.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// Lives as a child of the control, so it goes with the control (and the window that holds it).
class FillingFilter : public QObject
{
public:
    FillingFilter(QWidget *window, QWidget *control, int offsetTwips, int growTwips)
        : QObject(control), m_window(window), m_control(control), m_offset(offsetTwips), m_grow(growTwips)
    {
        window->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place()
    {
        m_control->setGeometry(tw(m_offset), tw(m_offset), m_window->width() + tw(m_grow),
                               m_window->height() + tw(m_grow));
    }

    QWidget *m_window;
    QWidget *m_control;
    int m_offset;
    int m_grow;
};


// The frame the window system has drawn round a shown top-level window; none before it has.
QMargins frameAround(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// Places the window's frame, taken to be `margins`, with its top left corner at the point: its inner
// area at the point and the margins' top left. move() adds the frame the window system told so far
// (none before it framed the window) to a shown window's place.
void moveFrameTo(QWidget *window, const QPoint &frameTopLeft, const QMargins &margins)
{
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        window->move(frameTopLeft);
        return;
    }
    const QPoint told = window->geometry().topLeft() - window->frameGeometry().topLeft();
    window->move(frameTopLeft + QPoint(margins.left(), margins.top()) - told);
}

} // namespace

namespace PublicFunction_Bas {

QString InputText(const QString &prompt, const QString &title, const QString &defaultText)
{
    // A new window on each use, gone before the answer is returned.
    auto window = std::make_unique<Frm_INputC>();
    window->InitView(prompt, title, defaultText);
    window->exec();
    const QString answer = window->Tag();
    return answer == Frm_INputC::kCancelMark ? QString() : answer;
}

void SetTopMost(QWidget *window)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing the flags hides the window; show it again without taking the focus.
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (visible)
        window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

qint16 SetWindowAlpha(QWidget *window, qint32 alpha)
{
    if (alpha < 0 || alpha > 255)
        return 1;
    if (!window)
        return 2;
    window->window()->setWindowOpacity(alpha / 255.0);
    return 0;
}

QString GetLogActionName(qint32 logType)
{
    static const char *const names[] = {"未知", "修改数据", "删除数据", "增加数据", "进入\\打开", "退出\\关闭", "执行"};
    if (logType < 0 || logType >= qint32(std::size(names)))
        return QString();
    return QString::fromUtf8(names[logType]);
}

} // namespace PublicFunction_Bas

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void centreOnOwner(QWidget *window)
{
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) {
        centreOnScreen(window);
        return;
    }
    // The window system frames the window as it frames its owner. Its own frame is not known before the
    // window system has drawn it, at its first showing: centred by it, the window would open lower then
    // than at every later showing. The owner's frame places it alike every time.
    const QMargins ownerFrame = frameAround(owner);
    const QMargins margins = ownerFrame.isNull() ? frameAround(window) : ownerFrame;
    QRect frame(QPoint(), window->size().grownBy(margins));
    frame.moveTopLeft(owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    // Inside the owner's screen, its top left corner first when the window is larger.
    if (const QScreen *screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())));
        frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height())));
    }
    moveFrameTo(window, frame.topLeft(), margins);
}

QLabel *twipsLabel(QWidget *parent, const char *name, const QString &text, const QRect &twips)
{
    auto *item = new QLabel(text, parent);
    item->setObjectName(QString::fromLatin1(name));
    item->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    item->setAttribute(Qt::WA_TranslucentBackground);
    return item;
}

void keepFilling(QWidget *window, QWidget *control, int offsetTwips, int growTwips)
{
    new FillingFilter(window, control, offsetTwips, growTwips);
}

void setBackColor(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

namespace {

// Ends a local event loop when the watched window hides or goes.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget *window, QEventLoop &loop) : m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop &m_loop;
};

} // namespace

void execModal(QWidget *window)
{
    if (!window)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (window->isVisible())
        loop.exec();
    if (guard)
        guard->setWindowModality(Qt::NonModal);
}

void execModalOnce(std::unique_ptr<QWidget> window)
{
    const QPointer<QWidget> guard(window.release());
    execModal(guard);
    delete guard.data();
}

bool closeWindowWithTab(QWidget *window)
{
    if (!window)
        return true;
    // Closing only the page of a tab would leave its frame behind as an empty tab.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return frame->close();
    return window->close();
}

void ResetMousePointer()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

WaitPointer::WaitPointer()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitPointer::~WaitPointer()
{
    QGuiApplication::restoreOverrideCursor();
}

void followActivation(QWidget *page, QEvent *event, const std::function<void()> &activate)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        activate();
        break;
    case QEvent::ParentChange:
        // In the main window's workspace the page is activated through its sub-window; it is
        // connected once, however often the page moves.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(page->parentWidget());
            frame && !frame->property("followsPageActivation").toBool()) {
            frame->setProperty("followsPageActivation", true);
            QObject::connect(frame, &QMdiSubWindow::aboutToActivate, page, activate);
        }
        break;
    default:
        break;
    }
}
