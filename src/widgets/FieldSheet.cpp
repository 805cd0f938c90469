/*
 * Turns a ledger's field definitions into cells of a sheet grid and offers font helpers for such
 * windows. ShowTableFieldsOnSheet picks one of the layouts by number. The field list prepares each
 * row with PrepareFieldRow and then writes the field over it, while the record editor gives each
 * input cell the settings of its field's type, which SetCellTypeByField also applies to the active
 * cell. Captions are what the user sees; cell tags carry the table and field names behind them.
 */
#include "widgets/FieldSheet.h"

#include "common/PublicFunction_Bas.h"
#include "common/UIFont_Cls.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/Const_Cls.h"
#include "db/DataHelpers.h"
#include "db/PubLicReadDB_Bas.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "widgets/SharedPictures.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPainter>

using spread::BorderStyle;
using spread::CellType;
using spread::EditCharSet;
using spread::HAlign;
using spread::SheetModel;
using spread::SheetRange;

namespace {

// A blank page with a folded corner: a binary field's cell without a file.
QPixmap drawFileIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    const QPointF page[] = {{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}};
    p.drawPolygon(page, 5);
    p.drawPolyline(QPolygonF({{20, 3}, {20, 9}, {26, 9}}));
    p.setPen(QPen(QColor(120, 140, 190), 1.5));
    for (int y = 14; y <= 24; y += 5)
        p.drawLine(QPointF(11, y), QPointF(22, y));
    return pixmap;
}

} // namespace

const QPixmap &gFileIcon()
{
    // A single pixmap is kept because its copies share one cacheKey. Drawing it anew would give
    // another key, and comparing a cell's picture with this one would fail.
    static const QPixmap icon = drawFileIcon();
    return icon;
}

