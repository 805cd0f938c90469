#pragma once

#include "common/KeyedCollection.h"
#include "ledger/TFieldValue.h"

#include <QString>
#include <QVariant>
#include <memory>

// One row of a table being saved: its cells keyed by column name (without regard to case; a cell
// added without a key is reached by position only), with the row's edit state.
//
// State: 0 none (a row just built), 1 saved, 5 new (to be inserted), 6 changed (to be updated),
// 7 to be deleted. Set by the code that builds and saves rows; nothing here changes it.
class tRow
{
public:
    using const_iterator = KeyedCollection<TFieldValue>::const_iterator;

    qint32 State = 0;

    // Files a cell recording a record set's bookmark, keyed by its text (posKey) unless that is
    // empty.
    void AddBookMark(const QVariant &pMack, qint32 pState_, const QString &posKey);
    // A new cell with that text and state, filed under sKey (without a key when sKey is empty).
    // A key that is taken raises error 457 and nothing is added.
    std::shared_ptr<TFieldValue> Add(const QString &FieldValue_str, qint32 FieldState_, const QString &sKey);

    // Missing keys and positions raise an error to the caller.
    std::shared_ptr<TFieldValue> Item(qint32 position) const { return m_cells.Item(position); }
    std::shared_ptr<TFieldValue> Item(const QString &key) const { return m_cells.Item(key); }
    qint32 Count() const { return m_cells.Count(); }
    void Remove(qint32 position) { m_cells.Remove(position); }
    void Remove(const QString &key) { m_cells.Remove(key); }

    const_iterator begin() const { return m_cells.begin(); }
    const_iterator end() const { return m_cells.end(); }

private:
    KeyedCollection<TFieldValue> m_cells;
};
