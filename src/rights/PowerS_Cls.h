#pragma once

#include "common/KeyedCollection.h"
#include "rights/power_Cls.h"

#include <QString>

// A list of function-permission entries, and the reader and writer of a user's permission text.
// In the text, character n (from 1) is the value of the entry with index n: a decimal digit, anything
// else (or a position past the end) 0. The list of the run is gPowerS.
class PowerS_Cls
{
public:
    // The held text: the last non-empty text given to GetPowTen or SetPowTen, or set directly; an
    // operation given an empty text works on it.
    QString PowStr;

    // The text with `value` (one decimal digit) stored at the index in the grouped form: four-character
    // base-36 groups, each the six-digit decimal number of six consecutive indices. An empty text
    // (and no held text) gives an empty text.
    QString SetPowTen(qint16 index, const QString &text, const QString &value);
    // The digit at the index (from 1), else 0. A non-empty text becomes the held text.
    qint16 GetPowTen(qint16 index, const QString &text);
    // True when the digit at the index is more than 0; the held text is read when `text` is empty,
    // and is not changed.
    bool CheckPow(qint16 index, const QString &text) const;

    // A new entry under the key, or "P" + index when the key is empty; a key already held raises
    // error 457.
    std::shared_ptr<power_Cls> Add(qint16 index, const QString &caption, const QString &key, qint16 listValue);
    // The entry, or null when there is none.
    std::shared_ptr<power_Cls> Item(qint32 position) const;
    std::shared_ptr<power_Cls> Item(const QString &key) const;
    qint32 Count() const { return m_items.Count(); }
    void Remove(const QString &key) { m_items.Remove(key); }
    void Remove(qint32 position) { m_items.Remove(position); }

    KeyedCollection<power_Cls>::const_iterator begin() const { return m_items.begin(); }
    KeyedCollection<power_Cls>::const_iterator end() const { return m_items.end(); }

private:
    KeyedCollection<power_Cls> m_items;
};
