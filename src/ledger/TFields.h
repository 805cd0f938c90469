#pragma once

#include "common/KeyedCollection.h"
#include "ledger/TField.h"

#include <QString>
#include <memory>

namespace ado {
class Field;
}

// The fields of a table: a keyed collection of TField in insertion order, keyed by column name
// (or by a key the caller gives), compared without regard to case; positions count from 1.
class TFields
{
public:
    using const_iterator = KeyedCollection<TField>::const_iterator;

    // The captions (ViewsToStr) or column names (NamesToStr) of the fields in order, joined by ",";
    // empty for an empty collection.
    QString ViewsToStr() const;
    QString NamesToStr() const;
    // Drops every field.
    void Clear() { m_items.Clear(); }

    // A new field with these properties, filed under sKey or, when that is empty, under its name.
    // A key that is taken raises error 457 and nothing is added.
    std::shared_ptr<TField> Add(const QString &Name_Str, const QString &cViewName_str, qint16 Type_int,
                                qint32 Size_Int, bool IsKey_bol, const QString &DefaultValue_string,
                                bool NotNull_bol, bool Bullable_bol, bool Unique_bol, bool cMustInput_bol,
                                const QString &cSelecr_Prompt_str, qint32 Field_State, const QString &sKey,
                                const QString &pFatherName);
    // A field mirroring a column of an open record set: its name, the schema editor's type code
    // for its type and defined size, the defined size, its key flag; state 1. A name already
    // present raises error 457.
    void AddByField(const ado::Field &pField);
    // Files the field object itself (not a copy) under its name; when the name is taken, nothing
    // is added and nothing is reported.
    void AddField(const std::shared_ptr<TField> &Field_pm);
    // Files a copy of the field under sKey (its name when sKey is empty), owned by pTableName when
    // that is given, else by the source's table. The copy has the definition and the computed-
    // column texts of the source; not its Tag, NotView, input settings or width, and a value of its
    // own, empty. False, and nothing added, when the key is taken.
    bool AddItem(const TField &Field_pm, const QString &sKey, const QString &pTableName);

    // Missing keys and positions raise an error to the caller.
    std::shared_ptr<TField> Item(qint32 position) const { return m_items.Item(position); }
    std::shared_ptr<TField> Item(const QString &key) const { return m_items.Item(key); }
    qint32 Count() const { return m_items.Count(); }
    bool Exists(const QString &key) const { return m_items.Exists(key); }
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(key); }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    KeyedCollection<TField> m_items;
};
