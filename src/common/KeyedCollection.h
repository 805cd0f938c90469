#pragma once

#include "core/TrappedError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

// The program's keyed collections (fields of a table, tables of a catalogue, relations, ...).
//
// - Items are held by std::shared_ptr: one object may sit in several collections at once and
//   lives as long as any holder keeps it.
// - Order is insertion order; iteration and positions follow it. Positions count from 1.
// - A key is a text compared without regard to case. An item added with an empty key has no key:
//   it is reached by position and iteration only.
// - Errors are the classic collection's run-time errors, raised as TrappedError: a key that is
//   already taken 457, a missing key 5, a position out of range 9. A refused call leaves the
//   collection unchanged.
template <typename T>
class KeyedCollection
{
public:
    using Ptr = std::shared_ptr<T>;
    using const_iterator = typename QList<Ptr>::const_iterator;

    void Add(Ptr item, const QString &key = QString()) { insertAt(m_items.size(), std::move(item), key); }

    // Adds the item before the one now at `before`; Count() + 1 appends.
    void Insert(qint32 before, Ptr item, const QString &key = QString())
    {
        if (before < 1 || before > m_items.size() + 1)
            throw TrappedError::subscriptOutOfRange();
        insertAt(before - 1, std::move(item), key);
    }

    Ptr Item(qint32 position) const { return m_items.at(index(position)); }
    Ptr Item(const QString &key) const
    {
        const auto it = m_byKey.constFind(fold(key));
        if (it == m_byKey.cend())
            throw TrappedError::invalidCall();
        return it.value();
    }

    bool Exists(const QString &key) const { return !key.isEmpty() && m_byKey.contains(fold(key)); }
    qint32 Count() const { return qint32(m_items.size()); }
    // The position (from 1) of the item under the key; 0 when no item lies under it.
    qint32 Position(const QString &key) const { return key.isEmpty() ? 0 : qint32(m_keys.indexOf(fold(key)) + 1); }

    void Remove(qint32 position) { removeAt(index(position)); }
    void Remove(const QString &key)
    {
        const qsizetype at = key.isEmpty() ? -1 : m_keys.indexOf(fold(key));
        if (at < 0)
            throw TrappedError::invalidCall();
        removeAt(at);
    }

    // The error of a key that is already taken.
    static TrappedError keyTaken()
    {
        return TrappedError::runtime(457,
                                     QStringLiteral("This key is already associated with an element of this collection"));
    }

    void Clear()
    {
        m_items.clear();
        m_keys.clear();
        m_byKey.clear();
    }

    const_iterator begin() const { return m_items.cbegin(); }
    const_iterator end() const { return m_items.cend(); }

private:
    static QString fold(const QString &key) { return key.toCaseFolded(); }

    qsizetype index(qint32 position) const
    {
        if (position < 1 || position > m_items.size())
            throw TrappedError::subscriptOutOfRange();
        return position - 1;
    }

    void insertAt(qsizetype at, Ptr item, const QString &key)
    {
        const QString folded = key.isEmpty() ? QString() : fold(key);
        if (!folded.isEmpty()) {
            if (m_byKey.contains(folded))
                throw keyTaken();
            m_byKey.insert(folded, item);
        }
        m_items.insert(at, std::move(item));
        m_keys.insert(at, folded);
    }

    void removeAt(qsizetype at)
    {
        if (!m_keys.at(at).isEmpty())
            m_byKey.remove(m_keys.at(at));
        m_items.removeAt(at);
        m_keys.removeAt(at);
    }

    QList<Ptr> m_items;
    QList<QString> m_keys;       // folded key per position; empty for an item without a key
    QHash<QString, Ptr> m_byKey; // folded key -> item
};
