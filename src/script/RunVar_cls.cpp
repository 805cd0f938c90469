#include "script/RunVar_cls.h"

#include "script/RunVars_Cls.h"

std::shared_ptr<RunVar_cls> gRunVar;

std::shared_ptr<RunVar_cls> RunVar_cls::NewSystemValues()
{
    struct SystemValue
    {
        const char *key;
        const char *name;
    };
    static constexpr SystemValue kValues[] = {
        {"Sys_Now", "[当天]"},
        {"Sys_CurrMonth", "[当月]"},
        {"Sys_CurrYear", "[本年]"},
        {"Sys_CurrYearMonth", "[本年当月]"},
        {"Sys_CurrUserID", "[当前用户ID]"},
        {"Sys_CurrUserName", "[当前用户名称]"},
    };

    auto group = std::make_shared<RunVar_cls>();
    group->Vkey = QStringLiteral("SysVar");
    group->VName = QStringLiteral("系统值");
    group->vType = RunVarType::SystemGroup;
    for (const SystemValue &value : kValues)
        group->RunVars()->Add(QString::fromUtf8(value.key), QString::fromUtf8(value.name), RunVarType::SystemValue);
    return group;
}

std::shared_ptr<RunVars_Cls> RunVar_cls::RunVars()
{
    if (!m_runVars)
        m_runVars = std::make_shared<RunVars_Cls>();
    return m_runVars;
}
