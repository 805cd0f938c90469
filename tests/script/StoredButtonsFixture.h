#pragma once

#include "db/buildsysTable_Cls.h"
#include "script/Commands_cls.h"
#include "shell/SystemTablesFixture.h"
#include "support/globals/TestMessageHandler.h"

#include <memory>

// A database with the stored-button table and no position read yet; the data layer's questions are
// answered by a test message handler.
class StoredButtonsFixture : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_Orders());
        reloadCatalogues();
        messages = std::make_unique<TestMessageHandler>();
        gCommandPositions.reset();
    }

    void TearDown() override
    {
        gCommandPositions.reset();
        messages.reset();
        SystemTablesTest::TearDown();
    }

    int rows(const QString &where = QStringLiteral("1=1"))
    {
        return scalar(QStringLiteral("SELECT Count(*) FROM TSysOrder WHERE ") + where).toInt();
    }

    std::unique_ptr<TestMessageHandler> messages;
};
