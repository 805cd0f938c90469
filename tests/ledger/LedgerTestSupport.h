#pragma once

#include "ledger/TField.h"

#include "core/TrappedError.h"

#include <QString>

// The number of the error `f` raises; 0 when it raises none.
template <typename F>
qint32 errorNumberOf(F &&f)
{
    try {
        f();
    } catch (const TrappedError &e) {
        return e.Number;
    }
    return 0;
}

// Gives every property and text of the field a value of its own (the field "Amount" of table
// "Src"), for tests of what the copies take over.
inline void fillEveryProperty(TField &field)
{
    field.setName_Str(QStringLiteral("Amount"));
    field.setcViewName_str(QStringLiteral("金额"));
    field.setType_int(-1);
    field.setSize_Int(8);
    field.setIsKey_bol(true);
    field.setDefaultValue_string(QStringLiteral("0"));
    field.setNotNull_bol(true);
    field.setBullable_bol(true);
    field.setUnique_bol(true);
    field.setcMustInput_bol(true);
    field.setcSelecr_Prompt_str(QStringLiteral("select 1"));
    field.setField_State(6);
    field.Unique_Str = QStringLiteral("a=1");
    field.Exp_str = QStringLiteral("exp");
    field.SQLpara = QStringLiteral("A=T.X");
    field.SameGroup = QStringLiteral("g");
    field.Tag = QStringLiteral("OldName");
    field.FatherTable = QStringLiteral("Src");
}
