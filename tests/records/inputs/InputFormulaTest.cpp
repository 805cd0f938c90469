// The calculation formula of a ledger field: the check of its ends and the two written forms.

#include "records/inputs/InputFormula.h"

#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "records/FormulaPalette.h"

#include <gtest/gtest.h>

namespace {

using InputFormula::FormulaState;

// The commas between the listed signs are no mere punctuation to the check: a lone "," is refused
// with this message as well.
const QString formulaStartMessage = QStringLiteral("计算公式：不能使用运算符号为开始（+,-,ⅹ,÷,&）");
const QString formulaEndMessage = QStringLiteral("计算公式：不能使用运算符号为结尾（+,-,ⅹ,÷,&）");
const QString formulaOkMessage = QStringLiteral("符合计算的基本要求。");

TEST(InputFormulaTest, TheCheckRefusesOnlyAnOperatorAtEitherEnd)
{
    // The start is judged before the end: "," is an operator at both ends and gets the start
    // message. The ends are taken as they stand, without trimming, which is why " + " passes. A
    // leading minus counts as an operator, so "-1" is refused too.
    const struct
    {
        QString text;
        FormulaState state;
        QString message;
    } cases[] = {
        {"", FormulaState::Ok, formulaOkMessage},
        {"+[a]", FormulaState::Error, formulaStartMessage},
        {"[a]+", FormulaState::Error, formulaEndMessage},
        {"[a]÷", FormulaState::Error, formulaEndMessage},
        {"ⅹ[a]", FormulaState::Error, formulaStartMessage},
        {"-1", FormulaState::Error, formulaStartMessage},
        {",", FormulaState::Error, formulaStartMessage},
        {" + ", FormulaState::Ok, formulaOkMessage}, // a palette "+" into an empty box
        {"[单价] ⅹ [数量]", FormulaState::Ok, formulaOkMessage},
        {"[a] & 年", FormulaState::Ok, formulaOkMessage},
        {"[a]+-[b]", FormulaState::Ok, formulaOkMessage}, // operands are not examined
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const InputFormula::FormulaCheck check = InputFormula::CheckFormula(c.text);
        EXPECT_EQ(check.state, c.state);
        EXPECT_EQ(check.message, c.message);
    }
}

TEST(InputFormulaTest, OperatorTokens)
{
    // The multiplication sign is the character ⅹ, neither the letter x nor ×, so copy it rather
    // than type it. A run such as "+,-" also counts as a token. fromUtf8 is needed because ⅹ and ÷
    // take several bytes.
    for (const char *token : {"+", "-", "ⅹ", "÷", "&", ",", "+,-"})
        EXPECT_TRUE(InputFormula::IsOperatorToken(QString::fromUtf8(token))) << token;
    // Neither the empty text nor a space is an operator, in line with the check passing "" and " +
    // ".
    for (const char *token : {"", "[a]", "1", "*", "/", " "})
        EXPECT_FALSE(InputFormula::IsOperatorToken(QString::fromUtf8(token))) << token;
}

// Holds the caption and column pairs that the translations look up. A new ledger is built on each
// call.
std::shared_ptr<TTable_Cls> formulaLedger()
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = QStringLiteral("GOODS");
    table->Fields_().Add("DJ", "单价", 6, 0, false, QString(), false, true, false, false, QString(), 1, QString(), "GOODS");
    table->Fields_().Add("SL", "数量", 6, 0, false, QString(), false, true, false, false, QString(), 1, QString(), "GOODS");
    table->Fields_().Add("TP", "图片", -4, 0, false, QString(), false, true, false, false, QString(), 1, QString(), "GOODS");
    return table;
}

TEST(InputFormulaTest, TheShownAndStoredFormsSwapCaptionsAndColumns)
{
    const auto ledger = formulaLedger();
    // Each row is run in both directions, so a new row must survive the round trip. [GONE] does so
    // because an unknown name passes unchanged both ways, and "[DJ]+[DJ]" shows that a repeated
    // field is replaced at both places.
    const struct
    {
        QString stored;
        QString shown;
    } cases[] = {
        {"[DJ] ⅹ [SL]", "[单价] ⅹ [数量]"},
        {"[DJ]+[DJ]", "[单价]+[单价]"},
        {"[GONE] + [SL]", "[GONE] + [数量]"}, // a column the ledger no longer has stays
        {"[TP] & [SL]", "[图片] & [数量]"},   // a binary field is still named by its caption
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(InputFormula::ShownFormula(c.stored, *ledger), c.shown);
        EXPECT_EQ(InputFormula::StoredFormula(c.shown, *ledger), c.stored);
    }
    // Matching is exact: another case or no brackets is left alone.
    EXPECT_EQ(InputFormula::ShownFormula(QStringLiteral("[dj] + DJ"), *ledger), QStringLiteral("[dj] + DJ"));
}

TEST(InputFormulaTest, ThePaletteInsertsItsTexts)
{
    // Operators get a space on either side, so the blank's three-space caption becomes five
    // spaces. The date words go in bare. For "and" the inserted sign is &, not the caption 和, so
    // the text cannot be derived from the caption alone.
    const struct
    {
        QString key;
        QString caption;
        QString inserted;
    } cases[] = {
        {"add", "+", " + "},         {"decrease", "-", " - "},       {"multiply", "ⅹ", " ⅹ "},
        {"except", "÷", " ÷ "},      {"and", "和", " & "},           {"blank", "   ", "     "},
        {"Year", "年", "年"},        {"Month", "月", "月"},          {"Day", "日", "日"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(FormulaPalette::InsertedText(c.key, c.caption), c.inserted);
    }
    // The caret at the start appends.
    EXPECT_EQ(FormulaPalette::InsertedAt(QStringLiteral("[a]"), QStringLiteral(" + "), 0), QStringLiteral("[a] + "));
}

} // namespace
