/*
 * Records each list of a form together with the values of the objects in it, because a copied list
 * alone would still share those objects. Restore puts the lists back first and then writes the old
 * values into the same objects, so that pointers held elsewhere see them as well. It must be
 * constructed before the store begins to change the form.
 */
#include "forms/UIGridSaveState.h"

#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"

UIGridSaveState::UIGridSaveState(const std::shared_ptr<UIGrid_Cls> &form, const std::shared_ptr<UIGrids_Cls> &list)
    : m_form(form), m_list(list)
{
    if (!m_form)
        return;
    m_id = m_form->ID_();
    m_state = m_form->State_;
    m_setting = m_form->SettingStr();
    // Remembered so that Restore removes only an entry that was added after this point.
    m_listed = m_list && m_list->HasItemByID(m_form->ID_str());

    m_sets = m_form->DBSets();
    if (m_sets) {
        reminds_cls &selections = m_sets->DBSelectS_();
        m_selections = selections;
        for (const std::shared_ptr<RemindSub_Cls> &sel : selections)
            m_selectionValues.emplace_back(sel, *sel);
        DBRESets_Cls::DataSets &tables = m_sets->DBTables_();
        m_tables = tables;
        for (const std::shared_ptr<DB_TableData> &table : tables)
            m_tableIds.emplace_back(table, table->DbSelID);
    }

    DBRaleNodes &rules = m_form->DbRale();
    m_rules = rules;
    for (const std::shared_ptr<DBRaleNode> &rule : rules)
        m_ruleValues.emplace_back(rule, *rule);

    // Areas(), like DbRale() and CellDBPros(), loads on first use, so taking the state may itself
    // read the setting text or the cell properties.
    for (const std::shared_ptr<UIGridArea> &area : m_form->Areas())
        m_areaSets.emplace_back(area, area->BoundSelKey);

    m_cells = m_form->CellDBPros();
    if (m_cells) {
        m_cellList = *m_cells;
        for (const std::shared_ptr<TFieldUIProper> &cell : *m_cells)
            m_cellValues.emplace_back(cell, *cell);
    }
}

void UIGridSaveState::Restore()
{
    if (!m_form)
        return;
    // The entry a new form got under its stored number goes before that number does.
    if (!m_listed && m_list && m_list->HasItemByID(m_form->ID_str())
        && m_list->Item(m_form->ID_str()) == m_form)
        m_list->Remove(m_form->ID_str());
    m_form->setID_(m_id);
    m_form->State_ = m_state;
    m_form->setSettingStr(m_setting);

    if (m_sets && m_selections) {
        m_sets->DBSelectS_() = *m_selections;
        // Assigning through the pointer keeps the object's identity; replacing the object would
        // leave other holders with the changed one.
        for (auto &[sel, value] : m_selectionValues)
            *sel = value;
        if (m_tables)
            m_sets->DBTables_() = *m_tables;
        for (auto &[table, id] : m_tableIds)
            table->DbSelID = id;
    }
    if (m_rules) {
        m_form->DbRale() = *m_rules;
        for (auto &[rule, value] : m_ruleValues)
            *rule = value;
    }
    for (auto &[area, key] : m_areaSets)
        area->BoundSelKey = key;
    if (m_cells && m_cellList) {
        *m_cells = *m_cellList;
        for (auto &[cell, value] : m_cellValues)
            *cell = value;
    }
}
