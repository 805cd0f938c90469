#pragma once

// What storing a form's design changes in memory, taken before the store and put back when the
// store does not complete (its transaction then rolled back): the form's number, state and setting
// text; its data sets' numbers, group keys and list keys; the relation rules and cell properties
// and sections re-keyed or renamed to the stored data sets; the cell properties' stored keys, states and places
// in their list; and a new form's entry in the form list. Memory then matches the database again,
// and the next save writes everything anew.

#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNode.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class UIGridArea;
class UIGrid_Cls;
class UIGrids_Cls;

class UIGridSaveState
{
public:
    UIGridSaveState(const std::shared_ptr<UIGrid_Cls> &form, const std::shared_ptr<UIGrids_Cls> &list);

    // Puts back what was taken; once is enough, and a second call changes nothing more.
    void Restore();

private:
    std::shared_ptr<UIGrid_Cls> m_form;
    std::shared_ptr<UIGrids_Cls> m_list;
    QString m_id;
    qint32 m_state = 0;
    QString m_setting;
    bool m_listed = false;

    std::shared_ptr<DBRESets_Cls> m_sets;
    std::optional<reminds_cls> m_selections;
    std::vector<std::pair<std::shared_ptr<RemindSub_Cls>, RemindSub_Cls>> m_selectionValues;
    std::optional<DBRESets_Cls::DataSets> m_tables;
    std::vector<std::pair<std::shared_ptr<DB_TableData>, QString>> m_tableIds;

    std::optional<DBRaleNodes> m_rules;
    std::vector<std::pair<std::shared_ptr<DBRaleNode>, DBRaleNode>> m_ruleValues;

    std::vector<std::pair<std::shared_ptr<UIGridArea>, QString>> m_areaSets;

    std::shared_ptr<TFieldUIProS> m_cells;
    std::optional<TFieldUIProS> m_cellList;
    std::vector<std::pair<std::shared_ptr<TFieldUIProper>, TFieldUIProper>> m_cellValues;
};
