#pragma once

// The calculation formula of a ledger field as the designer sees it ("[caption]") and as it is
// stored ("[column]"), and the quick check of its ends shown beside the formula box.

#include <QString>

class TTable_Cls;

namespace InputFormula {

enum class FormulaState { Ok, Error };

struct FormulaCheck
{
    FormulaState state = FormulaState::Ok;
    QString message;
};

// Whether a piece of the split formula is an operator: not empty and found, without regard to
// case, inside "+,-,ⅹ,÷,&" (so a lone comma counts as one).
bool IsOperatorToken(const QString &piece);

// Refuses a formula that begins or ends with an operator; the operands are not examined.
FormulaCheck CheckFormula(const QString &text);

// Stored form to shown form: every "[column]" of the ledger's fields (all types) becomes
// "[caption]", matched exactly; references to columns the ledger no longer has stay.
QString ShownFormula(const QString &stored, const TTable_Cls &ledger);
// Shown form to stored form: every "[caption]" becomes "[column]", matched exactly.
QString StoredFormula(const QString &shown, const TTable_Cls &ledger);

} // namespace InputFormula
