/*
 * Changes many records at once from a sheet that offers one value cell per ledger field.
 * SetViewTable lays out the sheet and ties the pane to a configuration and a record window; an
 * entry is then typed in place, in the value box or in the formula frame, and ends up in the
 * cell's tag. Running turns the tags into a script that changes the record window's data set, and
 * a separate button stores the data set in the database. The record window is reached by property
 * and method names alone, so those strings must match what it offers. The m_running flag keeps
 * running, saving and row selection from overlapping.
 */
#include "records/batch/Frm_EditRows.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TypedInput.h"
#include "platform/ado/Recordset.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "records/FormulaPalette.h"
#include "records/batch/BatchChangeScript.h"
#include "records/grid/GridControls.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "widgets/SharedPictures.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

using GridControls::placed;

namespace {

// This text is never compared to find out whether a cell has an entry: the tag tells that, or in
// openEditor the text colour.
const QString kEditRowsPrompt = QStringLiteral("请输入更改内容-->");
const QString kEditRowsMarksRefused =
    QStringLiteral("输入的内容不能含有“-R-”、“\\view:”或“#K”，请修改后再确定。");
const QString kEditRowsSaved = QStringLiteral("保存成功！");
const QString kEditRowsRefused = QStringLiteral("不允许更该内容,该操作被限制。");

// Colours (VB colour numbers).
constexpr qint64 kEditRowsPromptColour = 0x8000000A; // the border of an active window
constexpr qint64 kEditRowsTitleBack = 0xFF8080;
constexpr qint64 kEditRowsImportantCaption = 0x000080;
constexpr qint64 kEditRowsPlainCaption = 0x800000;
constexpr qint64 kEditRowsValueColour = 0x000000;
constexpr qint64 kEditRowsFormulaColour = 0x80C0FF;

constexpr int kEditRowsCols = 13;
constexpr int kEditRowsRows = 30;
constexpr int kEditRowsFontSize = 12;
constexpr int kEditRowsBoundMode = 5;
constexpr double kEditRowsCaptionWidth = 15;
constexpr double kEditRowsValueWidth = 20;
constexpr int kEditRowsTwipsPerPoint = 20;
constexpr int kEditRowsSheetExtra = 300;
constexpr int kEditRowsWindowExtra = 1800;
constexpr int kEditRowsFormulaLength = 2000;

// One leading column, then three blocks of four: caption, value and two pictures. FpsBoundView
// widens the caption and value columns of the blocks it fills to 15 and 20.
const double kEditRowsColWidths[kEditRowsCols] = {2, 8, 12, 2, 2, 8, 12, 2, 2, 8, 12, 2, 2};

// The QPointer goes null when the window is destroyed, so instance() makes a new window instead of
// returning a dangling pointer.
QPointer<Frm_EditRows> &editRowsWindow()
{
    static QPointer<Frm_EditRows> window;
    return window;
}

// A missing host or an unknown property gives an invalid QVariant, which callers read as false, 0
// or a null pointer.
QVariant editRowsHostProperty(QObject *host, const char *name)
{
    return host ? host->property(name) : QVariant();
}

// A row is checked when its first cell reads as -1 (True). The sheet keeps a ticked check box as 1,
// so a check box counts by its tick.
bool editRowsRowChecked(const spread::SheetModel &sheet, int row)
{
    const QVariant tick = sheet.value(1, row);
    if (sheet.cellType(1, row) == spread::CellType::CheckBox)
        return tick.toInt() != 0;
    // In a cell that is no check box a 1 does not count, only the VB True value -1; text that is
    // not numeric is turned away before CDbl sees it.
    return vb::IsNumeric(tick) && vb::CDbl(tick) == -1;
}

// The bar's own visibility, as the record window set it.
bool editRowsBarShown(QObject *bar)
{
    const auto *widget = qobject_cast<QWidget *>(bar);
    // isHidden looks at the widget's own flag. isVisible would also be false while a parent window
    // is not shown.
    return widget && !widget->isHidden();
}

} // namespace

