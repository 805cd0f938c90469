#pragma once

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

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
