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
    switch (list.Count()) {
    case 0:
    case 1:
        list.Add(reset, key);
        break;
    case 2:
        // A key that stays (item 1's) is refused before item 2 goes, so a refused call changes nothing.
        if (list.Exists(key) && list.Item(key) != list.Item(2))
            throw ResetList::keyTaken();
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
