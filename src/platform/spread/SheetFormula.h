#pragma once

// The sheet's formula language: parsing a formula text, evaluating it against the cells of a
// sheet, and rewriting its cell references when rows and columns move or a formula is copied.
//
// A formula is an optional leading "=" and one expression:
//   numbers 12, 3.5, .5, 1E3; texts "..." ("" is a quote); cell references A1, $A$1 (columns
//   A to XFD), B# (column B of the formula's own row), #1 (row 1 of its own column); ranges
//   A1:B9 as function arguments (blanks allowed around the colon); error values #DIV/0! #VALUE! #REF! #NAME? #NUM!
//   #N/A #CIRC!; parentheses; operators, from the tightest: unary - +, %, ^, * /, + -, &, then
//   = <> < > <= >= (left to right within a level); functions by name in any case, arguments
//   separated by ",".
// Values are numbers, texts or errors; comparisons give 1 or 0. An error is passed on by every
// operator and function. A text that does not parse evaluates to #NAME?. Nothing here throws.

#include <QString>

#include <functional>
#include <vector>

namespace spread {

enum class FormulaError : int { None = 0, Div0, Value, Ref, Name, Num, NA, Circ };

// "#DIV/0!", "#VALUE!" ...; the empty text for None.
QString formulaErrorText(FormulaError error);

struct FormulaValue
{
    enum class Kind : unsigned char { Empty, Number, Text, Error };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;
    FormulaError error = FormulaError::None;

    static FormulaValue fromNumber(double n)
    {
        FormulaValue v;
        v.kind = Kind::Number;
        v.number = n;
        return v;
    }
    static FormulaValue fromText(const QString &t)
    {
        FormulaValue v;
        v.kind = Kind::Text;
        v.text = t;
        return v;
    }
    static FormulaValue fromError(FormulaError e)
    {
        FormulaValue v;
        v.kind = Kind::Error;
        v.error = e;
        return v;
    }
    bool isError() const { return kind == Kind::Error; }
    // How the value reads as a cell's text: numbers by the general number text, errors by code.
    QString shownText() const;
    bool operator==(const FormulaValue &o) const
    {
        return kind == o.kind && number == o.number && text == o.text && error == o.error;
    }
};

// What a formula reads: the value of one cell of the sheet (a formula cell's result) and the
// sheet's size; references beyond it are #REF!.
class FormulaCells
{
public:
    virtual ~FormulaCells() = default;
    virtual FormulaValue cellValue(int col, int row) const = 0;
    virtual int formulaMaxCols() const = 0;
    virtual int formulaMaxRows() const = 0;
};

// A block of cells a formula refers to (one cell: col == col2, row == row2).
struct FormulaRef
{
    int col = 0, row = 0, col2 = 0, row2 = 0;
};

struct FormulaNode;

// A parsed formula.
class Formula
{
public:
    Formula();
    ~Formula();
    Formula(Formula &&) noexcept;
    Formula &operator=(Formula &&) noexcept;
    Formula(const Formula &) = delete;
    Formula &operator=(const Formula &) = delete;

    // `hostCol` and `hostRow` are the formula's own cell, which "#" references stand for.
    static Formula parse(const QString &text, int hostCol = 0, int hostRow = 0);
    bool isValid() const { return m_root >= 0; }
    // Every cell and range the formula refers to, in order (also those of branches not taken).
    const std::vector<FormulaRef> &refs() const { return m_refs; }
    FormulaValue evaluate(const FormulaCells &cells) const;

private:
    struct Evaluator;
    friend struct FormulaParserState;
    std::vector<FormulaNode> m_nodes;
    std::vector<int> m_args;
    std::vector<QString> m_texts;
    std::vector<FormulaRef> m_refs;
    int m_root = -1;
};

// One reference as written in a formula text, for rewriting: its corners and which parts are
// absolute ("$"). A single cell has col == col2 and row == row2 and isRange false.
struct FormulaRefText
{
    int col = 0, row = 0, col2 = 0, row2 = 0;
    bool absCol = false, absRow = false, absCol2 = false, absRow2 = false;
    // Written "#": the formula's own column or row; rewriting keeps them "#" whatever `map` does.
    bool ownCol = false, ownRow = false, ownCol2 = false, ownRow2 = false;
    bool isRange = false;
};

// The text with each reference given to `map`, which changes it in place or answers false for a
// reference that no longer exists (written "#REF!"). Texts, numbers and names stay as written.
QString rewriteFormulaRefs(const QString &text, const std::function<bool(FormulaRefText &)> &map);
// The column letters of a column (1: "A").
QString formulaColumnName(int col);

} // namespace spread
