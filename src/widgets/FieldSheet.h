#pragma once

// A ledger's fields laid out on a sheet grid: the ledger wizard's name and field list, and the
// record editor's captioned input cells; the input settings of a cell by field type; and two font
// helpers of the grid and designer windows.

#include <QLocale>
#include <QPixmap>
#include <QString>

class QComboBox;
class TField;
class TTable_Cls;
class UIFont_Cls;

namespace spread {
class SheetView;
}

// The picture of a binary field's cell that holds no file yet (cells are compared with it by
// QPixmap::cacheKey). Made on first use and kept for the rest of the run. A field row of the ledger
// wizard is deleted by the shared red cross, gPicDelete().
const QPixmap &gFileIcon();

namespace PublicFunction_Bas {

// Lays the table's fields out on the grid, the first cell at row top, column left:
//   1 the fields across with caption, type name and "必需填写" (wizard overview)
//   2 the ledger name to type in; 4 the ledger name chosen from the ledgers' captions
//   3 the fields down, one editable field row each (wizard field list)
//   5 the record editor: two fields to a line, label and input cell; with mainTable given, only
//     that table's fields (compared without regard to case); autonumber fields never
// Another layout number does nothing.
void ShowTableFieldsOnSheet(spread::SheetView &grid, const TTable_Cls &table, qint16 layout, qint32 top,
                            qint32 left, const QString &mainTable = QString());
// Makes row an editable field row of the wizard's field list (columns 1 to 4: name, type list,
// must-fill check box, delete picture); a row that is the grid's last gets one more row after it.
void PrepareFieldRow(qint32 row, spread::SheetView &grid);
// Gives the grid's active cell the input settings of the field's type (character set, maximum
// length, multi-line; a binary field's file picture); nothing else.
void SetCellTypeByField(spread::SheetView &grid, const TField &field);
// Lets the user choose a font for the whole grid, seeded with the active cell's font and text
// colour; uiFont, when given, takes the choice too. False when the dialog was cancelled.
bool ChooseFont(spread::SheetView &grid, UIFont_Cls *uiFont);
// Fills the list with every installed font family and shows "宋体" on a Chinese (PRC) system,
// else "Arial" (also when it is not in the list: the list's text is editable).
void FillFontList(QComboBox &list, const QLocale &systemLocale = QLocale::system());

} // namespace PublicFunction_Bas
