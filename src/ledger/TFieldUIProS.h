#pragma once

#include "common/KeyedCollection.h"
#include "ledger/TFieldUIProper.h"

#include <QString>

#include <memory>

// The cell properties of one owner (a designed form or a ledger view), in the order they were
// read or added, each under its index key: "F" and the stored row's number.
class TFieldUIProS
{
public:
    using const_iterator = KeyedCollection<TFieldUIProper>::const_iterator;

    // Adds every stored property (TSysFieldProList row) of the owner key, in the order the database
    // gives them; the list is not emptied first. A failed read has been logged and shown; the list
    // keeps what it held.
    void ReadAllByFieldKey(const QString &fatherKey);
    // The first property whose Name_ equals the name exactly (case included); null for none and for
    // the empty name.
    std::shared_ptr<TFieldUIProper> GetFieldProByName(const QString &name) const;
    qint32 Count() const { return m_pros.Count(); }
    std::shared_ptr<TFieldUIProper> Item(qint32 position) const { return m_pros.Item(position); }
    const_iterator begin() const { return m_pros.begin(); }
    const_iterator end() const { return m_pros.end(); }

private:
    KeyedCollection<TFieldUIProper> m_pros;
};
