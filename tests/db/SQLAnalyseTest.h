#pragma once

#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "db/SQLAnalyse_cls.h"

#include <QString>

#include <optional>

// Three related ledgers with a few rows, their catalogue in gDBBase->UserTable and their relations
// in TSysTableRelation: USE1 (orders) is the parent of USE2 (lines) and USE3 (notes) through
// USE1.ID = PID; USE4 has no relation.
class SQLAnalyseTest : public GlobalsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The number of rows the statement gives through the record-set layer (it must run).
    qint32 rowsOf(const QString &sql);
    // The position text of the last row of the error log.
    QString lastLoggedPosition();

    SQLAnalyse_cls &analyser() { return *gSQLAnalyse; }

    // Answers and records what the analyser tells the user, in place of the program's handler.
    std::optional<TestMessageHandler> messages;
};
