#include "script/RunVars_Cls.h"

std::shared_ptr<RunVars_Cls::ResetList> RunVars_Cls::ResetCol()
{
    if (!m_resetCol)
        m_resetCol = std::make_shared<ResetList>();
    return m_resetCol;
}

bool RunVars_Cls::ResetLastTowADORecordset(const ado::RecordsetPtr &reset, const QString &key)
{
    ResetList &list = *ResetCol();
    // A key already there (the second query loop or save-to-file block of one run, both under
    // "ResetNow") has its entry replaced where it stands, so the key is never taken twice.
    if (const qint32 at = list.Position(key)) {
        list.Remove(at);
        list.Insert(at, reset, key);
        return true;
    }
    switch (list.Count()) {
    case 0:
    case 1:
        list.Add(reset, key);
        break;
    case 2:
        list.Remove(2);
        list.Add(reset, key);
        break;
    default:
        break;
    }
    return true;
}

bool RunVars_Cls::AddReset(const ado::RecordsetPtr &reset, const QString &key)
{
    ResetList &list = *ResetCol();
    if (list.Count() == 0)
        list.Add(reset, key);
    else
        list.Insert(2, reset, key);
    return true;
}

void RunVars_Cls::AddItem(const std::shared_ptr<RunVar_cls> &var, const QString &key)
{
    m_vars.Add(var, key.isEmpty() && var ? var->Vkey : key);
}

std::shared_ptr<RunVar_cls> RunVars_Cls::Add(const QString &Vkey, const QString &VName, qint32 vType,
                                             const QVariant &ObjV, const QString &key)
{
    auto var = std::make_shared<RunVar_cls>();
    var->Vkey = Vkey;
    var->VName = VName;
    var->vType = vType;
    var->ObjV = ObjV;
    AddItem(var, key);
    return var;
}
