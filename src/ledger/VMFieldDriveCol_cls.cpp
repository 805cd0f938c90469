/*
 * Groups classification fields by data source, making a driver the first time a source's key turns
 * up and adding later fields to it.
 */
#include "ledger/VMFieldDriveCol_cls.h"

bool VMFieldDriveCol_cls::AddDataField(const std::shared_ptr<VMFieldItem_Cls> &dFieldT)
{
    // An item with top key "R5" and parent key "K1" goes to driver "R5"; with an empty top key it
    // goes to "K1".
    const QString key = dFieldT->VMFieldTopKey().isEmpty() ? dFieldT->VMFieldFKey() : dFieldT->VMFieldTopKey();
    if (HasItem(key)) {
        const std::shared_ptr<VMFieldDrive_cls> driver = m_items.Item(key);
        // Checked first because adding a key twice would raise error 457.
        if (!driver->HasFieldItem(dFieldT->VMFieldKey()))
            driver->AddField(dFieldT, dFieldT->VMFieldKey());
        return false;
    }
    auto driver = std::make_shared<VMFieldDrive_cls>();
    driver->setVMDDataKey(key);
    driver->setVMDDataType(dFieldT->VMFieldTopType() != 0 ? dFieldT->VMFieldTopType() : dFieldT->VMFieldFType());
    driver->VMDSubFieldCol()->AddItem(dFieldT, dFieldT->VMFieldKey());
    AddItem(driver, key);
    return false;
}

std::shared_ptr<VMFieldDrive_cls> VMFieldDriveCol_cls::AddItem(const std::shared_ptr<VMFieldDrive_cls> &VMItemT,
                                                               const QString &sKey)
{
    if (!VMItemT)
        return nullptr;
    m_items.Add(VMItemT, sKey);
    return VMItemT;
}
