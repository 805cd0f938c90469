#pragma once

// A record-window test that answers and records the message boxes and notices of each test from a
// clean start, and forgets the windows it registered when it ends.

#include "RecordWindowTest.h"

#include "platform/msgbox/MessageBoxService.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/WindowRegistry.h"

#include <optional>

class RecordWindowMessagesTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MessageBoxService::clear();
        messages.emplace();
    }
    void TearDown() override
    {
        WindowRegistry::Clear();
        messages.reset();
        MessageBoxService::clear();
        RecordWindowTest::TearDown();
    }

    std::optional<TestMessageHandler> messages;
};