// Builds the child widgets once; SetViewTable later only refills the sheet and hides the editors.
// The operator palette comes last because it needs PicButtom and the pattern button already in
// QvBut_Aut.
Frm_EditRows::Frm_EditRows(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_EditRows"));
    setWindowTitle(QStringLiteral("数据批量处理"));
    // No frame of its own and no task-bar button: it lives in the main window's pane.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    resize(tw(12000), tw(3600));
    // FillFormulaItems takes this icon by the same index, 1, for the entries of the formula list.
    ImageList1.SetIcon(1, QIcon(gPicFormula()));

    fpSpdView = placed(new spread::SheetView(this), "fpSpdView", 0, 0, 11870, 1500);
    connect(fpSpdView, &spread::SheetView::mouseReleased, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) { fpSpdView_MouseUp(button, pos); });
    connect(fpSpdView, &spread::SheetView::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint &pos) { fpSpdView_MouseMove(pos); });
    // A value cell also takes its value typed in place, checked as the value box checks it.
    connect(fpSpdView, &spread::SheetView::beforeEditMode, this,
            [this](int col, int row, bool *) { valueCellEditStarts(col, row); });
    connect(fpSpdView, &spread::SheetView::cellChanged, this, &Frm_EditRows::valueCellTyped);
    connect(fpSpdView, &spread::SheetView::editModeChanged, this,
            [this](int col, int row, bool entered, bool) {
                if (!entered)
                    valueCellEditEnds(col, row);
            });
    fpSpdView->setEntryCheck([this](int col, int row, const QString &text) { return checkTypedValue(col, row, text); });

    PicInput_ = placed(new QFrame(this), "PicInput_", 0, 0, 4095, 375);
    PicInput_->setFrameShape(QFrame::Box);
    Txt_Input = placed(new QLineEdit(PicInput_), "Txt_Input", 0, 0, 3375, 375);
    Txt_Input->installEventFilter(this);
    QvButInputOK = placed(new QvButton(PicInput_), "QvButInputOK", 3405, 0, 675, 375);
    QvButInputOK->setCaption(QStringLiteral("确定"));
    connect(QvButInputOK, &QvButton::Click, this, &Frm_EditRows::QvButInputOK_Click);
    PicInput_->hide();

    FrA = placed(new QGroupBox(QStringLiteral("计算公式"), this), "FrA", 0, 0, 4695, 1815);
    Label2 = placed(new QLabel(QStringLiteral("计算元素:"), FrA), "Label2", 120, 240, 900, 300);
    ImgComb_Fields = placed(new QComboBox(FrA), "ImgComb_Fields", 1020, 220, 2535, 315);
    connect(ImgComb_Fields, &QComboBox::activated, this, &Frm_EditRows::ImgComb_Fields_Click);
    QvButAtuOK = placed(new QvButton(FrA), "QvButAtuOK", 3660, 200, 915, 355);
    QvButAtuOK->setCaption(QStringLiteral("确定"));
    connect(QvButAtuOK, &QvButton::Click, this, &Frm_EditRows::QvButAtuOK_Click);
    Txt_account = placed(new QPlainTextEdit(FrA), "Txt_account", 120, 570, 4455, 915);
    Txt_account->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Txt_account->installEventFilter(this);
    connect(Txt_account, &QPlainTextEdit::textChanged, this, [this] {
        // The box takes at most so many characters.
        const QString text = Txt_account->toPlainText();
        if (text.size() <= kEditRowsFormulaLength)
            return;
        // Blocking the signal keeps the shortened text from running this handler again. Setting
        // the whole text resets the caret, hence the move to the end.
        const QSignalBlocker blocker(Txt_account);
        Txt_account->setPlainText(text.left(kEditRowsFormulaLength));
        Txt_account->moveCursor(QTextCursor::End);
    });
    Label3 = placed(new QLabel(QStringLiteral("运算符号："), FrA), "Label3", 120, 1515, 900, 300);
    PicButtom = placed(new QFrame(FrA), "PicButtom", 1020, 1500, 3555, 300);
    // This hidden button is the pattern for the operator buttons and has to stay first in
    // QvBut_Aut, where BuildOperatorPalette looks for it.
    auto *model = placed(new QvButton(PicButtom), "QvBut_Aut", 0, 0, 300, 300);
    model->hide();
    QvBut_Aut << model;
    FrA->hide();

    Pic_BT = placed(new QFrame(this), "Pic_BT", 7400, 1600, 4470, 500);
    QvBut_SElCheck = placed(new QvButton(Pic_BT), "QvBut_SElCheck", 60, 60, 1395, 375);
    QvBut_SElCheck->setCaption(QStringLiteral(" 选择行"));
    QvBut_DBSave = placed(new QvButton(Pic_BT), "QvBut_DBSave", 1530, 60, 1395, 375);
    QvBut_DBSave->setCaption(QStringLiteral("保存修改"));
    // Saving becomes possible only after runBatch has run a script, and is switched off again
    // after a successful save.
    QvBut_DBSave->setEnabled(false);
    QvBut_OK = placed(new QvButton(Pic_BT), "QvBut_OK", 3000, 60, 1395, 375);
    QvBut_OK->setCaption(QStringLiteral("修改"));
    QvBut_Save = placed(new QvButton(Pic_BT), "QvBut_Save", 3000, 60, 1395, 375);
    QvBut_Save->setCaption(QStringLiteral("保存为默认"));
    QvBut_Save->hide();
    connect(QvBut_SElCheck, &QvButton::Click, this, &Frm_EditRows::QvBut_SElCheck_Click);
    connect(QvBut_DBSave, &QvButton::Click, this, &Frm_EditRows::QvBut_DBSave_Click);
    connect(QvBut_OK, &QvButton::Click, this, &Frm_EditRows::QvBut_OK_Click);

    BuildOperatorPalette();
}

Frm_EditRows::~Frm_EditRows()
{
    // Released without fuss: the record window may be gone already.
    m_config.reset();
}

// The parent counts only when the window is made; later calls return the existing window under the
// parent it already has.
Frm_EditRows *Frm_EditRows::instance(QWidget *parent)
{
    QPointer<Frm_EditRows> &window = editRowsWindow();
    if (!window)
        window = new Frm_EditRows(parent);
    return window;
}

// --- set-up -------------------------------------------------------------------------------------------

qint32 Frm_EditRows::SetViewTable(const QVariant &pConfig, QObject *pRecordWindow)
{
    // A variant holding another type yields a null configuration, which leaves a sheet with just
    // its title row.
    return SetViewTable(pConfig.value<std::shared_ptr<FunForm_cls>>(), pRecordWindow);
}

