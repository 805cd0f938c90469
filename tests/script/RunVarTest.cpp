// The run variables a host hands to scripts: the system values, a root built the way a window's
// function object builds it, and the run record sets.

#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// "key|name|type" of each child, in order.
QStringList childrenOf(RunVar_cls &var)
{
    QStringList found;
    for (const auto &child : *var.RunVars())
        found << child->Vkey + QLatin1Char('|') + child->VName + QLatin1Char('|') + QString::number(child->vType);
    return found;
}

// The run record sets by name, in order.
QStringList resetsOf(RunVars_Cls &vars, const QHash<const ado::Recordset *, QString> &names)
{
    QStringList found;
    for (const auto &reset : *vars.ResetCol())
        found << names.value(reset.get());
    return found;
}

TEST(RunVar, SystemValuesInOrderUnderTheirOwnKeys)
{
    const auto sys = RunVar_cls::NewSystemValues();
    EXPECT_EQ(sys->Vkey, "SysVar");
    EXPECT_EQ(sys->VName, "系统值");
    EXPECT_EQ(sys->vType, -8);
    EXPECT_EQ(childrenOf(*sys), QStringList({"Sys_Now|[当天]|-5", "Sys_CurrMonth|[当月]|-5", "Sys_CurrYear|[本年]|-5",
                                             "Sys_CurrYearMonth|[本年当月]|-5", "Sys_CurrUserID|[当前用户ID]|-5",
                                             "Sys_CurrUserName|[当前用户名称]|-5"}));
    EXPECT_EQ(sys->RunVars()->Item(QStringLiteral("sys_currusername")), sys->RunVars()->Item(6));
    for (const auto &child : *sys->RunVars())
        EXPECT_FALSE(child->ObjV.isValid()) << child->Vkey.toStdString();
    EXPECT_EQ(sys->RunVars(), sys->RunVars()); // made once, on first use
}

// A window's root: the system values first (the one shared object), then a variable per field
// whose father is the root, and the window's data set as the first run record set.
TEST(RunVar, ARootBuiltForAWindow)
{
    gRunVar = RunVar_cls::NewSystemValues();
    auto root = std::make_shared<RunVar_cls>();
    EXPECT_TRUE(root->Vkey.isEmpty());
    EXPECT_EQ(root->vType, 0);

    RunVars_Cls &vars = *root->RunVars();
    vars.AddItem(gRunVar);
    for (const auto &[field, caption, type] :
         {std::tuple{"MC", "名称", -2}, std::tuple{"ID_XH", "序号", -6}, std::tuple{"JE", "金额", -4}}) {
        const QString key = QStringLiteral("Field_USE1.") + QLatin1String(field);
        const auto var = vars.Add(key, "[" + QString::fromUtf8(caption) + "]", type, QVariant(), key);
        var->FatherVar = root;
    }
    const ado::RecordsetPtr dataSet = ado::Recordset::create();
    EXPECT_TRUE(vars.AddReset(dataSet, QStringLiteral("RESET_12")));

    EXPECT_EQ(childrenOf(*root), QStringList({"SysVar|系统值|-8", "Field_USE1.MC|[名称]|-2",
                                              "Field_USE1.ID_XH|[序号]|-6", "Field_USE1.JE|[金额]|-4"}));
    EXPECT_EQ(vars.Item(QStringLiteral("SYSVAR")), gRunVar);
    EXPECT_EQ(vars.Item(QStringLiteral("field_use1.je"))->FatherVar.lock(), root);
    EXPECT_TRUE(gRunVar->FatherVar.expired()); // shared by every root, owned by none
    EXPECT_EQ(vars.ResetCol()->Count(), 1);
    EXPECT_EQ(vars.ResetCol()->Item(QStringLiteral("reset_12")), dataSet);

    // A key taken twice (an empty key stands for the Vkey), or a missing one, is the caller's error;
    // the list stays as it was.
    EXPECT_EQ(trappedErrorOf([&] { vars.Add(QStringLiteral("field_use1.mc"), QString(), -2); }).Number, 457);
    EXPECT_EQ(trappedErrorOf([&] { vars.AddItem(gRunVar); }).Number, 457);
    EXPECT_EQ(trappedErrorOf([&] { vars.Item(QStringLiteral("Field_USE1.XX")); }).Number, 5);
    EXPECT_EQ(vars.Count(), 4);

    // The root lets its children go; the system values live on.
    const std::weak_ptr<RunVar_cls> field = vars.Item(2);
    root.reset();
    EXPECT_TRUE(field.expired());
    EXPECT_EQ(gRunVar->RunVars()->Count(), 6);
    gRunVar.reset();
}

