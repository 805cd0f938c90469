#pragma once

// Private to the function object and the data sets: long binary values of the current row, kept in
// TSysFiles under the main table, the field name and the row's key value run together.

#include "platform/ado/Recordset.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TTable_Cls;

namespace query {

// The storage key of a binary field of the current row: main table, field name and the value of
// the column set's key field (Null as ""). Raises an error without rows, column set or key field.
QString largeValueKey(const QString &mainTable, const std::shared_ptr<TTable_Cls> &columns,
                      const ado::RecordsetPtr &rows, const QString &fieldName);
// Stores the bytes of the current row's field (a reference in the field from 91 bytes on). A key
// that cannot be made is logged as "[In SetBuffe ]" and stores nothing.
bool setLargeValue(const QString &mainTable, const std::shared_ptr<TTable_Cls> &columns,
                   const ado::RecordsetPtr &rows, const QString &fieldName, const QByteArray &bytes,
                   bool closeConn);
// The bytes of the current row's field; key receives the storage key. A key that cannot be made is
// logged as "[GetBuffe]" and gives an empty array.
QByteArray getLargeValue(const QString &mainTable, const std::shared_ptr<TTable_Cls> &columns,
                         const ado::RecordsetPtr &rows, const QString &fieldName, QString *key = nullptr);

} // namespace query