// Rebuilds the sheet for a configuration and returns the height the window needs, in twips. Three
// rows of 15 points give 3 * 15 * 20 = 900, plus 300 for the sheet and 1800 for the editors below
// it: 3000. Entries made for the previous configuration are lost with the reset.
qint32 Frm_EditRows::SetViewTable(const std::shared_ptr<FunForm_cls> &pConfig, QObject *pRecordWindow)
{
    // An empty list is the sign for fpSpdView_MouseUp to fill it, so clearing it here brings in
    // the new ledger's fields at the next click on a formula picture.
    ImgComb_Fields->clear();
    m_config = pConfig;
    m_recordWindow = pRecordWindow;
    PicInput_->hide();
    FrA->hide();

    spread::SheetModel &sheet = *fpSpdView->sheet();
    sheet.beginUpdate();
    // The guard pairs beginUpdate with endUpdate even if a call below throws.
    const auto endUpdate = qScopeGuard([&sheet] { sheet.endUpdate(); });
    sheet.reset(kEditRowsCols, kEditRowsRows);
    sheet.setMaxCols(kEditRowsCols);
    sheet.setMaxRows(kEditRowsRows);
    // The whole sheet is locked first and FpsBoundView then unlocks the value cells; the other way
    // round nothing could be typed.
    sheet.setLocked(spread::SheetRange(-1, -1), true);
    QFont font = sheet.font(1, 1);
    font.setPointSize(kEditRowsFontSize);
    sheet.setFont(spread::SheetRange(-1, -1), font);

    sheet.setCellType(2, 1, spread::CellType::StaticText);
    sheet.setText(2, 1, (pConfig ? pConfig->Caption() : QString()) + QStringLiteral("  批量处理"));
    sheet.setBold(2, 1, true);
    sheet.setBackColor(spread::SheetRange(-1, 1), vb::colorFromVb(kEditRowsTitleBack));
    for (int col = 1; col <= kEditRowsCols; ++col)
        sheet.setColWidth(col, kEditRowsColWidths[col - 1]);

    if (pConfig && pConfig->SelTable)
        FpsBoundView(fpSpdView, *pConfig->SelTable, kEditRowsBoundMode, 2, 2, pConfig->MainTable());

    // The full 30 rows are needed while the fields are laid out, so trimming to the last used row
    // waits until now. At least the title row stays.
    sheet.setMaxRows(std::max(1, sheet.lastDataRow()));
    double twips = 0;
    for (int row = 1; row <= sheet.maxRows(); ++row)
        twips += sheet.rowHeight(row) * kEditRowsTwipsPerPoint;
    const double sheetTwips = twips + kEditRowsSheetExtra;
    fpSpdView->resize(fpSpdView->width(), tw(int(std::lround(sheetTwips))));
    const double windowTwips = sheetTwips + kEditRowsWindowExtra;
    // The height is the room the pop-up editors need under the sheet: the pane that shows the window
    // adds its title bar on top of it and may not take it away.
    setMinimumHeight(tw(int(std::lround(windowTwips))));
    resize(width(), tw(int(std::lround(windowTwips))));
    return qint32(std::lround(windowTwips));
}

void Frm_EditRows::FpsBoundView(spread::SheetView *sheetView, const TTable_Cls &table, qint16 viewMode,
                                qint32 startRow, qint32 startCol, const QString &mainTable)
{
    // Only view mode 5 has a layout here; with another mode the sheet is left as it is.
    if (viewMode != kEditRowsBoundMode || !sheetView)
        return;
    spread::SheetModel &sheet = *sheetView->sheet();
    int n = 0;
    for (const std::shared_ptr<TField> &field : table.Fields_()) {
        // Fields of these two types get no block, so no entry can be made for them. Type -4 is
        // also the binary type that FormulaItems leaves out.
        if (field->Type_int() == -6 || field->Type_int() == -4)
            continue;
        // With a main table given, fields belonging to another table are passed over, as the
        // change is meant for the main table's columns. An empty name lets the fields of all
        // tables in.
        if (!mainTable.isEmpty() && field->FatherTable.compare(mainTable, Qt::CaseInsensitive) != 0)
            continue;
        // Three fields share a row, four columns apart. With start 2, 2 the fifth field (n = 4)
        // lands in row 3, column 6, and its value cell in column 7. BatchChangeScript reads value
        // cells at columns 3, 7 and 11 from row 2 on, so this layout and its constants must change
        // together. Thirty rows hold 29 * 3 = 87 fields.
        const int row = startRow + n / 3;
        const int col = startCol + 4 * (n % 3);
        ++n;
        if (row > sheet.maxRows())
            break; // the sheet has room for so many blocks only
        const QString column = field->Name_Str();

        sheet.setCellType(col, row, spread::CellType::StaticText);
        sheet.setHAlign(col, row, spread::HAlign::Right);
        sheet.setBold(col, row, true);
        // Key fields and fields that must be filled get their own caption colour.
        sheet.setForeColor(col, row,
                           vb::colorFromVb(field->IsKey_bol() || field->cMustInput_bol() ? kEditRowsImportantCaption
                                                                                         : kEditRowsPlainCaption));
        sheet.setText(col, row, field->cViewName_str() + QLatin1Char('='));
        sheet.setColWidth(col, kEditRowsCaptionWidth);

        sheet.setBorder(spread::SheetRange(col + 1, row), spread::BorderBottom, spread::BorderStyle::Solid, Qt::black);
        sheet.setColWidth(col + 1, kEditRowsValueWidth);
        sheet.setBackColor(col + 1, row, Qt::white);
        sheet.setCellType(col + 1, row, spread::CellType::Edit);
        sheet.setText(col + 1, row, kEditRowsPrompt);
        sheet.setForeColor(col + 1, row, vb::colorFromVb(kEditRowsPromptColour));
        // The one cell of the block that is typed into; the others stay locked.
        sheet.setLocked(col + 1, row, false);
        // The bare column name means "no entry yet". The tag is what links a cell to its field,
        // since the caption shows the view name instead.
        sheet.setTag(col + 1, row, column);

        // cellKind recognises these cells by comparing their pixmaps with the same two globals, so
        // a different picture here would leave the cell without an editor. Both carry the column
        // name in their tag, which the editors take over when clicked.
        const QPixmap *pictures[] = {&gPicEdit(), &gPicFormula()};
        for (int i = 0; i < 2; ++i) {
            sheet.setCellType(col + 2 + i, row, spread::CellType::Picture);
            sheet.setPicture(spread::SheetRange(col + 2 + i, row), *pictures[i]);
            sheet.setPictureFlags(spread::SheetRange(col + 2 + i, row),
                                  spread::PictureCenter | spread::PictureKeepProportion);
            sheet.setTag(col + 2 + i, row, column);
        }
    }
}

