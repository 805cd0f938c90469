#pragma once

#include "common/KeyedCollection.h"
#include "widgets/MenuSub_Cls.h"

#include <QString>

#include <memory>

// The start pages' main menus in insertion order, each keyed "MEN" and its name without regard to
// case, so two menus of one list never share a name.
class Menus_Cls
{
public:
    using Ptr = std::shared_ptr<MenuSub_Cls>;

    // Adds the menus of TSysViewMenu, by position, whose names the list does not hold yet: the list
    // is not emptied, so menus already here keep their unsaved changes, and of two rows with one
    // name the first wins. Read menus are in state 1. A failed query is reported by the query
    // helper and adds nothing.
    void ReadDBList();

    // The menu by its name or full key: "MEN" is put in front unless the text already begins with
    // it in any letter case. A missing menu raises the collection's error.
    Ptr Item(const QString &key) const;
    // Whether the list holds the menu: "MEN" is put in front unless the trimmed text begins with
    // exactly "MEN".
    bool HasItem(const QString &iKey) const;
    // Files the menu under its key; a name already present raises the collection's error.
    void AddItem(const Ptr &pItem);
    // A new menu of the given values, filed under sKey as it is, or under its own key when sKey is
    // empty; the child list given is ignored. A taken key raises the collection's error.
    Ptr Add(const QString &Name_Str, const QString &Father_Str, QObject *Fun_Object, qint32 FunType,
            const QPixmap &picture, const QString &ViewName_str, const QString &id, qint32 State, const QString &Tag,
            const QString &EXPStr, const Menus_Cls *children = nullptr, const QString &sKey = QString());
    void Remove(const QString &key);
    // Files a menu of the list again under "MEN" and its current name, at its place, after a rename.
    // A name another menu of the list holds (letter case ignored) raises the collection's error and
    // changes nothing; a menu not in the list raises the missing-item error.
    void Refile(const Ptr &menu);
    qint32 Count() const { return m_items.Count(); }
    // Saves each new or changed menu and deletes each menu marked for deletion (which then leaves
    // the list); true when every write succeeded. A failure does not stop the menus after it, and
    // a menu whose row could not be deleted stays in the list.
    bool WriteToDB();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    static QString fullKey(const QString &key);
    KeyedCollection<MenuSub_Cls> m_items;
};

// The start pages' menus; null until a window that shows them reads the table, dropped again when
// the start pages close so that the next user reads it afresh.
extern std::shared_ptr<Menus_Cls> gMenus;
// gMenus, made and read from the database on first use.
Menus_Cls &ProgramMenus();
