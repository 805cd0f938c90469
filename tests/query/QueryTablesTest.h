#pragma once

// The system tables the saved queries and the function object read and write, on a new database
// as start-up leaves it, with the signed-in user's rights, settings and row-filter tables.

#include "db/buildsysTable_Cls.h"
#include "shell/SystemTablesFixture.h"

class QueryTablesTest : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_DBSelect(), build.UpdateTable_TSysDBSelect(), build.BuildTable_Orders(),
                           build.UpdateTable_SysFile(), build.BuildTable_TableRala(), build.BuildTable_UserDBConfig(),
                           build.BuildTable_TSysUserSetting(), build.BuildTable_UserRights(),
                           build.BuildTable_UserRoles(), build.BuildTable_RolesBasic(), build.BuildTable_RoleRights(),
                           build.BuildTable_StaUsrs(), build.BuildTable_StaRoles(), build.BuildTable_Stations()})
            ASSERT_TRUE(built);
        reloadCatalogues();
    }
};
