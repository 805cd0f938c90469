/*
 * Turns the entries kept in the batch sheet's cell tags into command script text. Make and Read
 * are the two directions of the tag format; BuildChangeLines reads the tags of the value cells and
 * hands each entry to ModifyLine, and BrowseScript puts a loop around the result. FormulaItems and
 * FormulaWithKeys serve the step before, where the names a user sees in a formula become the keys
 * the script reads. Nothing here keeps state, and content is inserted without escaping, so callers
 * test it with HoldsScriptMarks first.
 */
#include "records/batch/BatchChangeScript.h"

#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

namespace BatchEntryTag {

QString Make(const QString &column, const QString &kind, const QString &content)
{
    return column + QLatin1Char('=') + kind + content;
}

Parts Read(const QString &tag)
{
    Parts parts;
    // Splitting at the first "=" lets the content hold more of them: "Price=VAut_a=b" gives column
    // "Price", kind "VAut_" and content "a=b".
    const qsizetype equals = tag.indexOf(QLatin1Char('='));
    if (equals < 0) {
        parts.column = tag;
        return parts;
    }
    parts.hasEntry = true;
    parts.column = tag.left(equals);
    // The search starts behind the "=", so underscores in the column name do no harm:
    // "Unit_Price=VInput_5_a" gives kind "VInput_" and content "5_a".
    const qsizetype underscore = tag.indexOf(QLatin1Char('_'), equals + 1);
    if (underscore < 0) {
        parts.kind = tag.mid(equals + 1);
        return parts;
    }
    parts.kind = tag.mid(equals + 1, underscore - equals);
    parts.content = tag.mid(underscore + 1);
    return parts;
}

QString ColumnOf(const QString &tag)
{
    const qsizetype equals = tag.indexOf(QLatin1Char('='));
    return equals < 0 ? tag : tag.left(equals);
}

} // namespace BatchEntryTag

namespace BatchChangeScript {

namespace {

const QString kBatchView = QStringLiteral("\\view:");
const QString kBatchLineEnd = QStringLiteral("-R-");

// The value cells: every fourth column from 3.
constexpr int kBatchFirstValueCol = 3;
constexpr int kBatchBlockCols = 4;
constexpr int kBatchFirstFieldRow = 2;
constexpr qint16 kBatchBinaryType = -4;

} // namespace

bool HoldsScriptMarks(const QString &text)
{
    // The line end is matched in exact case, so "-r-" passes, while the other two marks are
    // refused in either case.
    return text.contains(kBatchLineEnd) || text.contains(kBatchView, Qt::CaseInsensitive)
           || text.contains(QLatin1String("#K"), Qt::CaseInsensitive);
}

QString ModifyLine(qint16 level, const TField &field, const QString &kind, const QString &content)
{
    return QString::number(level) + QStringLiteral("#KUp_\\view:修改#KR_ Field_") + field.GetFullName() + kBatchView
           + QLatin1Char('[') + field.cViewName_str() + QStringLiteral("]#KO_\\view:=#KV_") + kind + content
           + kBatchView + content + QStringLiteral("#KVir_\\view:.增加.") + kBatchLineEnd;
}

QString BuildChangeLines(const spread::SheetModel &sheet, const TTable_Cls *selTable, qint16 level)
{
    QString lines;
    if (!selTable)
        return lines;
    const TFields &fields = selTable->Fields_();
    for (int row = kBatchFirstFieldRow; row <= sheet.maxRows(); ++row) {
        for (int col = kBatchFirstValueCol; col <= sheet.maxCols(); col += kBatchBlockCols) {
            const BatchEntryTag::Parts entry = BatchEntryTag::Read(sheet.tag(col, row));
            // Cells still showing the prompt carry a bare column name and drop out here. The
            // Exists test must come before Item, whose result is dereferenced below.
            if (!entry.hasEntry || entry.column.isEmpty() || !fields.Exists(entry.column))
                continue;
            lines += ModifyLine(level, *fields.Item(entry.column), entry.kind, entry.content);
        }
    }
    return lines;
}

QString BrowseScript(const QString &keyStr, const QString &caption, const QString &lines)
{
    // The loop's start and end stand at level 0, so the enclosed lines are expected at level 1.
    return QStringLiteral("0#KCStart_\\view:浏览#KList_Reset_") + keyStr + kBatchView + caption + kBatchLineEnd + lines
           + QStringLiteral("0#KCEnd_\\view:浏览结束") + kBatchLineEnd;
}

QList<FormulaItem> FormulaItems(RunVar_cls *systemValues, const TTable_Cls *selTable)
{
    QList<FormulaItem> items;
    if (systemValues) {
        const auto vars = systemValues->RunVars();
        for (const auto &var : *vars)
            items.append({var->Vkey, var->VName});
    }
    if (selTable) {
        for (const auto &field : selTable->Fields_()) {
            if (field->Type_int() == kBatchBinaryType)
                continue;
            items.append({QStringLiteral("Field_") + field->GetFullName(),
                          QLatin1Char('[') + field->cViewName_str() + QLatin1Char(']')});
        }
    }
    return items;
}

QString FormulaWithKeys(const QString &formula, const QList<FormulaItem> &items)
{
    QString result = formula;
    for (const FormulaItem &item : items) {
        // Replacing an empty text would insert the key between all characters of the formula.
        // Items also work on the result of earlier ones, so list order can change the outcome.
        if (!item.text.isEmpty())
            result.replace(item.text, item.key, Qt::CaseSensitive);
    }
    return result;
}

} // namespace BatchChangeScript
