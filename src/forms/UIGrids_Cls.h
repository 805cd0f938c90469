#pragma once

#include "common/KeyedCollection.h"
#include "forms/UIGrid_Cls.h"

#include <QString>

#include <memory>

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