TEST(RunVar, RunRecordSets)
{
    QHash<const ado::Recordset *, QString> names;
    const auto make = [&](const char *name) {
        const ado::RecordsetPtr rs = ado::Recordset::create();
        names.insert(rs.get(), QString::fromLatin1(name));
        return rs;
    };
    const ado::RecordsetPtr host = make("host"), a = make("a"), b = make("b"), c = make("c");

    {
        SCOPED_TRACE("AddReset keeps the first and puts each later one second");
        RunVars_Cls vars;
        for (const auto &[rs, key] : {std::pair{host, "RESET_1"}, std::pair{a, "A"}, std::pair{b, "B"}})
            EXPECT_TRUE(vars.AddReset(rs, QLatin1String(key)));
        EXPECT_EQ(resetsOf(vars, names), QStringList({"host", "b", "a"}));
    }
    {
        SCOPED_TRACE("the running statement's record set is always the second");
        RunVars_Cls vars;
        EXPECT_TRUE(vars.ResetLastTowADORecordset(host, QStringLiteral("RESET_1")));
        EXPECT_EQ(resetsOf(vars, names), QStringList({"host"}));
        for (const auto &[rs, expected] : {std::pair{a, "a"}, std::pair{b, "b"}, std::pair{c, "c"}}) {
            EXPECT_TRUE(vars.ResetLastTowADORecordset(rs, QStringLiteral("ResetNow")));
            EXPECT_EQ(resetsOf(vars, names), QStringList({"host", QLatin1String(expected)}));
        }
        EXPECT_EQ(vars.ResetCol()->Item(QStringLiteral("resetnow")), c);

        // A key already in the list replaces its own entry where it stands.
        EXPECT_TRUE(vars.ResetLastTowADORecordset(a, QStringLiteral("reset_1")));
        EXPECT_EQ(resetsOf(vars, names), QStringList({"a", "c"}));
    }
    {
        SCOPED_TRACE("a run without a host: a second loop under the same key replaces the first");
        RunVars_Cls vars;
        for (const auto &[rs, expected] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
            EXPECT_TRUE(vars.ResetLastTowADORecordset(rs, QStringLiteral("ResetNow")));
            EXPECT_EQ(resetsOf(vars, names), QStringList({QLatin1String(expected)}));
        }
        vars.AddReset(host, QStringLiteral("H"));
        vars.AddReset(c, QStringLiteral("C"));
        EXPECT_TRUE(vars.ResetLastTowADORecordset(a, QStringLiteral("RESETNOW")));
        EXPECT_EQ(resetsOf(vars, names), QStringList({"a", "c", "host"}));
    }
    {
        SCOPED_TRACE("with three record sets nothing changes");
        RunVars_Cls vars;
        for (const auto &[rs, key] : {std::pair{host, "H"}, std::pair{a, "A"}, std::pair{b, "B"}})
            vars.AddReset(rs, QLatin1String(key));
        EXPECT_TRUE(vars.ResetLastTowADORecordset(c, QStringLiteral("ResetNow")));
        EXPECT_EQ(resetsOf(vars, names), QStringList({"host", "b", "a"}));
    }
    {
        SCOPED_TRACE("a list handed in is the list used");
        RunVars_Cls vars;
        auto list = std::make_shared<RunVars_Cls::ResetList>();
        vars.setResetCol(list);
        vars.AddReset(host, QStringLiteral("H"));
        EXPECT_EQ(list->Count(), 1);
    }
}

TEST(RunVar, ValuesAreCopiedAndObjectsShared)
{
    RunVars_Cls vars;
    const ado::RecordsetPtr rs = ado::Recordset::create();
    const auto omitted = vars.Add(QStringLiteral("A"), QString(), 0);
    const auto plain = vars.Add(QStringLiteral("B"), QString(), -2, QStringLiteral("text"));
    const auto object = vars.Add(QStringLiteral("C"), QString(), -9, QVariant::fromValue(rs), QStringLiteral("KeyC"));
    EXPECT_FALSE(omitted->ObjV.isValid());
    EXPECT_TRUE(vars.Item(QStringLiteral("keyc")) == object);

    QVariant copy = plain->ObjV;
    copy = QStringLiteral("other");
    EXPECT_EQ(plain->ObjV.toString(), "text");
    EXPECT_EQ(object->ObjV.value<ado::RecordsetPtr>(), rs); // the same record set, not a copy

    plain->SetValue(QStringLiteral("ignored"));
    EXPECT_EQ(plain->ObjV.toString(), "text");
    EXPECT_FALSE(plain->getValue().isValid());
}

} // namespace
