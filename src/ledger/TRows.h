#pragma once

#include "common/KeyedCollection.h"
#include "ledger/tRow.h"

#include <QString>
#include <memory>
#include <utility>

// The rows a table object is saving: tRow in insertion order, normally added without a key and
// read by position from 1; keys, when given, are compared without regard to case.
class TRows
{
public:
    using const_iterator = KeyedCollection<tRow>::const_iterator;

    // Releases every row.
    void Clear() { m_rows.Clear(); }
    // The first row whose cell of the column holds the value, compared as text without regard to
    // case; null when none does. A row without a cell for the column raises error 5.
    std::shared_ptr<tRow> FindRowByFieldValue(const QString &pFieldName, const QString &pKeyValue) const;
    // A new row filed under sKey (without a key when sKey is empty). A key that is taken raises
    // error 457 and nothing is added.
    std::shared_ptr<tRow> Add(const QString &sKey = QString());
    // Files the row object itself (not a copy), as Add does.
    void Add(std::shared_ptr<tRow> row, const QString &sKey) { m_rows.Add(std::move(row), sKey); }

    // Missing keys and positions raise an error to the caller.
    std::shared_ptr<tRow> Item(qint32 position) const { return m_rows.Item(position); }
    std::shared_ptr<tRow> Item(const QString &key) const { return m_rows.Item(key); }
    qint32 Count() const { return m_rows.Count(); }
    void Remove(qint32 position) { m_rows.Remove(position); }
    void Remove(const QString &key) { m_rows.Remove(key); }

    const_iterator begin() const { return m_rows.begin(); }
    const_iterator end() const { return m_rows.end(); }

private:
    KeyedCollection<tRow> m_rows;
};
