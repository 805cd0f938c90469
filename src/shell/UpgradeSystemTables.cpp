#include "shell/Main_bas.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "shell/SysDesigninfo_cls.h"

#include <QList>

namespace {

using Operation = bool (buildsysTable_Cls::*)();

// One version step: its operations run when the stored version is below the threshold (or, for
// the last three, at or below it).
struct UpgradeStep
{
    double threshold;
    bool atOrBelow;
    QList<Operation> operations;
};

const QList<UpgradeStep> &upgradeSteps()
{
    using B = buildsysTable_Cls;
    static const QList<UpgradeStep> steps = {
        {1.2, false, {&B::BuildTable_SumTable}},
        {1.25, false, {&B::UpdateTable_SysFields, &B::UpdateTable_SysFile, &B::BuildTable_TableRala, &B::BuildTable_DBSelect}},
        {1.26, false, {&B::BuildTable_Setting}},
        {1.27, false, {&B::BuildTable_Menu, &B::UpdateTable_SysUserUIConfig}},
        {1.28, false, {&B::ChangePowSize}},
        {2.31, false, {&B::BuildTable_Orders}},
        {2.35, false, {&B::BuildTable_UserDBConfig}},
        {2.91, false, {&B::UpdateTable_TSysDBSelect}},
        {2.93, false, {&B::BuildTable_VFields, &B::BuildTable_VDBSelect}},
        {2.94, false, {&B::BuildTable_UIDBSetting, &B::BuildTable_UIMode}},
        {2.95, false, {&B::BuildTable_ElseMenu}},
        {2.96, false, {&B::Updata_ElseMenu}},
        {2.97, false, {&B::Updata_ElseMenu, &B::Updata_TSysViewMenu, &B::Updata_TSysViewMenuTwo, &B::BuildTable_HelpWord}},
        {2.98, false, {&B::BuidTable_SysFieldProList, &B::UpdateTable_TSysFieldProList}},
        {2.99, false,
         {&B::UpdateTable_VDBSelect, &B::BuildTable_TSysUserLog, &B::BuildTable_RoleRights, &B::BuildTable_RolesBasic,
          &B::BuildTable_UserRights, &B::BuildTable_UserRoles, &B::BuildTable_Stations, &B::BuildTable_DepartMents,
          &B::BuildTable_StaRoles, &B::BuildTable_StaUsrs, &B::BuildTable_DepStas, &B::BuildTable_ComDeps,
          &B::BuildTable_Companys, &B::UpdateTable_UserFields, &B::BuildTable_TSysUserSetting}},
        {3.01, true, {&B::Updata_UIMode, &B::BuildTable_TSysVMField}},
        {3.03, true, {&B::Update_TSysUIMode}},
        // Databases whose log table was made before it had its index, and whose user table does not
        // keep the login's wrong passwords yet.
        {4.04, true, {&B::IndexTable_TSysUserLog, &B::UpdateTable_UserLoginFails}},
    };
    return steps;
}

} // namespace

namespace Main_bas {

void UpgradeSystemTables()
{
    if (!gDBBase || !gDBBase->BuildTable || !SysInfo || !SysInfo->SysDesigninfo)
        return;
    buildsysTable_Cls &builder = *gDBBase->BuildTable;
    SysDesigninfo_cls &design = *SysInfo->SysDesigninfo;
    const double stored = design.DB_Version_Dub();

    // Every operation of every step that applies runs, whatever the ones before answered; a single
    // false keeps the stored version, so the steps run again at the next start.
    bool succeeded = true;
    for (const UpgradeStep &step : upgradeSteps()) {
        if (step.atOrBelow ? stored > step.threshold : stored >= step.threshold)
            continue;
        for (const Operation operation : step.operations) {
            if (!(builder.*operation)())
                succeeded = false;
        }
    }

    const double program = vb::Val(SysInfo->Appversion);
    if (succeeded && program > stored) {
        design.setDB_Version_Dub(program);
        design.SaveDBInfo();
    }
}

} // namespace Main_bas
