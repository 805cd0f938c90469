// Setting the record window up: for a ledger, for a saved query, and storing its condition.

#include "records/grid/Frm_GridSetup.h"

#include "records/grid/Frm_Grid.h"

#include "query/FunForm_cls.h"

void Frm_Grid::IniConfigByTable(const QString &, bool)
{
}

bool Frm_Grid::IniConfigByFunconfig(const QVariant &pConfig)
{
    return IniConfigByFunconfig(pConfig.value<std::shared_ptr<FunForm_cls>>());
}

bool Frm_Grid::IniConfigByFunconfig(const std::shared_ptr<FunForm_cls> &)
{
    return false;
}

void Frm_Grid::BackWhereValue(const QString &)
{
}

namespace PublicFunction_Bas {

void FunFormFromRemind(const QString &, std::shared_ptr<FunForm_cls> &, bool)
{
}

bool OpenRemindGrid(const QString &, QWidget *&, bool)
{
    return false;
}

} // namespace PublicFunction_Bas
