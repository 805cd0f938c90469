#pragma once

// The ledger 员工 (USE7: 姓名 XM, 部门 BM, 工资 GZ, 入职 RZ) with six rows of 销售部 and four of
// 财务部, and the account zhangsan whose rights are stored as the rights windows store them: 查看
// on the ledger, 工资 hidden and the row condition 部门 = 销售部, held either as his own data right or
// through a role linked to him. The administrator is signed in until signInAsZhangsan.

#include "query/QueryTablesTest.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"

#include <QDate>
#include <QStringList>


struct StaffColumn
{
    const char *name;
    const char *caption;
    int type;
};

// The ledger 员工 (USE7) with its key ID_XH and these columns, stored as the ledger wizard stores it,
// with the settings tables its windows read.
inline bool saveStaffLedger(const QList<StaffColumn> &columns)
{
    if (!gDBBase->BuildTable->BuildTable_Setting() || !gDBBase->BuildTable->BuildTable_TSysVMField())
        return false;
    auto staff = std::make_shared<TTable_Cls>();
    staff->TableName_str = "USE7";
    staff->setTableCaption("员工");
    staff->TableType_int = 2;
    staff->TableState_ = 5;
    staff->Fields_().Add("ID_XH", "序号", -6, 0, true, QString(), false, false, false, false, QString(), 5, QString(),
                         "USE7");
    for (const StaffColumn &c : columns)
        staff->Fields_().Add(c.name, c.caption, qint16(c.type), 0, false, QString(), false, true, false, false,
                             QString(), 5, QString(), "USE7");
    return staff->SaveFieldsToDB();
}

class RestrictedStaffTest : public QueryTablesTest
{
protected:
    // Who holds the rights: zhangsan himself, or a role linked to him.
    enum class Holder { Own, Role };

    struct Staff
    {
        const char *name;
        const char *department;
        double pay;
        QDate joined;
    };
    static inline const Staff kStaff[] = {
        {"张一", "销售部", 5000, QDate(2020, 1, 6)},  {"李二", "财务部", 6100, QDate(2019, 3, 1)},
        {"王三", "销售部", 5200, QDate(2021, 5, 10)}, {"赵四", "财务部", 7300, QDate(2018, 7, 2)},
        {"钱五", "销售部", 4800, QDate(2022, 2, 14)}, {"孙六", "销售部", 5100, QDate(2020, 9, 9)},
        {"周七", "财务部", 6900, QDate(2017, 11, 20)}, {"吴八", "销售部", 5600, QDate(2023, 4, 3)},
        {"郑九", "财务部", 8000, QDate(2016, 6, 30)}, {"冯十", "销售部", 4500, QDate(2024, 8, 8)}};
    static inline const QString kCondition = QStringLiteral("USE7.[BM] = '销售部'");

    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(saveStaffLedger({{"XM", "姓名", -2}, {"BM", "部门", -2}, {"GZ", "工资", -1}, {"RZ", "入职", -5}}));
        reloadCatalogues();
        for (const Staff &s : kStaff)
            conn->ExecuteBound("INSERT INTO USE7 (XM, BM, GZ, RZ) VALUES (?1, ?2, ?3, ?4)",
                               {QString::fromUtf8(s.name), QString::fromUtf8(s.department), s.pay,
                                QDateTime(s.joined, QTime(0, 0))});
        exec("INSERT INTO TSysUser (UserName) VALUES ('zhangsan')");
        user.uName = "admin";
    }

    void TearDown() override
    {
        user.uName = "tester";
        forgetRights();
        QueryTablesTest::TearDown();
    }

    void forgetRights()
    {
        user.CU_UserRights.reset();
        user.CU_UserRefuseRights.reset();
        user.CU_UserRoles.reset();
    }

    // A data right on the key for the holder, as the rights windows store it.
    void storeDataRight(Holder holder, const QString &key, const QString &hidden, const QString &where)
    {
        if (holder == Holder::Own) {
            conn->ExecuteBound("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, "
                               "URs_RightsTypeData, URs_RightsTypeSelf, URs_RightsSQLTxt, URs_RightsSQLWhere) "
                               "VALUES ('Userzhangsan', ?1, 0, 2, 3, ?2, ?3)",
                               {key, hidden, where});
            return;
        }
        if (scalar("SELECT Count(*) FROM TSysRolesBasic WHERE RB_RoleKey = 'Role人事'").toInt() == 0) {
            exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES ('人事', 'Role人事')");
            exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('zhangsan', 'Role人事')");
        }
        conn->ExecuteBound("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsLevel, RR_RightsTypeData, "
                           "RR_RightsSQLTxt, RR_RightsSQLWhere) VALUES ('Role人事', ?1, 0, 2, ?2, ?3)",
                           {key, hidden, where});
    }

    // A control right (查看) on the key for the holder.
    void storeViewRight(Holder holder, const QString &key)
    {
        if (holder == Holder::Own) {
            conn->ExecuteBound("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, "
                               "URs_RightsTypeData, URs_RightsTypeSelf) VALUES ('Userzhangsan', ?1, 1, 1, 3)",
                               {key});
            return;
        }
        conn->ExecuteBound("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsLevel, RR_RightsTypeData) "
                           "VALUES ('Role人事', ?1, 1, 1)",
                           {key});
    }

    // 查看 on the ledger, 工资 hidden and 部门 = 销售部, for the holder.
    void restrictZhangsan(Holder holder)
    {
        storeDataRight(holder, "USE7", "GZ", kCondition);
        storeViewRight(holder, "USE7");
    }

    void signInAsZhangsan()
    {
        user.uName = "zhangsan";
        forgetRights();
    }

    void signInAsAdmin()
    {
        user.uName = "admin";
        forgetRights();
    }

    // The names of the staff of the department (every name for none), sorted.
    static QStringList namesOf(const char *department)
    {
        QStringList names;
        for (const Staff &s : kStaff) {
            if (!department || qstrcmp(s.department, department) == 0)
                names << QString::fromUtf8(s.name);
        }
        names.sort();
        return names;
    }

    static QStringList salesNames() { return namesOf("销售部"); }
};