namespace PublicFunction_Bas {

namespace {

const QString kLedgerNameLabel = QStringLiteral("台帐名称:");
const QString kFieldsHeading = QStringLiteral("台帐中栏目设置↓");
const QString kMustFill = QStringLiteral("必需填写");
constexpr qint16 kAutoNumber = -6;

// Colours given as Windows colour values (blue-green-red).
QColor windowsColor(std::int64_t value)
{
    return vb::colorFromVb(value);
}
// 64 bits keep 0x8000000F positive; a signed 32-bit integer could not hold it. In the plain
// colours the highest of the three bytes is blue, so 0xFF0000 is blue and 0x80 a dark red.
const std::int64_t kButtonFace = 0x8000000F;
const std::int64_t kBlue = 0xFF0000;
const std::int64_t kDarkBlueBold = 0xC00000;
const std::int64_t kDarkRed = 0x80;
const std::int64_t kDarkBlue = 0x800000;

// A list text whose items the grid separates by tabs, given with ",".
QStringList commaList(const QString &text)
{
    // Splitting an empty text would give a list with one empty item, so that case is answered
    // first.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

// The type list of the wizard's type column: built on first use, kept for the run.
const QStringList &typeNameList()
{
    static const QStringList list = commaList(GetTypeNameList());
    return list;
}

void putLabel(SheetModel &sheet, int col, int row, const QString &text)
{
    sheet.setText(col, row, text);
    sheet.setHAlign(col, row, HAlign::Right);
    sheet.setBold(col, row, true);
}

void putHeading(SheetModel &sheet, int col, int row, const QString &text)
{
    sheet.setText(col, row, text);
    sheet.setHAlign(col, row, HAlign::Left);
    sheet.setBold(col, row, true);
}

// The input settings of a field type on one cell: edit settings by type, a file picture for binary fields.
void applyFieldTypeSettings(SheetModel &sheet, int col, int row, qint16 type)
{
    // The settings touch only what the type calls for, so a cell used before for another type must
    // be reset by the caller.
    const SheetRange cell(col, row);
    const auto edit = [&](EditCharSet set, int maxLength) {
        sheet.setEditCharSet(cell, set);
        sheet.setEditMaxLength(cell, maxLength);
    };
    // A number is never cut while it is typed: what its column cannot hold is refused, with the
    // column's range, when it is stored.
    switch (type) {
    case 0:
        edit(EditCharSet::Digits, 0);
        break;
    case -1:
        edit(EditCharSet::Digits, 0);
        sheet.setEditMultiLine(cell, false);
        break;
    case -2:
        edit(EditCharSet::All, 255);
        sheet.setEditMultiLine(cell, false);
        break;
    case -3:
        edit(EditCharSet::All, 10000);
        sheet.setEditMultiLine(cell, true);
        break;
    case -4:
        sheet.setCellType(cell, CellType::Picture);
        // The shared picture marks the cell as holding no file yet, so it must be this pixmap and
        // not a fresh drawing.
        sheet.setPicture(cell, gFileIcon());
        sheet.setPictureFlags(cell, spread::PictureCenter | spread::PictureKeepProportion);
        sheet.setText(cell, QStringLiteral("文件查看"));
        break;
    default:
        break; // date and time, autonumber, flag: the cell stays as it was
    }
}

void layoutFieldsAcross(SheetModel &sheet, const TTable_Cls &table, int top, int left)
{
    const int n = table.Fields_().Count();
    // The fields run from the left column on; the caption beside the label needs two columns.
    const int needed = left + std::max(n, 2) - 1;
    // The sheet is only widened, never narrowed. With left 1, five fields need column 5, and a
    // table without fields still needs column 2.
    if (sheet.maxCols() < needed)
        sheet.setMaxCols(needed);
    putLabel(sheet, left, top, kLedgerNameLabel);
    sheet.setText(left + 1, top, table.TableCaption());
    sheet.setBackColor(left + 1, top, windowsColor(kButtonFace));
    putHeading(sheet, left, top + 1, kFieldsHeading);
    // Without fields the right edge would be left - 1, a range that runs backwards.
    if (n > 0) {
        // Four rows are framed: caption, type, must-fill mark and a last row that the loop below
        // does not write to.
        const SheetRange block(left, top + 2, left + n - 1, top + 5);
        sheet.setHAlign(block, HAlign::Center);
        sheet.setOutline(block, BorderStyle::Solid, Qt::black);
        const SheetRange captions(left, top + 2, left + n - 1, top + 2);
        sheet.setBorder(captions, spread::BorderLeft | spread::BorderRight | spread::BorderBottom, BorderStyle::Solid,
                        Qt::black);
        sheet.setBackColor(captions, windowsColor(kButtonFace));
        sheet.setForeColor(captions, windowsColor(kBlue));
    }
    int col = left;
    for (const auto &field : table.Fields_()) {
        sheet.setText(col, top + 2, field->cViewName_str());
        sheet.setText(col, top + 3, gConst->GetDBtype_View(field->Type_int()));
        sheet.setText(col, top + 4, field->cMustInput_bol() ? kMustFill : QString());
        ++col;
    }
}

// Layouts 2 and 4: the ledger's name in an input cell under a line, in edit mode.
void layoutLedgerName(spread::SheetView &grid, const TTable_Cls &table, int top, int left, bool chooseFromList)
{
    SheetModel &sheet = *grid.sheet();
    putLabel(sheet, left, top, kLedgerNameLabel);
    const SheetRange cell(left + 1, top);
    if (chooseFromList) {
        sheet.setCellType(cell, CellType::ComboBox);
        sheet.setComboList(cell, commaList(GetTableCaptionList()));
    } else {
        sheet.setCellType(cell, CellType::Edit);
    }
    sheet.setText(cell, table.TableCaption());
    sheet.setBorder(cell, spread::BorderBottom, BorderStyle::Solid, Qt::black);
    // Edit mode works on the active cell, so the cell is finished and made active before editing
    // starts.
    grid.setActiveCell(left + 1, top);
    grid.setEditMode(true);
}

void layoutFieldsDown(spread::SheetView &grid, const TTable_Cls &table, int top, int left)
{
    SheetModel &sheet = *grid.sheet();
    putLabel(sheet, left, top, kLedgerNameLabel);
    sheet.setText(left + 1, top, table.TableCaption());
    // The cell shows the caption; the tag keeps the table's own name, which the caption need not
    // match.
    sheet.setTag(left + 1, top, table.TableName_str);
    sheet.setBackColor(left + 1, top, windowsColor(kButtonFace));
    putHeading(sheet, left, top + 1, kFieldsHeading);

    const SheetRange header(left, top + 2, left + 2, top + 2);
    sheet.setBackColor(header, windowsColor(kButtonFace));
    sheet.setForeColor(header, windowsColor(kDarkBlueBold));
    sheet.setBold(header, true);
    sheet.setHAlign(header, HAlign::Center);
    sheet.setText(left, top + 2, QStringLiteral("栏目名称"));
    sheet.setText(left + 1, top + 2, QStringLiteral("栏目类型"));
    sheet.setText(left + 2, top + 2, kMustFill);

    // With top 1 the headings stand in row 3, the locked key row in row 4 and the empty field row
    // in row 5.
    if (table.Fields_().Count() == 0) {
        // A new ledger starts with its key row, locked, and one empty field row.
        const int row = top + 3;
        PrepareFieldRow(row, grid);
        sheet.setText(1, row, QStringLiteral("序号"));
        // PrepareFieldRow made this cell a type list. Static text replaces it, as the key's type
        // is not to be chosen.
        sheet.setCellType(2, row, CellType::StaticText);
        sheet.setText(2, row, gConst->GetDBtype_View(kAutoNumber));
        sheet.setValue(3, row, 1);
        // Column -1 stands for the whole row, so the lock covers the delete picture's cell too.
        sheet.setLocked(SheetRange(-1, row), true);
        PrepareFieldRow(top + 4, grid);
        return;
    }
    int row = top + 3;
    for (const auto &field : table.Fields_()) {
        PrepareFieldRow(row, grid);
        sheet.setText(left, row, field->cViewName_str());
        // PrepareFieldRow clears the tag, so the field's name can only be set after it. A row
        // added by the user keeps an empty tag, which tells it from a field loaded here.
        sheet.setTag(left, row, field->Name_Str());
        if (field->Type_int() == kAutoNumber)
            sheet.setCellType(left + 1, row, CellType::StaticText);
        sheet.setText(left + 1, row, gConst->GetDBtype_View(field->Type_int()));
        sheet.setValue(left + 2, row, field->cMustInput_bol() ? 1 : 0);
        if (field->Type_int() == kAutoNumber)
            sheet.setLocked(SheetRange(left, row, left + 2, row), true);
        ++row;
    }
}

void layoutRecordEditor(SheetModel &sheet, const TTable_Cls &table, int top, int left, const QString &mainTable)
{
    // Counting and placing both use this one test; if they differed, the sheet's height would not
    // match the cells laid out.
    const auto shown = [&](const TField &field) {
        return field.Type_int() != kAutoNumber
               && (mainTable.isEmpty() || field.FatherTable.compare(mainTable, Qt::CaseInsensitive) == 0);
    };
    // Two fields to a row: the sheet is made as high as the fields need, or the cells of the last ones
    // would fall off its end and their fields could not be entered.
    int count = 0;
    for (const auto &field : table.Fields_())
        count += shown(*field) ? 1 : 0;
    // The count is rounded up to whole rows: five fields from top 1 give 1 + 6 / 2 - 1 = 3. With
    // no fields the result lies above top, so the test below skips it.
    const int lastRow = top + (count + 1) / 2 - 1;
    if (count > 0 && sheet.maxRows() < lastRow)
        sheet.setMaxRows(lastRow);
    if (sheet.maxCols() < left + 3)
        sheet.setMaxCols(left + 3);
    int k = 0;
    for (const auto &field : table.Fields_()) {
        if (!shown(*field))
            continue;
        // For k = 2 the field starts the second row at left; k = 3 stays in that row with its
        // label at left + 2 and its input at left + 3.
        const int row = top + k / 2;
        const int labelCol = (k % 2 == 0) ? left : left + 2;
        const int inputCol = labelCol + 1;
        // Only shown fields advance k, so a skipped field leaves no gap.
        ++k;

        putLabel(sheet, labelCol, row, field->cViewName_str() + QLatin1Char(':'));
        sheet.setForeColor(labelCol, row,
                           windowsColor(field->IsKey_bol() || field->cMustInput_bol() ? kDarkRed : kDarkBlue));
        sheet.setColWidth(labelCol, 18);

        const SheetRange input(inputCol, row);
        sheet.setBorder(input, spread::BorderBottom, BorderStyle::Solid, Qt::black);
        sheet.setColWidth(inputCol, 25);
        sheet.setBackColor(input, Qt::white);
        sheet.setLocked(input, false);
        // Back to a plain edit cell first: some types change nothing in applyFieldTypeSettings,
        // and the cell could otherwise keep the picture type of an earlier layout.
        sheet.setCellType(input, CellType::Edit);
        applyFieldTypeSettings(sheet, inputCol, row, field->Type_int());
        // Long text gets a taller row, which the field beside it shares.
        if (field->Type_int() == -3)
            sheet.setRowHeight(row, 40);
        // Written after the type settings, because those put a text of their own into a binary
        // field's cell. Date and user macros are replaced now, at layout time.
        if (!field->DefaultValue_string().isEmpty())
            sheet.setText(input, PubLicReadDB_Bas::ReplaceDateUserMacro(field->DefaultValue_string()));
        sheet.setTag(input, field->Name_Str());
    }
}

} // namespace

void ShowTableFieldsOnSheet(spread::SheetView &grid, const TTable_Cls &table, qint16 layout, qint32 top, qint32 left,
                            const QString &mainTable)
{
    // The layouts that start edit mode or prepare field rows take the view; the others need only
    // its sheet.
    switch (layout) {
    case 1:
        layoutFieldsAcross(*grid.sheet(), table, top, left);
        break;
    case 2:
        layoutLedgerName(grid, table, top, left, false);
        break;
    case 3:
        layoutFieldsDown(grid, table, top, left);
        break;
    case 4:
        layoutLedgerName(grid, table, top, left, true);
        break;
    case 5:
        layoutRecordEditor(*grid.sheet(), table, top, left, mainTable);
        break;
    default:
        break;
    }
}

void PrepareFieldRow(qint32 row, spread::SheetView &grid)
{
    SheetModel &sheet = *grid.sheet();
    // Rows are prepared from the top down, so each call on the last row makes room for the next:
    // with 5 rows, preparing row 5 gives 6.
    if (sheet.maxRows() == row)
        sheet.setMaxRows(row + 1); // an empty row always follows
    sheet.setCellType(1, row, CellType::Edit);
    sheet.setHAlign(1, row, HAlign::Center);
    sheet.setBold(1, row, true);
    // A prepared row belongs to no stored field until the caller sets a tag.
    sheet.setTag(1, row, QString());
    sheet.setBorder(SheetRange(1, row), spread::BorderRight, BorderStyle::Solid, Qt::black);
    sheet.setCellType(2, row, CellType::ComboBox);
    sheet.setComboList(SheetRange(2, row), typeNameList());
    sheet.setBorder(SheetRange(2, row), spread::BorderRight, BorderStyle::Solid, Qt::black);
    sheet.setCellType(3, row, CellType::CheckBox);
    sheet.setHAlign(3, row, HAlign::Center);
    sheet.setCellType(4, row, CellType::Picture);
    sheet.setPicture(SheetRange(4, row), gPicDelete());
    sheet.setBorder(SheetRange(1, row, 4, row), spread::BorderBottom, BorderStyle::FineSolid, Qt::black);
}

void SetCellTypeByField(spread::SheetView &grid, const TField &field)
{
    // The target is whatever cell is active at the call, so the caller must move there first.
    applyFieldTypeSettings(*grid.sheet(), grid.activeCol(), grid.activeRow(), field.Type_int());
}

bool ChooseFont(spread::SheetView &grid, UIFont_Cls *uiFont)
{
    SheetModel &sheet = *grid.sheet();
    // Cells count from 1; a lower active position is raised so that the font is read from a real
    // cell.
    const int col = std::max(grid.activeCol(), 1);
    const int row = std::max(grid.activeRow(), 1);
    QFontDialog dialog(sheet.font(col, row), &grid);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    // The dialog offers no colour: the text colour stays the grid's.
    QColor color = sheet.foreColor(col, row);
    // A cell without a colour of its own gives an invalid one, and the grid's palette text colour
    // stands in.
    if (!color.isValid())
        color = grid.palette().color(QPalette::Text);
    if (uiFont) {
        uiFont->setFName(chosen.family());
        // Point sizes can be fractions. uiFont takes a whole number, while the grid below gets the
        // chosen font unrounded.
        uiFont->setfSize(qint32(vb::RoundBankers(chosen.pointSizeF())));
        uiFont->setfBold(chosen.bold());
        uiFont->setFItalic(chosen.italic());
        uiFont->setFUnderline(chosen.underline());
        uiFont->setFStrikethrough(chosen.strikeOut());
        uiFont->setForeColor(qint32(vb::vbFromColor(color)));
    }
    // -1 for both column and row means the whole sheet, not just the cell that seeded the dialog.
    const SheetRange all(-1, -1);
    sheet.setFont(all, chosen);
    sheet.setForeColor(all, color);
    return true;
}

void FillFontList(QComboBox &list, const QLocale &systemLocale)
{
    // The families are added to what the list already holds, so pass an empty list.
    list.addItems(QFontDatabase::families());
    const bool chinesePrc =
        systemLocale.language() == QLocale::Chinese && systemLocale.territory() == QLocale::China;
    // Must precede setCurrentText: a list that is not editable ignores a text missing from its
    // items.
    list.setEditable(true);
    list.setCurrentText(chinesePrc ? QStringLiteral("宋体") : QStringLiteral("Arial"));
}

} // namespace PublicFunction_Bas