// --- the editors --------------------------------------------------------------------------------------

Frm_EditRows::CellKind Frm_EditRows::cellKind(int col, int row) const
{
    const spread::SheetModel &sheet = *fpSpdView->sheet();
    if (sheet.cellType(col, row) != spread::CellType::Picture)
        return CellKind::Other;
    // The cache key identifies the pixmap itself, so no pixels are compared. Replacing a global
    // picture after the sheet was filled would leave the old cells unrecognised.
    const qint64 key = sheet.picture(col, row).cacheKey();
    if (key == gPicEdit().cacheKey())
        return CellKind::ValuePicture;
    if (key == gPicFormula().cacheKey())
        return CellKind::FormulaPicture;
    return CellKind::Other;
}

void Frm_EditRows::fpSpdView_MouseMove(const QPoint &pos)
{
    const spread::SheetPos cell = fpSpdView->cellAt(pos);
    const bool picture = cell.col >= 1 && cell.row >= 1 && cellKind(cell.col, cell.row) != CellKind::Other;
    if (picture)
        fpSpdView->viewport()->setCursor(Qt::ArrowCursor);
    else
        fpSpdView->viewport()->unsetCursor();
}

// Closes both editors, then acts on the cell under the mouse: a picture opens its editor with
// either button, and a right click on a tagged value cell takes its entry back. A release outside
// the cells therefore just closes the editors, and text not confirmed is not written.
void Frm_EditRows::fpSpdView_MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    FrA->hide();
    PicInput_->hide();
    const spread::SheetPos cell = fpSpdView->cellAt(pos);
    if (cell.col < 1 || cell.row < 1)
        return;
    fpSpdView->setActiveCell(cell.col, cell.row);
    spread::SheetModel &sheet = *fpSpdView->sheet();
    const QString tag = sheet.tag(cell.col, cell.row);
    switch (cellKind(cell.col, cell.row)) {
    case CellKind::ValuePicture:
        // The editor remembers the column name, not a cell position; its OK button finds the value
        // cell again through this property.
        PicInput_->setProperty("Tag", tag);
        // The value cell is one column left of the edit picture and two columns left of the
        // formula picture, hence the differing offsets here and in the call of ShowAct.
        openEditor(PicInput_, Txt_Input, cell.col - 1, cell.row);
        break;
    case CellKind::FormulaPicture:
        FrA->setProperty("Tag", tag);
        if (ImgComb_Fields->count() == 0)
            FillFormulaItems();
        ShowAct(cell.row, cell.col - 2);
        break;
    case CellKind::Other:
        // Of the cells that are no picture, FpsBoundView tags just the value cells, so captions
        // and the title row do not react.
        if (!tag.isEmpty() && button == Qt::RightButton)
            clearEntry(cell.col, cell.row);
        break;
    }
}

// Shows an editor near its value cell, filled from an existing entry, and gives its text box the
// focus. Sideways the editor starts some way left of the cell but is kept inside the window: for a
// cell at 9000 twips in a 12000 wide window, the 4695 wide formula frame would start at 7500 and
// is pulled back to 7305. If the window is smaller than the editor, the outer max keeps the top
// left corner in view.
void Frm_EditRows::openEditor(QWidget *editor, QWidget *textBox, int valueCol, int row)
{
    const QRect cell = fpSpdView->cellRect(valueCol, row);
    const QPoint topLeft = fpSpdView->mapTo(this, cell.topLeft());
    const int offset = editor == FrA ? tw(1500) : tw(1000);
    // Under the cell, but never past the window's edges: a cut-off frame would hide its operator
    // buttons, a cut-off box part of its text.
    const int left = std::max(0, std::min(topLeft.x() - offset, width() - editor->width()));
    const int top = std::max(0, std::min(topLeft.y() + cell.height(), height() - editor->height()));
    editor->move(left, top);
    fpSpdView->setActiveCell(valueCol, row);
    spread::SheetModel &sheet = *fpSpdView->sheet();
    // A cell with an entry seeds the box; on a prompt the box keeps what it held last.
    if (sheet.foreColor(valueCol, row) != vb::colorFromVb(kEditRowsPromptColour)) {
        // The cell text is the formula as the user wrote it, with shown names; the keyed form
        // stays in the tag, so editing starts from readable text.
        if (auto *line = qobject_cast<QLineEdit *>(textBox))
            line->setText(sheet.text(valueCol, row));
        else if (auto *box = qobject_cast<QPlainTextEdit *>(textBox))
            box->setPlainText(sheet.text(valueCol, row));
    }
    editor->show();
    editor->raise();
    textBox->setFocus();
}

