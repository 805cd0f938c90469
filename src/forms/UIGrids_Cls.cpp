/*
 * Keeps the list of input forms and answers lookups in it. LoadUIGrids makes a new list and lets
 * ReadALL fill it with one form per database row; the other methods then work on these shared form
 * objects. GetUIGridsBySelKey picks forms by their keyword lists and relies on EditAllStr for
 * entries with a wildcard.
 */
#include "forms/UIGrids_Cls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "db/SQLAction_Cls.h"
#include "widgets/TableCombo.h"

#include <QComboBox>

std::shared_ptr<UIGrids_Cls> gUIGrids;

void UIGrids_Cls::ReadALL()
{
    // Every column the form reads from its row, but not the layout: a layout load reads it from the
    // row itself, and the layouts of every form would make the list slow to read.
    const QString sql = PublicFunction_Bas::FormatPlaceholdersFlat(
        QStringLiteral("Select UIM_XH, UIM_Name, UIM_Type, UIM_CUser, UIM_Date, UIM_Setting, UIM_Tag, UIm_INputConfig, "
                       "UIm_ElseExp, UISeceltKey from TSysUIMode Where UIM_Type={1}"),
        {1});
    const ado::RecordsetPtr reset = gSQLAction->SQLBakReSet(sql, true);
    if (!reset)
        return;
    while (!reset->Eof() && !reset->Bof()) {
        auto form = std::make_shared<UIGrid_Cls>();
        // The form takes its members from the row the cursor stands on, so MoveNext must wait
        // until the form is loaded and added.
        form->LoadByGridReset(reset);
        AddItem(form);
        reset->MoveNext();
    }
}

bool UIGrids_Cls::DelUIGridByKEy(const QString &key)
{
    if (!m_forms->Exists(key))
        return false;
    // A declined question or a failed step leaves the form listed, so the deletion can be tried
    // again.
    if (!m_forms->Item(key)->DelAllGrid(true))
        return false;
    m_forms->Remove(key);
    return true;
}

bool UIGrids_Cls::BoundImageCombox(QComboBox &combo, qint16 picture) const
{
    for (const auto &form : *m_forms) {
        // An image combo refuses a second item of one key.
        if (combo.findData(form->ID_str(), TableKeyRole, Qt::MatchFixedString) >= 0)
            return false;
        combo.addItem(form->Name_(), form->ID_str());
        if (picture != 0)
            combo.setItemData(combo.count() - 1, int(picture), TablePictureRole);
    }
    return true;
}

std::shared_ptr<UIGrid_Cls> UIGrids_Cls::Add(const QString &name, const QString &id, spread::SheetView *grid,
                                             const QString &setting, const std::shared_ptr<DBRESets_Cls> &dataSets,
                                             const std::shared_ptr<UIGrids_Cls> &owner, qint32 state,
                                             const QString &key)
{
    auto form = std::make_shared<UIGrid_Cls>();
    form->setName_(name);
    form->setID_(id);
    form->setGridObje(grid);
    form->setSettingStr(setting);
    form->setDBSets(dataSets);
    form->setUIGrids_Cls(owner);
    form->State_ = state;
    // The list key is the one passed in, not the id, so the two may differ, unlike with AddItem.
    m_forms->Add(form, key);
    return form;
}

void UIGrids_Cls::FullGrid(spread::SheetView &) const {}

void UIGrids_Cls::WriteAll() const {}

bool UIGrids_Cls::HasItemByID(const QString &id) const
{
    // Compares the ids of the forms, not the list keys, so a form added under another key is found
    // too.
    for (const auto &form : *m_forms) {
        if (form->ID_str() == id)
            return true;
    }
    return false;
}

std::shared_ptr<UIGrid_Cls> UIGrids_Cls::FindGridByGuid(const QString &guid) const
{
    for (const auto &form : *m_forms) {
        if (form->FatherKey_ == guid)
            return form;
    }
    return nullptr;
}

std::shared_ptr<UIGrids_Cls::Forms> UIGrids_Cls::GetUIGridsBySelKey(const QString &key) const
{
    // This is the live list and not a copy: removing from the result removes from the program's
    // list. With a key, the result is a new collection of the same form objects.
    if (key.isEmpty())
        return m_forms;
    auto result = std::make_shared<Forms>();
    for (const auto &form : *m_forms) {
        if (form->GridFieldKeys.isEmpty())
            continue;
        for (const QString &entry : form->GridFieldKeys.split(QLatin1Char(','))) {
            if (entry.isEmpty() || entry.contains(QLatin1Char('?')))
                continue;
            // EditAllStr gives back the key on a match and an empty text otherwise. As the key is
            // not empty here, the comparison is true only for a match.
            const bool matches = entry.contains(QLatin1Char('*')) ? EditAllStr(entry, key) == key : entry == key;
            if (matches) {
                result->Add(form, form->ID_str());
                // One matching entry is enough; going on could add the form a second time under
                // the same id, which the collection refuses.
                break;
            }
        }
    }
    return result;
}

QString UIGrids_Cls::EditAllStr(const QString &pattern, const QString &key)
{
    if (!pattern.contains(QLatin1Char('*')))
        return QString();
    const QStringList parts = pattern.split(QLatin1Char('*'));
    // Each part is searched from where the previous one was found (not where it ended), so
    // neighbouring parts may overlap.
    qsizetype position = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const qsizetype found = key.indexOf(part, position);
        if (found < 0)
            return QString();
        // Text before the first "*" must open the key. A pattern that starts with "*" has an empty
        // first part and may begin anywhere.
        if (i == 0 && !part.isEmpty() && found != 0)
            return QString();
        position = found;
        // Text after the last "*" must close the key: "AB*BC" fits "ABC", as "BC" is found at 1
        // and runs to the end. For "B*" the last part is empty and any ending will do.
        if (i == parts.size() - 1 && !part.isEmpty() && key.mid(position) != part)
            return QString();
    }
    return key;
}

bool UIGrids_Cls::FindSelKey(const QString &key, const QString &list, const QString &delimiter)
{
    // Tested before the key, so an empty key in an empty list gives false.
    if (list.isEmpty())
        return false;
    if (key.isEmpty())
        return true;
    return list.split(delimiter).contains(key);
}

namespace PublicFunction_Bas {

void LoadUIGrids()
{
    // ReadALL adds to what is there and AddItem refuses a listed key, so each load starts from an
    // empty list.
    gUIGrids = std::make_shared<UIGrids_Cls>();
    gUIGrids->ReadALL();
}

} // namespace PublicFunction_Bas
