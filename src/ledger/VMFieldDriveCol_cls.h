#pragma once

#include "common/KeyedCollection.h"
#include "ledger/VMFieldDrive_cls.h"

#include <QString>
#include <memory>

// The data sources that have virtual classification fields, each filed under its VMDDataKey
// (compared without regard to case), in insertion order. The global gVMFieldDriveCol holds one
// per data source of TSysVMField.
class VMFieldDriveCol_cls
{
public:
    using const_iterator = KeyedCollection<VMFieldDrive_cls>::const_iterator;

    std::shared_ptr<VMFieldDrive_cls> Add() { return nullptr; }
    // Files the item with the driver of its data source (its top key and kind, else its parent
    // key and kind), making and filing that driver when there is none. An item whose key the
    // driver holds already is left out. Always false.
    bool AddDataField(const std::shared_ptr<VMFieldItem_Cls> &dFieldT);
    // Files the driver under the key (without one when it is empty) and returns it; a null driver
    // is not filed. A key already used raises error 457.
    std::shared_ptr<VMFieldDrive_cls> AddItem(const std::shared_ptr<VMFieldDrive_cls> &VMItemT, const QString &sKey);
    // Whether a driver is filed under the key; false on any failure.
    bool HasItem(const QString &iTemKey) const { return m_items.Exists(iTemKey); }
    // Missing keys and positions raise an error to the caller.
    std::shared_ptr<VMFieldDrive_cls> Item(const QString &vntIndexKey) const { return m_items.Item(vntIndexKey); }
    std::shared_ptr<VMFieldDrive_cls> Item(qint32 vntIndexKey) const { return m_items.Item(vntIndexKey); }
    qint32 Count() const { return m_items.Count(); }
    void Remove(const QString &vntIndexKey) { m_items.Remove(vntIndexKey); }
    void Remove(qint32 vntIndexKey) { m_items.Remove(vntIndexKey); }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    KeyedCollection<VMFieldDrive_cls> m_items;
};
