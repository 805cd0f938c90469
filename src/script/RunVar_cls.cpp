/*
 * Builds the variable trees that command scripts refer to: the group of system values, and a host
 * window's root for one run. NewSystemValues makes the group that start-up keeps in gRunVar, and
 * NewHostRoot hangs that shared group under a fresh root, so it has to exist before the first root
 * is built.
 */
#include "script/RunVar_cls.h"

#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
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
    // No key is passed, so each value lies under its own Vkey, for example "Sys_Now".
    for (const SystemValue &value : kValues)
        group->RunVars()->Add(QString::fromUtf8(value.key), QString::fromUtf8(value.name), RunVarType::SystemValue);
    return group;
}

std::shared_ptr<RunVar_cls> RunVar_cls::NewHostRoot(const ado::RecordsetPtr &dataSet, const QString &windowKey,
                                                    const QString &caption, const std::shared_ptr<TTable_Cls> &table)
{
    auto root = std::make_shared<RunVar_cls>();
    const std::shared_ptr<RunVars_Cls> vars = root->RunVars();
    if (gRunVar)
        vars->AddItem(gRunVar);
    // The new root's ResetCol is still empty, so the host's data set becomes item 1. Its key
    // differs from the "Reset_" variable below only in case, but the two lie in separate
    // collections and do not clash.
    vars->AddReset(dataSet, QStringLiteral("RESET_") + windowKey);
    // Without a value: a script reads fields through the host's GetFieldValue and walks the run record set.
    const auto addChild = [&](const QString &key, const QString &name, qint32 type) {
        // FatherVar is weak, so root and child do not keep each other alive. A key already taken
        // raises, and no root is returned.
        vars->Add(key, name, type)->FatherVar = root;
    };
    addChild(QStringLiteral("Reset_") + windowKey, caption, RunVarType::DataSet);
    if (table) {
        for (const std::shared_ptr<TField> &field : table->Fields_())
            addChild(QStringLiteral("Field_") + field->FatherTable + QLatin1Char('.') + field->Name_Str(),
                     QLatin1Char('[') + field->cViewName_str() + QLatin1Char(']'), field->Type_int());
    }
    return root;
}

std::shared_ptr<RunVars_Cls> RunVar_cls::RunVars()
{
    if (!m_runVars)
        m_runVars = std::make_shared<RunVars_Cls>();
    return m_runVars;
}
