#pragma once

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Answers the next modal window of the type once it is up.
template <typename Window>
void answerModal(std::function<void(Window *)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto *window = qobject_cast<Window *>(QApplication::activeModalWidget()))
            answer(window);
        else
            ADD_FAILURE() << "the expected window did not come up";
    });
}

// Answers the modal window of the type once it comes up, however many turns of the event loop
// that takes (a window opened by a menu item or a button's click, after other windows); fails the
// test when none has come up after `patience` milliseconds of turns.
template <typename Window>
void answerModalWhenShown(std::function<void(Window *)> answer, int patience = 10000)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, waited, patience] {
        if (auto *window = qobject_cast<Window *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(window);
            return;
        }
        *waited += poll->interval();
        if (*waited >= patience) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the expected window did not come up";
        }
    });
    poll->start();
}
