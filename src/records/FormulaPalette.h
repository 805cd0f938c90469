#pragma once

// The operator palette of formula editors and the insertion of formula pieces at the caret. The
// batch change window and the input formula editor both compose formulas with it.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QvButton;
class QWidget;
class SysButtons;

namespace FormulaPalette {

// The operator tree: one root "DBOption" ("记录操作", type 11) whose nine children (type 1) are the
// palette's buttons, in order: + - ⅹ ÷ 和, three blanks, 年 月 日.
std::shared_ptr<SysButtons> OperatorTree();

// The text a palette button puts into the formula: "和" joins texts (" & "), the date units go in
// bare, every other caption with one blank on each side.
QString InsertedText(const QString &key, const QString &caption);

// Loads one button per child of the tree's type-11 roots into the strip, copies of the hidden
// model button (its size), captioned and tipped with the child's caption, side by side from 10
// twips with 10 twips between them; the strip becomes as wide as the last right edge plus 30
// twips. A press hands the button's inserted text to `insert`. The buttons are named
// "<model's name>_<n>" from 1 and returned in order.
QList<QvButton *> BuildOperatorPalette(QWidget *strip, const QvButton *model,
                                       const std::function<void(const QString &)> &insert);

// The box text after inserting `text` at position `pos` (characters before it): at the end when
// pos is 0 or less, else after the first pos characters (past the end: at the end).
QString InsertedAt(const QString &boxText, const QString &text, qint32 pos);

// Inserts into the box at `pos`, or, when it is 0 or less, at the caret. The caret is put back
// where it stood before, so it is not carried past the inserted text.
void InsertAtCaret(QPlainTextEdit *box, const QString &text, qint32 pos);

} // namespace FormulaPalette
