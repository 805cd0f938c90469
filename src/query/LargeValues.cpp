/*
 * Makes one storage key from the record set's current row and uses it both to store and to fetch a
 * long binary value through the shared field-buffer helpers. Storing and reading build the key in
 * the same function, so they arrive at the same text. Nothing here moves the record set: the
 * caller must already stand on the row, with its key value filled in.
 */
#include "query/LargeValues_p.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/BlobStore.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"

namespace query {

QString largeValueKey(const QString &mainTable, const std::shared_ptr<TTable_Cls> &columns,
                      const ado::RecordsetPtr &rows, const QString &fieldName)
{
    if (!columns || !rows)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TField> keyField = columns->TKeyField();
    if (!keyField)
        throw TrappedError::objectNotSet();
    // Table "Orders", field "Photo" and key value 12 give "OrdersPhoto12". Changing the order or
    // adding a separator would no longer match the keys already in use.
    return mainTable + fieldName + vb::CStr(rows->Field(keyField->Name_Str()).Value());
}

bool setLargeValue(const QString &mainTable, const std::shared_ptr<TTable_Cls> &columns,
                   const ado::RecordsetPtr &rows, const QString &fieldName, const QByteArray &bytes,
                   bool closeConn)
{
    QString key;
    try {
        key = largeValueKey(mainTable, columns, rows, fieldName);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In SetBuffe ]"), 1);
        return false;
    }
    // Only the making of the key is trapped above; an error raised by the store itself goes on to
    // the caller.
    return PublicFunction_Bas::SetFieldBuffer(rows, fieldName, key, bytes, closeConn);
}

QByteArray getLargeValue(const QString &mainTable, const std::shared_ptr<TTable_Cls> &columns,
                         const ado::RecordsetPtr &rows, const QString &fieldName, QString *key)
{
    QString storageKey;
    try {
        storageKey = largeValueKey(mainTable, columns, rows, fieldName);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[GetBuffe]"), 1);
        return QByteArray();
    }
    // Set only once the key exists, so after a failure the caller's string is unchanged.
    if (key)
        *key = storageKey;
    return PublicFunction_Bas::GetFieldBuffer(rows, fieldName, storageKey);
}

} // namespace query