void Frm_EditRows::ShowAct(qint32 row, qint32 col)
{
    if (row < 1 || col < 1)
        return;
    openEditor(FrA, Txt_account, col, row);
}

// Finds the value cell whose tag names the column, whether or not it already has an entry. Without
// a match it returns false and leaves col and row untouched.
bool Frm_EditRows::findValueCell(const QString &column, int &col, int &row) const
{
    const spread::SheetModel &sheet = *fpSpdView->sheet();
    for (int r = 1; r <= sheet.maxRows(); ++r) {
        for (int c = 1; c <= sheet.maxCols(); ++c) {
            // The picture cells of a block carry the same column name, so the cell type has to
            // tell the value cell apart.
            if (sheet.cellType(c, r) != spread::CellType::Edit)
                continue;
            const QString tag = sheet.tag(c, r);
            if (!tag.isEmpty() && BatchEntryTag::ColumnOf(tag) == column) {
                col = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// Sets the three parts of an entry together: the text is what the user sees, the tag is what the
// script is built from, and the colour tells openEditor that there is an entry to load. Changing
// one alone would let the display and the script disagree.
void Frm_EditRows::writeEntry(int col, int row, const QString &text, const QString &tag, qint64 vbColour)
{
    fpSpdView->setActiveCell(col, row);
    spread::SheetModel &sheet = *fpSpdView->sheet();
    sheet.setText(col, row, text);
    sheet.setTag(col, row, tag);
    sheet.setForeColor(col, row, vb::colorFromVb(vbColour));
}

// The counterpart of writeEntry. The column name survives in the tag, because without it the cell
// could no longer be found or filled.
void Frm_EditRows::clearEntry(int col, int row)
{
    spread::SheetModel &sheet = *fpSpdView->sheet();
    sheet.setText(col, row, kEditRowsPrompt);
    sheet.setTag(col, row, BatchEntryTag::ColumnOf(sheet.tag(col, row)));
    sheet.setForeColor(col, row, vb::colorFromVb(kEditRowsPromptColour));
}

// Content goes into the script line as it stands, so a mark inside it would be read as script
// structure. The tip is shown here, and callers just stop.
bool Frm_EditRows::refusedForScript(const QString &text) const
{
    if (!BatchChangeScript::HoldsScriptMarks(text))
        return false;
    MessageHandler::current().showTip(kEditRowsMarksRefused, 0, QString());
    return true;
}

// A refused value leaves the box open with its text for correction. The text is not trimmed,
// unlike a formula, and an empty one still makes an entry: "Name=VInput_" with no content.
void Frm_EditRows::QvButInputOK_Click()
{
    const QString column = PicInput_->property("Tag").toString();
    int col = 0;
    int row = 0;
    if (column.isEmpty() || !findValueCell(column, col, row))
        return;
    const QString text = Txt_Input->text();
    if (!valueAccepted(column, text))
        return;
    writeEntry(col, row, text, BatchEntryTag::Make(column, BatchEntryTag::ValueKind, text), kEditRowsValueColour);
    PicInput_->hide();
}

// The single check for values from the box and from typing in the cell. Script marks are tested
// first, even when there is no ledger to check against; then come the field's own input rules, and
// last whether a number column can hold the value.
bool Frm_EditRows::valueAccepted(const QString &column, const QString &text) const
{
    if (refusedForScript(text))
        return false;
    // A value must suit its field; an empty one sets the field empty.
    const TFields *fields = m_config && m_config->SelTable ? &m_config->SelTable->Fields_() : nullptr;
    // An empty text, a missing ledger or a column the ledger does not know ends the checks with
    // acceptance, which also makes the Item call below valid.
    if (text.isEmpty() || !fields || !fields->Exists(column))
        return true;
    const TField &field = *fields->Item(column);
    if (!PublicFunction_Bas::ValidateFieldInput(field, text))
        return false;
    // A number the column cannot hold is refused here, not by the database part way through the rows.
    const TypedInput::Reading reading = TypedInput::read(field, text);
    // A reading that is not accepted matters for number types alone; for other types the result of
    // ValidateFieldInput stands.
    if (TypedInput::isNumberType(field.Type_int()) && !reading.accepted()) {
        MessageHandler::current().showTip(reading.message, 1, QString());
        return false;
    }
    return true;
}

// Tells the cells that can take an entry from the rest. The in-place editing handlers ask this
// first, because the sheet reports title, caption and picture cells through the same signals.
bool Frm_EditRows::isValueCell(int col, int row) const
{
    const spread::SheetModel &sheet = *fpSpdView->sheet();
    return row >= 2 && sheet.cellType(col, row) == spread::CellType::Edit && !sheet.tag(col, row).isEmpty();
}

void Frm_EditRows::valueCellEditStarts(int col, int row)
{
    if (!isValueCell(col, row))
        return;
    FrA->hide();
    PicInput_->hide();
    // The prompt is no text to edit: typing starts on an empty cell.
    spread::SheetModel &sheet = *fpSpdView->sheet();
    // An existing entry keeps its text for editing. The emptied cell still has its bare tag, by
    // which valueCellEditEnds knows that the prompt must come back.
    if (!BatchEntryTag::Read(sheet.tag(col, row)).hasEntry)
        sheet.setText(col, row, QString());
}

// An empty result means the text may stay; any other text refuses it. Cells that take no entry
// pass unchecked.
QString Frm_EditRows::checkTypedValue(int col, int row, const QString &text) const
{
    if (!isValueCell(col, row) || valueAccepted(BatchEntryTag::ColumnOf(fpSpdView->sheet()->tag(col, row)), text))
        return QString();
    // The balloon has told why; the cell opens again with the text typed.
    return QStringLiteral("输入的内容不合要求");
}

// Stores text typed straight into the cell as a value entry. Typing over a formula therefore turns
// it into a plain value, as the kind is always set to "VInput_" here.
void Frm_EditRows::valueCellTyped(int col, int row)
{
    if (!isValueCell(col, row))
        return;
    spread::SheetModel &sheet = *fpSpdView->sheet();
    const QString column = BatchEntryTag::ColumnOf(sheet.tag(col, row));
    const QString text = sheet.text(col, row);
    writeEntry(col, row, text, BatchEntryTag::Make(column, BatchEntryTag::ValueKind, text), kEditRowsValueColour);
}

void Frm_EditRows::valueCellEditEnds(int col, int row)
{
    // Left without typing anything: the cell asks for its entry again.
    if (isValueCell(col, row) && !BatchEntryTag::Read(fpSpdView->sheet()->tag(col, row)).hasEntry)
        clearEntry(col, row);
}

// Keeps the formula twice: as typed in the cell text and with keys in the tag. A field shown as
// "[数量]" in "[数量]*2" becomes "Field_" plus its full name, followed by "*2". The marks are tested
// on the typed text, and a refusal leaves the frame open.
void Frm_EditRows::QvButAtuOK_Click()
{
    const QString column = FrA->property("Tag").toString();
    int col = 0;
    int row = 0;
    if (column.isEmpty() || !findValueCell(column, col, row))
        return;
    const QString formula = Txt_account->toPlainText().trimmed();
    if (refusedForScript(formula))
        return;
    QList<BatchChangeScript::FormulaItem> items;
    // The pairs come from the list itself, so the names replaced are the ones the user could pick.
    // Its order, run variables before fields, is also the order of replacement.
    for (int i = 0; i < ImgComb_Fields->count(); ++i)
        items.append({ImgComb_Fields->itemData(i).toString(), ImgComb_Fields->itemText(i)});
    const QString keyed = BatchChangeScript::FormulaWithKeys(formula, items);
    writeEntry(col, row, formula, BatchEntryTag::Make(column, BatchEntryTag::FormulaKind, keyed),
               kEditRowsFormulaColour);
    FrA->hide();
}

void Frm_EditRows::FillFormulaItems()
{
    ImgComb_Fields->clear();
    const QIcon icon = ImageList1.Icon(1);
    const auto items =
        BatchChangeScript::FormulaItems(gRunVar.get(), m_config && m_config->SelTable ? m_config->SelTable.get() : nullptr);
    // The key travels as item data, from where QvButAtuOK_Click reads it back.
    for (const BatchChangeScript::FormulaItem &item : items)
        ImgComb_Fields->addItem(icon, item.text, item.key);
    // A combo box selects its first item when filled; clearing that shows that nothing has been
    // picked yet.
    ImgComb_Fields->setCurrentIndex(-1);
}

void Frm_EditRows::ImgComb_Fields_Click(int index)
{
    if (index < 0)
        return;
    // The shown name is inserted, not the key, so the formula stays readable until it is
    // confirmed.
    InsertAtCaret(ImgComb_Fields->itemText(index), 0);
}

void Frm_EditRows::BuildOperatorPalette()
{
    // Keeps the pattern button and drops the rest, so a repeated call does not list the operators
    // twice. The list must not be empty, which the constructor sees to.
    QvBut_Aut.erase(QvBut_Aut.begin() + 1, QvBut_Aut.end());
    QvBut_Aut << FormulaPalette::BuildOperatorPalette(PicButtom, QvBut_Aut.first(),
                                                      [this](const QString &text) { InsertAtCaret(text, 0); });
}

void Frm_EditRows::InsertAtCaret(const QString &text, qint32 pos)
{
    FormulaPalette::InsertAtCaret(Txt_account, text, pos);
}

// --- the buttons --------------------------------------------------------------------------------------

QString Frm_EditRows::BuildChangeLines(qint16 level) const
{
    // Without a configuration the table is null and the result empty, which runBatch takes as
    // nothing to run.
    return BatchChangeScript::BuildChangeLines(*fpSpdView->sheet(), m_config ? m_config->SelTable.get() : nullptr,
                                               level);
}

QObject *Frm_EditRows::progressBar() const
{
    return editRowsHostProperty(m_recordWindow, "QvPBar").value<QObject *>();
}

bool Frm_EditRows::recordWindowReadOnly() const
{
    return editRowsHostProperty(m_recordWindow, "ReadOnly").toBool();
}

bool Frm_EditRows::refuseChanges() const
{
    const QVariant may = editRowsHostProperty(m_recordWindow, "MayModifyRecords");
    // A window that does not offer MayModifyRecords counts as permitting changes; one that offers
    // it must answer true. ReadOnly refuses in either case.
    if (!recordWindowReadOnly() && (!may.isValid() || may.toBool()))
        return false;
    MessageHandler::current().showNotice(kEditRowsRefused, 1, QString(), false, QString());
    return true;
}

void Frm_EditRows::QvBut_OK_Click()
{
    // A run lets the message loop turn once per written field: a second press waits for the first.
    if (m_running || !m_config || !m_recordWindow || refuseChanges())
        return;
    // runBatch reads the cell tags, so a value still being typed has to be closed into its cell
    // first.
    commitTypedValue();
    // The browse view changes the rows the window has loaded: a window showing one page of more
    // rows says so before it starts.
    if (m_config->ViewMode == FunForm_cls::ViewModeBrowse
        && m_recordWindow->metaObject()->indexOfMethod("ConfirmPageOnly(QString)") >= 0
        && !CallByName(m_recordWindow, "ConfirmPageOnly", {QStringLiteral("修改")}).toBool())
        return;
    m_running = true;
    // Clears the flag on each way out, including exceptions not caught below; a flag left set
    // would block running, saving and row selection for good.
    const auto done = qScopeGuard([this] { m_running = false; });
    try {
        runBatch();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Frm_EditRows.QvBut_OK]"), 2);
    }
}

// Runs the entries in one of two ways. In browse mode the script contains its own loop over the
// data set and runs once; in select mode the bare lines run once for each checked row of the
// record window's grid. The database is not written by the saving step here: SaveAll waits for the
// save button.
void Frm_EditRows::runBatch()
{
    QObject *window = m_recordWindow;
    // Paired with OutPree in finishRun, which both the normal and the failing path reach. The
    // bar's start value is read after this call.
    CallByName(window, "StarPree", {});
    QObject *bar = progressBar();
    const double start = bar ? bar->property("Value").toDouble() : 0;
    const qint64 records = m_config->DataSet ? m_config->DataSet->RecordCount() : 0;
    QString script;
    std::unique_ptr<Order_cls> order;
    bool ran = false;
    qint64 changed = records; // the records the run went through
    try {
        if (m_config->ViewMode == FunForm_cls::ViewModeBrowse) {
            // Level 1 places the lines inside the level 0 loop of BrowseScript; select mode has no
            // loop and uses level 0.
            const QString lines = BuildChangeLines(1);
            // With no entries nothing runs, the save button keeps its state and no tip appears,
            // but finishRun still follows.
            if (!lines.isEmpty()) {
                script = BatchChangeScript::BrowseScript(m_config->KeyStr, m_config->Caption(), lines);
                order = std::make_unique<Order_cls>();
                const auto vars = CallByName(window, "GetRunVar", {}).value<std::shared_ptr<RunVars_Cls>>();
                // Script and variables have to be in place before RunTrain.
                order->LoadOrder(script);
                order->SetVars(vars);
                order->OName = m_config->Caption();
                order->RunTrain(nullptr, window, QString());
                QvBut_DBSave->setEnabled(true);
                ran = true;
            }
        } else if (m_config->ViewMode == FunForm_cls::ViewModeSelect) {
            script = BuildChangeLines(0);
            if (!script.isEmpty()) {
                order = std::make_unique<Order_cls>();
                const auto vars = CallByName(window, "GetRunVar", {}).value<std::shared_ptr<RunVars_Cls>>();
                order->LoadOrder(script);
                order->SetVars(vars);
                auto *grid =
                    qobject_cast<spread::SheetView *>(editRowsHostProperty(window, "fpSpd_Grid").value<QObject *>());
                if (!grid)
                    throw TrappedError::objectNotSet();
                // The walk moves the active row of the record window's grid once per row: the grid
                // is painted once at the end instead of at every move.
                grid->setRedraw(false);
                // Painting is switched on again even if a row's run throws.
                const auto redraw = qScopeGuard([grid] { grid->setRedraw(true); });
                // A data set without records gives no step.
                const double step = records > 0 ? 100.0 / double(records) : 0;
                double sum = 0;
                // Browse mode reports the data set's record count; here the count starts over and
                // grows with the rows really run.
                changed = 0;
                for (int row = 1; row <= grid->sheet()->maxRows(); ++row) {
                    if (editRowsRowChecked(*grid->sheet(), row)) {
                        // The row is made active before ShowCurrData is called, and a row for
                        // which that does not return true is neither run nor counted.
                        grid->setActiveCell(1, row);
                        // The interpreter drops its run variables after each run: each row gets them again.
                        if (CallByName(window, "ShowCurrData", {}).toBool()) {
                            order->RunTrain(vars, window, QString());
                            ++changed;
                        }
                    }
                    // Unchecked rows advance the bar too. With 4 records the step is 25, so from a
                    // start of 0 the bar shows 50 after the second row. The min below holds it at
                    // its maximum when the start value or extra rows would carry it past.
                    sum += step;
                    if (editRowsBarShown(bar)) {
                        const double top = bar->property("Max").isValid() ? bar->property("Max").toDouble() : 100;
                        bar->setProperty("Value", int(std::lround(std::min(start + sum, top))));
                    }
                }
                QvBut_DBSave->setEnabled(true);
                ran = true;
            }
        }
    } catch (...) {
        // Catching everything makes sure OutPree and the log entry follow whatever was thrown; the
        // error then goes on to QvBut_OK_Click.
        finishRun(order, script);
        throw;
    }
    finishRun(order, script);
    // The grid shows the records as the run left them in the data set, and the user is told what
    // changed and how it is stored.
    if (ran) {
        // No reread here: the changes are so far in the data set alone and reach the database with
        // the save button.
        showRecordsInGrid(false);
        MessageHandler::current().showTip(QStringLiteral("已修改[") + QString::number(changed)
                                              + QStringLiteral("]条记录，点击“保存修改”保存到数据库。"),
                                          2, QString());
    }
}

void Frm_EditRows::finishRun(std::unique_ptr<Order_cls> &order, const QString &script)
{
    // The interpreter is released first, before the record window is told that the run is over.
    order.reset();
    m_lastScript = script;
    // The log says what was run, also when nothing was.
    const auto log = qScopeGuard(
        [&script] { WriteCurrLog(QStringLiteral("执行批量修改【") + script + QStringLiteral("】"), 1); });
    // The log guard is already set up, so the entry is written after this call even if it throws.
    CallByName(m_recordWindow, "OutPree", {});
}

void Frm_EditRows::QvBut_DBSave_Click()
{
    if (m_running || !m_config || !QvBut_DBSave->isEnabled() || refuseChanges())
        return;
    // After a failed save the button stays enabled, so the user can try again without another run.
    if (!m_config->SaveAll())
        return;
    QvBut_DBSave->setEnabled(false);
    // The grid shows what the database now holds, and the user is told it was written.
    showRecordsInGrid(true);
    MessageHandler::current().showNotice(kEditRowsSaved, 2, QString(), false, QString());
}

// Null when the record window is gone, has no such property or holds another kind of object there;
// showRecordsInGrid then does nothing.
spread::SheetView *Frm_EditRows::recordGrid() const
{
    return qobject_cast<spread::SheetView *>(editRowsHostProperty(m_recordWindow, "fpSpd_Grid").value<QObject *>());
}

// Reloads the record window's grid from its data set, rereading the data set from the database
// first when asked. Ticks and the current record are put back afterwards, since both the reload
// and the walk over the rows disturb them. Trapped errors are logged here and do not reach the
// caller.
void Frm_EditRows::showRecordsInGrid(bool reread)
{
    spread::SheetView *grid = recordGrid();
    const ado::RecordsetPtr data = m_config ? m_config->DataSet : nullptr;
    // Only a grid that shows the data set's records (not the grouped cards) is read again.
    if (!grid || !data || grid->dataSource() != data)
        return;
    try {
        // If the reread cannot be done or fails, the grid is left as it was.
        if (reread && (!gSQLAction || !gSQLAction->ReFlashReset(data, ado::adAffectAll)))
            return;
        // The rows ticked in select mode stay ticked: they are found again by their records.
        spread::SheetModel &rows = *grid->sheet();
        // Row numbers may mean other records after the reload, so ticks are remembered by
        // bookmark. showRowRecord moves the data set to the row's record, whose bookmark is then
        // taken. Both passes come after the reread, so the bookmarks compared belong to the same
        // state of the data set.
        QVariantList ticked;
        for (int row = 1; row <= rows.maxRows(); ++row) {
            if (editRowsRowChecked(rows, row) && grid->showRowRecord(row))
                ticked << data->Bookmark();
        }
        // Noted before the reload: ticks are put back only if the first column held check boxes,
        // so a plain data column is never overwritten with 1.
        const bool select = rows.maxCols() >= 1 && rows.maxRows() >= 1
                            && rows.cellType(1, 1) == spread::CellType::CheckBox;
        grid->reloadData();
        const int active = grid->activeRow();
        for (int row = 1; select && !ticked.isEmpty() && row <= rows.maxRows(); ++row) {
            if (grid->showRowRecord(row) && ticked.contains(data->Bookmark()))
                rows.setValue(1, row, 1);
        }
        // The data set stands on the active row's record again.
        grid->showRowRecord(active);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Frm_EditRows.showRecordsInGrid]"), 2);
    }
}

void Frm_EditRows::commitTypedValue()
{
    if (!fpSpdView->isEditing())
        return;
    // The position is read before edit mode ends, so it still names the cell that was being typed
    // into.
    const int col = fpSpdView->activeCol();
    const int row = fpSpdView->activeRow();
    fpSpdView->setEditMode(false);
    // Calling this in addition to the editModeChanged handler does no harm: it restores the prompt
    // of a cell without an entry and leaves other cells alone.
    valueCellEditEnds(col, row);
}

void Frm_EditRows::QvBut_SElCheck_Click()
{
    // Not during a run, because runBatch is then reading the first column of the same grid to find
    // the checked rows.
    if (m_running || !m_recordWindow)
        return;
    try {
        CallByName(m_recordWindow, "SpreadAddSelCol", {});
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Frm_EditRows.QvBut_SElCheck]"), 2);
    }
}

// --- layout and keys ----------------------------------------------------------------------------------

void Frm_EditRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fpSpdView->move(0, 0);
    // The width follows the window while the height stays as SetViewTable worked it out from the
    // rows. The max keeps a very narrow window from giving a negative width.
    fpSpdView->resize(std::max(0, width() - tw(130)), fpSpdView->height());
    const int barWidth = Pic_BT->width();
    Pic_BT->setGeometry(width() - barWidth, fpSpdView->height() + tw(100), fpSpdView->width(),
                        std::max(0, height() - fpSpdView->height() - tw(100)));
}

bool Frm_EditRows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == Txt_Input || watched == Txt_account)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Txt_Input)
                QvButInputOK_Click();
            else
                QvButAtuOK_Click();
            // Swallowing the key makes Enter confirm the entry, and keeps the formula box from
            // adding a line break.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
