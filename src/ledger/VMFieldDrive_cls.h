#pragma once

#include "ledger/VMFieldCol.h"

#include <QList>
#include <QString>
#include <memory>

// One data source (a ledger, kind 2, or a saved query, kind 3) and its virtual classification
// fields.
class VMFieldDrive_cls
{
public:
    void setVMDataMTableKey(const QString &value) { m_mTableKey = value; }
    // The main table: of a saved query, the query's (an error when it is not in the list); else the
    // stored text, or the data key when none is stored.
    QString VMDataMTableKey() const;
    // Files the item in the source's items (without a key when sKey is empty) and returns it; a
    // null item is not filed.
    std::shared_ptr<VMFieldItem_Cls> AddField(const std::shared_ptr<VMFieldItem_Cls> &fFieldT, const QString &sKey);
    // Writes every new (5) or changed (6) item, which then is in state 1. The names of the items
    // that failed are added to ErrStr, one per line; true when ErrStr is empty at the end.
    bool SavetoDB(QString &ErrStr);
    // Deletes the item's row and those of all its descendants in one transaction, and drops them
    // from the source's items. True when the item is not here; false, with nothing deleted, when a
    // delete fails.
    bool DelVMFieldItem(const std::shared_ptr<VMFieldItem_Cls> &VMfieldIt);
    // The item and every item below it among the source's items, each once, parents before their
    // children; the item alone when the source does not hold it.
    [[nodiscard]] QList<std::shared_ptr<VMFieldItem_Cls>> Subtree(const std::shared_ptr<VMFieldItem_Cls> &VMfieldIt) const;
    // Whether the source holds an item under the key; false on any failure.
    bool HasFieldItem(const QString &iTemKey) const;
    // The items whose parent is the data source itself; null while the items were never made.
    [[nodiscard]] std::shared_ptr<VMFieldCol> GetTopVMFieldCol() const;
    // The items whose parent key is fKey exactly; null while the items were never made.
    [[nodiscard]] std::shared_ptr<VMFieldCol> GetSubVMFieldCol(const QString &fKey) const;
    // The source's items, made empty on first read.
    std::shared_ptr<VMFieldCol> VMDSubFieldCol();
    void setVMDSubFieldCol(std::shared_ptr<VMFieldCol> value) { m_items = std::move(value); }
    void setVMDDataType(qint32 value) { m_dataType = value; }
    qint32 VMDDataType() const { return m_dataType; }
    void setVMDDataKey(const QString &value) { m_dataKey = value; }
    QString VMDDataKey() const { return m_dataKey; } // table name, or "R" + saved query number
    void setVMDDataName(const QString &value) { m_dataName = value; }
    QString VMDDataName() const { return m_dataName; }

private:
    std::shared_ptr<VMFieldCol> m_items;
    QString m_mTableKey;
    qint32 m_dataType = 0;
    QString m_dataKey;
    QString m_dataName;
};
