/*
 * Converts a formula between captions and column names by plain text replacement over the ledger's
 * fields, and checks its two ends for operators. Both directions share one helper and differ in
 * which name they look for and which they put in.
 */
#include "records/inputs/InputFormula.h"

#include "common/PublicFunction_Bas.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"

namespace {

// Used both as the separator list for the split and as the text that IsOperatorToken searches.
const QString inputFormulaOperators = QStringLiteral("+,-,ⅹ,÷,&");

QString inputFormulaBracketed(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Replaces, field by field in the ledger's order, the bracketed `from` of each field by its `to`.
template <typename From, typename To>
QString inputFormulaReplace(QString text, const TTable_Cls &ledger, From &&from, To &&to)
{
    const TFields &fields = ledger.Fields_();
    for (qint32 i = 1; i <= fields.Count(); ++i) {
        const std::shared_ptr<TField> field = fields.Item(i);
        if (!field)
            continue;
        // The brackets keep a name from matching inside a longer one: replacing Price by Cost
        // turns [Price] into [Cost] and leaves [PriceNet] alone.
        text.replace(inputFormulaBracketed(from(*field)), inputFormulaBracketed(to(*field)), Qt::CaseSensitive);
    }
    return text;
}

} // namespace

namespace InputFormula {

bool IsOperatorToken(const QString &piece)
{
    return !piece.isEmpty() && inputFormulaOperators.contains(piece, Qt::CaseInsensitive);
}

FormulaCheck CheckFormula(const QString &text)
{
    // When the split gives no pieces, both end tests are skipped and the result is Ok.
    const QStringList pieces = PublicFunction_Bas::SplitByOperators(text, inputFormulaOperators);
    if (!pieces.isEmpty() && IsOperatorToken(pieces.first()))
        return {FormulaState::Error, QStringLiteral("计算公式：不能使用运算符号为开始（+,-,ⅹ,÷,&）")};
    if (!pieces.isEmpty() && IsOperatorToken(pieces.last()))
        return {FormulaState::Error, QStringLiteral("计算公式：不能使用运算符号为结尾（+,-,ⅹ,÷,&）")};
    return {FormulaState::Ok, QStringLiteral("符合计算的基本要求。")};
}

QString ShownFormula(const QString &stored, const TTable_Cls &ledger)
{
    return inputFormulaReplace(
        stored, ledger, [](const TField &f) { return f.Name_Str(); }, [](const TField &f) { return f.cViewName_str(); });
}

QString StoredFormula(const QString &shown, const TTable_Cls &ledger)
{
    return inputFormulaReplace(
        shown, ledger, [](const TField &f) { return f.cViewName_str(); }, [](const TField &f) { return f.Name_Str(); });
}

} // namespace InputFormula
