#include "support/WindowChecks.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace {

QString describe(const QWidget *window)
{
    QString text = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty())
        text += QLatin1Char(' ') + window->objectName();
    if (!window->windowTitle().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(window->windowTitle());
    return text;
}

} // namespace

void dismissWindow(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

void OpenWindowCheck::OnTestEnd(const ::testing::TestInfo &)
{
    // Popups and tool tips close themselves; anything else still shown was left by the test. A
    // balloon tip also closes itself, but only once the pointer leaves its control, so one still up
    // or waiting to show goes here rather than showing up in the next test.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmToolTip")) {
            delete window;
            continue;
        }
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            continue;
        ADD_FAILURE() << "a window was left open: " << describe(window).toStdString();
        dismissWindow(window);
        if (window->isVisible())
            window->hide();
    }
}

UnansweredModalCheck::UnansweredModalCheck()
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &UnansweredModalCheck::check);
    m_timer.start();
}

void UnansweredModalCheck::check()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window || window != m_seen) {
        forget();
        m_seen = window;
        if (window)
            window->installEventFilter(this);
        return;
    }
    // A modal window may stay up while the work it shows runs, longer on a loaded machine; only one
    // that outlasts any such work is taken as waiting for an answer that never comes.
    if (++m_ticks < kTicksBeforeFailure)
        return;
    forget();
    ADD_FAILURE() << "a modal window was left unanswered: " << describe(window).toStdString();
    dismissWindow(window);
}

void UnansweredModalCheck::forget()
{
    if (m_seen)
        m_seen->removeEventFilter(this);
    m_seen = nullptr;
    m_ticks = 0;
}

bool UnansweredModalCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_seen && event->type() == QEvent::Hide)
        forget();
    return false;
}
