// The two fixed lists start-up builds: the base rights and the system run variables.

#include "base/Globals.h"
#include "rights/PowerS_Cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "shell/Main_bas.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUpLists, BaseRightsAreOneRootWithElevenChildrenInPermissionTextOrder)
{
    gPowerS = nullptr; // start-up made none: the list is made here
    Main_bas::BuildBaseRights();
    ASSERT_NE(gPowerS, nullptr);
    ASSERT_EQ(gPowerS->Count(), 1);
    const auto root = gPowerS->Item(QStringLiteral("P1"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->PowIndex(), 1);
    EXPECT_EQ(root->PowName(), QStringLiteral("系统基本权限"));
    EXPECT_EQ(root->PoWList, QStringLiteral("0"));

    const char *const captions[] = {
        "数据备份与恢复",     "Excel数据倒入",      "台帐工具(添 修 删 台帐关系)", "查询工具(添 修 删)",
        "统计工具(添 修 删)", "报表工具(添 修 删)", "子功能功能布局(右击布局)",   "公司信息管理",
        "用户管理(添 修 删)", "邮件服务器",         "提醒设置",
    };
    const auto children = root->PowerS();
    ASSERT_EQ(children->Count(), 11);
    for (qint16 index = 2; index <= 12; ++index) {
        SCOPED_TRACE(index);
        const auto entry = children->Item(index - 1);
        EXPECT_EQ(entry, children->Item(QStringLiteral("P") + QString::number(index)));
        EXPECT_EQ(entry->PowIndex(), index);
        EXPECT_EQ(entry->PowName(), QString::fromUtf8(captions[index - 2]));
        EXPECT_EQ(entry->PoWList, QStringLiteral("0"));
        EXPECT_EQ(entry->PowerS()->Count(), 0);
    }
    gPowerS = nullptr;
}

// The system values themselves are the run-variable model's (tests/script/RunVarTest.cpp); start-up
// only makes a new group of them the program-wide root each time.
TEST(StartUpLists, SystemRunVariablesAreANewGroupOfTheSixSystemValues)
{
    Main_bas::CreateSystemRunVars();
    const std::shared_ptr<RunVar_cls> first = gRunVar;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Vkey, QStringLiteral("SysVar"));
    EXPECT_EQ(first->RunVars()->Count(), 6);

    Main_bas::CreateSystemRunVars();
    EXPECT_NE(gRunVar, first);
    EXPECT_EQ(gRunVar->RunVars()->Count(), 6);
    gRunVar.reset();
}

} // namespace
