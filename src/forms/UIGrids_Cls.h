#pragma once

#include "common/KeyedCollection.h"
#include "forms/UIGrid_Cls.h"

#include <QString>

#include <memory>

class QComboBox;

// The designed input forms of the database, keyed by their ID_str in the order they were added.
// The list holds the form objects themselves: a change made through Item is seen by every user.
class UIGrids_Cls
{
public:
    using Forms = KeyedCollection<UIGrid_Cls>;
    using const_iterator = Forms::const_iterator;

    UIGrids_Cls() : m_forms(std::make_shared<Forms>()) {}

    // Adds every input form (kind 1) of TSysUIMode, in the order the database gives them. A query
    // that fails has been reported and adds nothing.
    void ReadALL();
    // Deletes the listed form of the key with its question (DelAllGrid) and takes it off the list
    // when that succeeded. False, asking nothing, for a key that is not listed.
    bool DelUIGridByKEy(const QString &key);
    // Adds one item per form in list order: text Name_, key ID_str (TableKeyRole) and, unless the
    // picture number is 0, that number (TablePictureRole). The combo is not cleared first. False,
    // the items before it kept, at a form whose key the combo holds already.
    bool BoundImageCombox(QComboBox &combo, qint16 picture) const;
    // A new form of these members owned by the list, added under the key (without one when empty).
    std::shared_ptr<UIGrid_Cls> Add(const QString &name, const QString &id, spread::SheetView *grid,
                                    const QString &setting, const std::shared_ptr<DBRESets_Cls> &dataSets,
                                    const std::shared_ptr<UIGrids_Cls> &owner, qint32 state, const QString &key);
    // Members without work.
    void FullGrid(spread::SheetView &grid) const;
    void WriteAll() const;
    // Adds the form under its ID_str; a key already listed is refused (457).
    void AddItem(const std::shared_ptr<UIGrid_Cls> &form) { m_forms->Add(form, form->ID_str()); }
    bool HasItemByID(const QString &id) const;
    // The first form whose GUID (FatherKey_) is exactly the text, or null.
    std::shared_ptr<UIGrid_Cls> FindGridByGuid(const QString &guid) const;
    // The forms whose keyword list matches the key, in list order; an empty key gives the list's own
    // collection. Entries are matched exactly (case-sensitive); an entry with "*" is a pattern and
    // an entry with "?" never matches.
    std::shared_ptr<Forms> GetUIGridsBySelKey(const QString &key) const;
    // The key when the pattern (with at least one "*") matches it, else the empty text.
    static QString EditAllStr(const QString &pattern, const QString &key);
    // Whether an item of the list, split at the delimiter, is the key; true for an empty key.
    static bool FindSelKey(const QString &key, const QString &list, const QString &delimiter);

    std::shared_ptr<UIGrid_Cls> Item(qint32 position) const { return m_forms->Item(position); }
    std::shared_ptr<UIGrid_Cls> Item(const QString &key) const { return m_forms->Item(key); }
    qint32 Count() const { return m_forms->Count(); }
    void Remove(qint32 position) { m_forms->Remove(position); }
    void Remove(const QString &key) { m_forms->Remove(key); }
    const_iterator begin() const { return m_forms->begin(); }
    const_iterator end() const { return m_forms->end(); }

private:
    std::shared_ptr<Forms> m_forms;
};

// The program's list of designed forms, made by LoadUIGrids on first need.
extern std::shared_ptr<UIGrids_Cls> gUIGrids;

namespace PublicFunction_Bas {
// Makes a new form list gUIGrids (the previous one is dropped) and reads it.
void LoadUIGrids();
} // namespace PublicFunction_Bas
