/*
 * Loads the TSysVMField rows into shared items and finds them again by key, position or parent
 * key. A load fills two collections from the same item objects: this one, and a fresh
 * gVMFieldDriveCol that groups them by data source. A change made to an item through one is
 * therefore seen through the other. Deleting goes to the database first and to the collection only
 * on success.
 */
#include "ledger/VMFieldCol.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/VMFieldDriveCol_cls.h"

namespace {

// The item of the current TSysVMField row, in state 1. Null texts read as empty.
std::shared_ptr<VMFieldItem_Cls> loadedItem(ado::Recordset &rows)
{
    const auto text = [&rows](const char *column) {
        return PublicFunction_Bas::NzValue(rows.Field(QLatin1String(column)).Value()).toString();
    };
    const auto kind = [&rows](const char *column) {
        return vb::CLng(PublicFunction_Bas::NzValue(rows.Field(QLatin1String(column)).Value()));
    };
    auto item = std::make_shared<VMFieldItem_Cls>();
    item->setVMFieldId(text("VMF_XH"));
    item->setVMFieldName(text("VMF_Name"));
    item->setVMFieldType(kind("VMF_type"));
    item->setVMFieldKey(text("VMF_Key"));
    item->setVMFieldFKey(text("VMF_fKey"));
    item->setVMFieldFType(kind("VMF_fType"));
    item->setVMFieldSQL(text("VMF_Sql"));
    item->setVMFieldSubSQL(text("VMF_SubSql"));
    item->setVMFieldTopKey(text("VMF_TopKey"));
    item->setVMFieldTopType(kind("VMF_TopType"));
    item->setVMFieldMTableKey(text("VMF_Expandone"));
    item->setVMFieldRelSql(text("VMF_Expandtwo"));
    item->setVMFieldSupperSql(text("VMF_Expandthree"));
    item->setVMFieldSubSupSql(text("VMF_Expandfour"));
    // State 1 marks the item as matching its row: VMFieldDrive_cls::SavetoDB writes states 5 and 6
    // only, so loaded items are not written back.
    item->setVMFieldState(1);
    return item;
}

} // namespace

bool VMFieldCol::HasFieldItem(const QString &iTemKey) const
{
    return m_items.Exists(iTemKey);
}

std::shared_ptr<VMFieldCol> VMFieldCol::GetSubItem(const QString &fKey) const
{
    // The parent key is compared by a case-sensitive scan, unlike lookups by item key: a child
    // with parent key "a1" is not found under "A1".
    auto children = std::make_shared<VMFieldCol>();
    for (const std::shared_ptr<VMFieldItem_Cls> &item : m_items) {
        if (item->VMFieldFKey() == fKey)
            children->AddItem(item, item->VMFieldKey());
    }
    return children;
}

std::shared_ptr<VMFieldItem_Cls> VMFieldCol::AddItem(const std::shared_ptr<VMFieldItem_Cls> &VMItemT,
                                                     const QString &sKey)
{
    if (!VMItemT)
        return nullptr;
    m_items.Add(VMItemT, sKey);
    return VMItemT;
}

bool VMFieldCol::GetItemsByDB()
{
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr rows = gSQLAction->SQLOpenReSet1(QStringLiteral("select * from TSysVMField"), false);
    if (!rows) // the helper has logged why
        throw TrappedError::objectNotSet();
    // Leaves before either collection is touched, so an empty table does not wipe what was loaded
    // earlier.
    if (rows->RecordCount() < 1) {
        ledger::catalogue::closeConnection();
        return false;
    }
    // Both collections start again together, because the loop files each item in both and
    // leftovers would clash with the reloaded keys.
    gVMFieldDriveCol = std::make_shared<VMFieldDriveCol_cls>();
    m_items.Clear();
    for (; !rows->Eof(); rows->MoveNext()) {
        const std::shared_ptr<VMFieldItem_Cls> item = loadedItem(*rows);
        gVMFieldDriveCol->AddDataField(item);
        // A repeated key raises its error here; AddDataField passes over an item whose key its
        // driver already holds.
        AddItem(item, item->VMFieldKey());
    }
    ledger::catalogue::closeConnection();
    return Count() > 0;
}

std::shared_ptr<VMFieldItem_Cls> VMFieldCol::Item(const QString &vntIndexKey) const
{
    return m_items.Exists(vntIndexKey) ? m_items.Item(vntIndexKey) : nullptr;
}

std::shared_ptr<VMFieldItem_Cls> VMFieldCol::Item(qint32 vntIndexKey) const
{
    // Positions run from 1 to Count(), so 0 and Count() + 1 both give null instead of the
    // collection's error.
    return vntIndexKey >= 1 && vntIndexKey <= Count() ? m_items.Item(vntIndexKey) : nullptr;
}

bool VMFieldCol::DelVMFieldItem(const std::shared_ptr<VMFieldItem_Cls> &VMfieldIt)
{
    if (!VMfieldIt || !HasFieldItem(VMfieldIt->VMFieldKey()))
        return true;
    if (!VMfieldIt->DelFromDB())
        return false;
    // Reached only once the row is gone, so a failed delete leaves the item filed and the call can
    // be repeated.
    m_items.Remove(VMfieldIt->VMFieldKey());
    return true;
}
