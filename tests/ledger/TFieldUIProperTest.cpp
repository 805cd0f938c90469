// The input settings of a cell or ledger field: the column its drop-down list is narrowed on.

#include "ledger/TFieldUIProper.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

TEST(TFieldUIProper, ANewPropertyAllowsItsList)
{
    const TFieldUIProper pro;
    EXPECT_TRUE(pro.SelDBToInput_);
    EXPECT_FALSE(pro.ISRead_ || pro.OnlySelect_ || pro.cMustInput_ || pro.AfterEventstr_Bol || pro.EvenSave_Bol);
    EXPECT_EQ(pro.Type_, 0);
    EXPECT_EQ(pro.State_, 0);
    EXPECT_TRUE(pro.Key_.isEmpty() && pro.InputSel_.isEmpty() && pro.FieldName_.isEmpty());
}

TEST(TFieldUIProper, PromptKeyFieldAndFieldKey)
{
    const struct
    {
        const char *inputSel;
        bool useList;
        const char *fieldName;
        const char *promptKey;
        const char *fieldKey;
    } cases[] = {
        // The list's own SQL: its first column, upper-cased, without DISTINCT.
        {"Select distinct a.Code, a.Name From TGoods a", true, "R1.MC", "A.CODE", "MC"},
        {"select  Name ,Code from TSysInputData where Rela='x'", true, "R1.MC", "NAME", "MC"},
        {"Select [客户 名称] From USE1", true, "R2.KH", "[客户 名称]", "KH"},
        // No list SQL, or a list that does not use it: the bound field's part after the first ".",
        // trimmed and without brackets.
        {"Select Code From TGoods", false, "R1. [MC] ", "MC", "MC"},
        {"", true, "R1.[Name]", "Name", "Name"},
        {"", true, "MC", "MC", "MC"},
        {"", true, "R1.T.x", "T.x", "T.x"},
        {"", true, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inputSel + std::string(" / ") + c.fieldName);
        TFieldUIProper pro;
        pro.InputSel_ = QString::fromUtf8(c.inputSel);
        pro.SelDBToInput_ = c.useList;
        pro.FieldName_ = QString::fromUtf8(c.fieldName);
        EXPECT_EQ(pro.GetPromptKeyField(), QString::fromUtf8(c.promptKey));
        EXPECT_EQ(pro.GetFieldKey(), QString::fromUtf8(c.fieldKey));
    }
}

TEST(TFieldUIProper, AListSqlWithoutFromIsTheCallersError)
{
    TFieldUIProper pro;
    pro.InputSel_ = QStringLiteral("Select Code");
    pro.FieldName_ = QStringLiteral("R1.MC");
    EXPECT_EQ(trappedErrorOf([&] { pro.GetPromptKeyField(); }).Number, 5);
}


TEST(TFieldUIProper, PositionName)
{
    const struct
    {
        qint32 row;
        qint32 col;
        const char *name;
        const char *expected;
    } cases[] = {
        {3, 5, "USE1.MC", "R3-C5"},
        {0, 12, "", "R0-C12"},
        // A ledger field stands at no place: its name is its own.
        {-1, -1, "USE1.MC", "USE1.MC"},
        {-1, 4, "USE1.SL", "USE1.SL"},
        {2, -1, "x", "x"},
    };
    for (const auto &c : cases) {
        TFieldUIProper pro;
        pro.Row_ = c.row;
        pro.Col_ = c.col;
        pro.Name_ = QString::fromUtf8(c.name);
        EXPECT_EQ(pro.GetNameByPos(), QString::fromUtf8(c.expected)) << c.row << "," << c.col;
    }
}

} // namespace
