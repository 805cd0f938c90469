/*
 * Carries the newest values of an edited row into the current record of a record set. Binary
 * fields go to the file store and other fields are set directly. With a key template
 * ApplyWorkNodeValues does both in one pass; without one it only flags the binary fields, and
 * StoreWorkNodeFiles stores their files after the record is saved.
 */
#include "script/WorkUnitFiles.h"

#include "common/PublicFunction_Bas.h"
#include "db/BlobStore.h"
#include "script/WorkUnit_Cls.h"

namespace PublicFunction_Bas {

namespace {
constexpr qint32 kBinaryType = -4; // FieldTypeCode of binary fields

// A file that did not reach the store stops the save: the record must not name a missing file.
void workFilesStoreOrRaise(const ado::RecordsetPtr &rs, const QString &fieldName, const QString &key,
                           const QVariant &value)
{
    if (!storeOrClear(rs, fieldName, key, value))
        throw TrappedError::invalidCall();
}
} // namespace

void StoreWorkNodeFiles(const ado::RecordsetPtr &rs, const WorkUnit_Cls &changes, const QString &mainTable,
                        const QString &keyValue)
{
    if (!rs)
        throw TrappedError::objectNotSet();
    for (const auto &node : changes.GetItemLastNodes()) {
        const QString fieldName = GetFieldPart(node->FatherKey());
        // Other fields need nothing here, as ApplyWorkNodeValues writes them before the save.
        if (fieldTypeCode(rs->Field(fieldName)) != kBinaryType)
            continue;
        workFilesStoreOrRaise(rs, fieldName, mainTable + fieldName + keyValue, node->Value);
    }
}

void ApplyWorkNodeValues(const ado::RecordsetPtr &rs, const WorkUnit_Cls &changes, bool &binaryFound,
                         const QString &keyTemplate)
{
    if (!rs)
        throw TrappedError::objectNotSet();
    for (const auto &node : changes.GetItemLastNodes()) {
        const QString fieldName = GetFieldPart(node->FatherKey());
        ado::Field field = rs->Field(fieldName);
        const qint32 code = fieldTypeCode(field);
        const QVariant &value = node->Value;
        if (code == kBinaryType) {
            binaryFound = true;
            // Template "T{1}7" and field "Pic" give "TPic7", the same key StoreWorkNodeFiles joins
            // from its parts. The replacement works on a copy because the template serves the
            // other binary fields too.
            if (!keyTemplate.isEmpty())
                workFilesStoreOrRaise(rs, fieldName, QString(keyTemplate).replace(QStringLiteral("{1}"), fieldName), value);
        } else if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) {
            // An emptied field gets the empty value of its type.
            if (code == 0 || code == -1)
                field.setValue(0);
            else if (code == -5)
                field.setValue(QVariant());
            else
                field.setValue(QString());
        } else {
            // Only an empty string counts as emptied, so a value without a type also comes here
            // and is passed on unchanged.
            field.setValue(value);
        }
    }
}

} // namespace PublicFunction_Bas
