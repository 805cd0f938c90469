#pragma once

// 取消 on a settings window as a person answers it: a window still holding changes (an apply
// refused, a setting ticked and not applied) asks first, and the answer is 否.

#include "platform/msgbox/MessageBoxService.h"
#include "support/WidgetEvents.h"

#include <gtest/gtest.h>

template <typename Window>
void cancelDroppingChanges(Window &window)
{
    const bool changed = window.hasUnsavedWork();
    if (changed)
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    const auto asked = MessageBoxService::requests().size();
    clickWidget(window.QvBut_cancel);
    EXPECT_EQ(MessageBoxService::requests().size() - asked, changed ? 1 : 0);
    EXPECT_FALSE(window.isVisible());
}
