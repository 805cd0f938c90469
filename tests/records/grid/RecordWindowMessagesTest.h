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

    // The prompts of the message boxes asked so far, in order.
    static QStringList prompts()
    {
        QStringList texts;
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            texts << request.prompt;
        return texts;
    }

    // The names of USE1's rows as stored, in key order.
    QStringList storedNames()
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open("SELECT MC FROM USE1 ORDER BY ID_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }

    std::optional<TestMessageHandler> messages;
};
