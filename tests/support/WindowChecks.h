#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

// Checks of the test main that keep tests from disturbing each other through windows. Every test
// program runs all its tests in one process, so a window one test leaves open is still there in
// the next one.

// Fails a test that ends with a top-level window still shown, and closes the window, so the next
// test starts with none.
class OpenWindowCheck : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo &) override;
};

// A modal window that nobody answers would hang the whole run. Tests answer or close the ones they
// expect at once; one that has stayed open across two checks in a row (so open for at least a
// second) fails its test and is closed. A window that is hidden between two checks starts over,
// so a shared window shown again later is not taken for one left open.
class UnansweredModalCheck : public QObject
{
public:
    static constexpr int kTicksBeforeFailure = 30;

    UnansweredModalCheck();

    // One check; the timer runs it every second inside the modal windows' event loops. A modal window
    // still up after kTicksBeforeFailure checks fails the test and is dismissed.
    void check();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void forget();

    QTimer m_timer;
    QPointer<QWidget> m_seen;
    int m_ticks = 0;
};

// Closes a window the way its user would dismiss it: a dialog is rejected, others are closed.
void dismissWindow(QWidget *window);
