#pragma once

// Catalogued ledgers of a customer's own database, made through the ledger catalogue so that they
// have the column types the program gives its ledgers on each engine.

#include "support/globals/CatalogueTables.h"

#include <QString>

#include <initializer_list>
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
