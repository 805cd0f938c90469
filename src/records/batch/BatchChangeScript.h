#pragma once

// The entries of the batch change sheet and the command script made from them.
//
// An entry lives in the tag of its value cell: the bare column name (no entry), or column name,
// "=", the kind ("VInput_" for a value, "VAut_" for a formula) and the value or the formula with
// its shown names replaced by keys. Each entry becomes one modify line of the script; in browse
// mode the lines are wrapped in a loop over the record window's data set.

#include <QList>
#include <QString>

class RunVar_cls;
class TField;
class TTable_Cls;

namespace spread {
class SheetModel;
}

namespace BatchEntryTag {

inline const QString ValueKind = QStringLiteral("VInput_");
inline const QString FormulaKind = QStringLiteral("VAut_");

// column + "=" + kind + content.
QString Make(const QString &column, const QString &kind, const QString &content);

struct Parts
{
    bool hasEntry = false; // false for a tag without "="
    QString column;        // before the first "="
    QString kind;          // after it, up to and including the first "_" that follows
    QString content;       // the rest
};
Parts Read(const QString &tag);

// The column name of a tag: the text before its first "=", the whole tag without one.
QString ColumnOf(const QString &tag);

} // namespace BatchEntryTag

namespace BatchChangeScript {

// The marks that carry a script's structure; a value or formula that holds one of them cannot be
// written into a modify line.
bool HoldsScriptMarks(const QString &text);

// One modify line: level digit, the field's full name and view name, the kind and the content
// (twice), ended by "-R-".
QString ModifyLine(qint16 level, const TField &field, const QString &kind, const QString &content);

// The lines of every entry of the sheet's value cells (rows 2 to the last; columns 3, 7, 11, ...),
// in sheet order, at the level given; an entry whose column is no field of the table is left out.
QString BuildChangeLines(const spread::SheetModel &sheet, const TTable_Cls *selTable, qint16 level);

// The browse-mode script: a loop over the window's data set around the lines.
QString BrowseScript(const QString &keyStr, const QString &caption, const QString &lines);

// One item of the formula frame's list: what the script reads (key) and what the user sees.
struct FormulaItem
{
    QString key;
    QString text;
};

// The system run variables (children of `systemValues`, in order), then every field of the table
// but binary ones: "Field_" + full name, "[" + view name + "]".
QList<FormulaItem> FormulaItems(RunVar_cls *systemValues, const TTable_Cls *selTable);

// The formula with every item's text replaced by its key, item by item in list order (exact case).
QString FormulaWithKeys(const QString &formula, const QList<FormulaItem> &items);

} // namespace BatchChangeScript
