#pragma once

// Catalogued ledgers of a customer's own database, made through the ledger catalogue so that they
// have the column types the program gives its ledgers on each engine, and the fixture of the
// customer forms' tests.

#include "query/QueryTablesTest.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "platform/msgbox/MessageBoxService.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

// A new ledger with the columns (name, FieldTypeCode), created and catalogued.
inline bool makeCustomerLedger(const QString &name, std::initializer_list<std::pair<const char *, qint16>> columns)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    table->setTableCaption(name);
    table->TableType_int = 2;
    table->TableState_ = 5;
    for (const auto &[column, type] : columns)
        table->Fields_().Add(QString::fromLatin1(column), QString::fromLatin1(column), type, 0, false, QString(), false,
                             true, false, false, QString(), 5, QString(), name);
    return table->SaveFieldsToDB();
}

// The day of an ISO date text, at midnight.
inline QDateTime customerDay(const char *isoDate)
{
    return QDateTime(QDate::fromString(QString::fromLatin1(isoDate), Qt::ISODate), QTime(0, 0));
}

// The system tables with the message handler and message-box service cleared around each test; the
// form under test in `window`.
template <typename Window>
class CustomerFormTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
        MessageBoxService::clear();
    }

    void TearDown() override
    {
        window.reset();
        messages.reset();
        MessageBoxService::clear();
        QueryTablesTest::TearDown();
    }

    std::optional<TestMessageHandler> messages;
    std::unique_ptr<Window> window;
};
