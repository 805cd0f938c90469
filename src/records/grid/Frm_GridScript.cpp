// The record window as the host of command scripts: the members that scripts reach by name.
// The script-host part of the window fills them; until then they give their failure answers.

#include "records/grid/Frm_Grid.h"

#include "ledger/TFieldUIProper.h"
#include "script/Command_Cls.h"
#include "script/RunVars_Cls.h"

QString Frm_Grid::GetFieldValue(const QString &)
{
    return QString();
}

void Frm_Grid::SetFieldsValue(const QString &, const QVariant &)
{
}

bool Frm_Grid::SaveSelectSQL(const QString &, const QString &, bool)
{
    return false;
}

std::shared_ptr<RunVars_Cls> Frm_Grid::GetRunVar()
{
    return std::make_shared<RunVars_Cls>();
}

std::shared_ptr<TFieldUIProper> Frm_Grid::GetFieldPro(const QString &)
{
    return nullptr;
}
