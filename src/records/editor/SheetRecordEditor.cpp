/*
 * Provides the common ground of the record editors: a main sheet with one record's fields in
 * tagged cells, a lower sheet for a list of rows, and button panels floating over them. The
 * constructor builds the controls from a Design; later layoutFields draws the fields,
 * collectBoundCells turns the tagged edit cells into m_boundCells, and filling, reading and the
 * check for unsaved input all work from that list. m_shownTexts holds one text for each bound cell
 * in the same order, so it is retaken whenever the cells are filled. Window events are passed on
 * to formActivate, formResize and formUnload, which derived classes extend.
 */
#include "records/editor/SheetRecordEditor.h"

#include "controls/QvButton.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "records/grid/GridControls.h"
#include "script/Command_Cls.h"
#include "script/RunVar_cls.h"
#include "widgets/FieldSheet.h"
#include "widgets/SharedPictures.h"
#include "widgets/SysButtons.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>

#include <cmath>

using GridControls::placed;
using GridControls::tolerant;
using spread::CellType;

namespace {

constexpr int kBarBackground = 0xE0E0E0;
constexpr int kScrollBarRise = 400; // twips from the sheet's bottom edge to the record scroll bar's top
constexpr int kScrollBarGap = 8;    // pixels between the last field row and the record scroll bar

QWidget *panel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    QWidget *widget = placed(new QWidget(parent), name, left, top, width, height);
    // The panels lie over the sheets; without a filled background the cells beneath would show
    // through.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(QRgb(kBarBackground)));
    widget->setPalette(palette);
    widget->hide();
    return widget;
}

QvButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width, int height)
{
    QvButton *b = placed(new QvButton(parent), name, left, top, width, height);
    b->setCaption(caption);
    return b;
}

// The hidden element 0 of a bar's button array, in bold.
QvButton *templateButton(QWidget *parent, const char *name, int width, int height)
{
    QvButton *b = placed(new QvButton(parent), name, 0, 0, width, height);
    QFont font = b->font();
    font.setBold(true);
    b->setFont(font);
    b->hide();
    return b;
}

} // namespace

SheetRecordEditor::SheetRecordEditor(const Design &design, QWidget *parent) : QDialog(parent), m_design(design)
{
    resize(tw(design.window.width), tw(design.window.height));
    const Design &d = design;
    fpSpd_Edit = placed(new spread::SheetView(this), "fpSpd_Edit", d.sheet.left, d.sheet.top, d.sheet.width,
                        d.sheet.height);

    // Decides where the lower sheet and the operation bar live. With a related area they belong to
    // Fr2 and hide and move with it; without one they lie on the window itself, and Fr2,
    // QvButShowHide, Label1 and ComSubTable are not created.
    QWidget *subParent = this;
    if (d.relatedArea) {
        Fr2 = placed(new QFrame(this), "Fr2", d.frame.left, d.frame.top, d.frame.width, d.frame.height);
        Fr2->hide();
        subParent = Fr2;
        QvButShowHide = button(Fr2, "QvButShowHide", QStringLiteral(">>>>↓"), 120, 120, 735, 255);
        Label1 = placed(new QLabel(QStringLiteral("选择相关信息->"), Fr2), "Label1", 3600, 120, 1335, 255);
        QPalette palette = Label1->palette();
        palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0xFF));
        Label1->setPalette(palette);
        ComSubTable = placed(new QComboBox(Fr2), "ComSubTable", 4920, 0, 2415, 315);
        // The signal comes only from the user's choice, not from setCurrentIndex, so code can
        // preselect an entry without starting a read.
        connect(ComSubTable, &QComboBox::activated, this, [this] {
            // A relation whose table or field left the catalogue is reported, not left to end the program.
            try {
                subTableClicked();
            } catch (const TrappedError &e) {
                PublicFunction_Bas::LogError(
                    e, QStringLiteral("In[") + objectName() + QStringLiteral(":ComSubTable_Click]"), 5);
            }
        });
    }
    fpSprSubEdit = placed(new spread::SheetView(subParent), "fpSprSubEdit", d.subSheet.left, d.subSheet.top,
                          d.subSheet.width, d.subSheet.height);
    PicButtom = panel(subParent, "PicButtom", d.operationBar.left, d.operationBar.top, d.operationBar.width,
                      d.operationBar.height);
    QvBut_Option << templateButton(PicButtom, "QvBut_Option", d.optionButton.width, d.optionButton.height);
    PicScroll = panel(this, "PicScroll", d.scrollBar.left, d.scrollBar.top, d.scrollBar.width, d.scrollBar.height);
    QvBut_Scroll << templateButton(PicScroll, "QvBut_Scroll", d.scrollButton.width, d.scrollButton.height);

    // Only the position is taken from the design. The size is fixed because the buttons inside
    // are: the last one ends at 1650 + 855 = 2505 of the 2655 twips.
    Pic_Option = panel(this, "Pic_Option", d.fileOptions.left, d.fileOptions.top, 2655, 320);
    QvBut_Look = button(Pic_Option, "QvBut_Look", QStringLiteral("查看"), 120, 0, 705, 300);
    QvBut_Input = button(Pic_Option, "QvBut_Input", QStringLiteral("导入"), 840, 0, 795, 300);
    QvBut_Clear = button(Pic_Option, "QvBut_Clear", QStringLiteral("清除"), 1650, 0, 855, 300);
    // The same three captions stacked for a narrow place; the last button ends at 480 + 225 = 705
    // of 735 twips.
    Pic_OPt = panel(this, "Pic_OPt", d.subFileOptions.left, d.subFileOptions.top, 735, 735);
    QvBut_lFile = button(Pic_OPt, "QvBut_lFile", QStringLiteral("查看"), 0, 0, 705, 225);
    QvBut_PFile = button(Pic_OPt, "QvBut_PFile", QStringLiteral("导入"), 0, 240, 705, 225);
    QvBut_CFile = button(Pic_OPt, "QvBut_CFile", QStringLiteral("清除"), 0, 480, 705, 225);
    ImgInfo = placed(new QLabel(this), "ImgInfo", d.promptButton.left, d.promptButton.top, 255, 255);
    ImgInfo->setPixmap(gPicView()); // the prompt list's sign
    ImgInfo->setCursor(Qt::PointingHandCursor);
    ImgInfo->hide();
    // A QLabel has no click signal, so its mouse events are taken through this window's event
    // filter.
    ImgInfo->installEventFilter(this);
    connectCellEvents();
    connectSubSheetAndFiles();
    // Last, because it works on both sheets.
    formLoad();
}

SheetRecordEditor::~SheetRecordEditor() = default;

// --- load, activate, resize, unload -------------------------------------------------------------------

void SheetRecordEditor::formLoad()
{
    clearPendingFiles();
    initMainSheet(true);
    // Row 2, column 2 is also where collectBoundCells starts to look for fields.
    fpSpd_Edit->setActiveCell(2, 2);
    // The lower sheet is a list: each value stays inside its own cell.
    fpSprSubEdit->sheet()->setOverflow(false);
}

void SheetRecordEditor::initMainSheet(bool enterMoves)
{
    spread::SheetModel &sheet = *fpSpd_Edit->sheet();
    // The 30 rows are provisional: layoutFields sets the count again from the fields it has drawn.
    sheet.setMaxCols(5);
    sheet.setMaxRows(30);
    sheet.setLocked(spread::SheetRange(-1, -1), true);
    sheet.setProtect(true);
    // No scroll bars are needed, since measureSheet makes the control as high as all its rows
    // together.
    fpSpd_Edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fpSpd_Edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sheet.setGridShown(false);
    sheet.setRowHeadersShown(false);
    sheet.setColHeadersShown(false);
    sheet.setOverflow(true);
    sheet.setEditModePermanent(true);
    sheet.setArrowsExitEditMode(false);
    sheet.setTabMovesCells(true);
    // Enter then goes on to the next cell; without the flag the sheet keeps its own setting.
    if (enterMoves)
        sheet.setEnterAction(spread::EnterAction::Next);
}

void SheetRecordEditor::formActivate()
{
    fpSpd_Edit->setFocus();
}

void SheetRecordEditor::formUnload()
{
    m_subLoadCount = 0;
    m_boundCells.clear();
    m_shownTable.reset();
    FartherForm.clear();
    m_barButtons.reset();
    m_subAreaShown = false;
    // The widths are written through m_dataTable, so an override that drops the data set must call
    // this method first.
    if (fpSprSubEdit->dataSource())
        tolerant([this] { storeSubSheetWidths(); });
}

void SheetRecordEditor::storeSubSheetWidths()
{
    if (!m_dataTable)
        return;
    const std::shared_ptr<TTable_Cls> table = m_dataTable->tTable();
    const spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    // Each column is handled by itself: a failure, or a return from the block, skips that column
    // and the others are still stored.
    for (int col = 1; col <= sheet.maxCols(); ++col) {
        tolerant([&] {
            // A column without a data field, or with one the table does not know, has no place to
            // keep its width.
            const QString name = sheet.colDataField(col);
            if (name.isEmpty() || !table->Fields_().Exists(name))
                return;
            // Rounded to the nearest whole number: 12.4 is stored as 12, 12.5 as 13.
            table->Fields_().Item(name)->setWidth(qint32(std::lround(sheet.colWidth(col))));
        });
    }
}

void SheetRecordEditor::unloadOnce()
{
    // Both an accepted close and a derived destructor come here, and formUnload must run for the
    // first of them only. The flag is set before the call so that a nested close cannot start it
    // again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    formUnload();
}

bool SheetRecordEditor::event(QEvent *e)
{
    // Together with showEvent this can run formActivate more than once for one opening, so
    // overrides must bear repeated calls.
    if (e->type() == QEvent::WindowActivate)
        formActivate();
    return QDialog::event(e);
}

void SheetRecordEditor::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    formActivate();
}

void SheetRecordEditor::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // A nested resize still reaches QDialog above, but not the layout rules. The flag is lowered
    // only when formResize returns, so an override should handle its own errors, as Frm_EditGrid
    // does with tolerant.
    if (m_inResize)
        return;
    // The rules change the window's own height; that resize is not handled again.
    m_inResize = true;
    formResize();
    m_inResize = false;
}

void SheetRecordEditor::closeEvent(QCloseEvent *e)
{
    QDialog::closeEvent(e);
    // A refused close leaves the window open, and it then still needs its bound cells and tables.
    if (e->isAccepted())
        unloadOnce();
}

void SheetRecordEditor::keyPressEvent(QKeyEvent *e)
{
    // Passes over QDialog on purpose of effect: its handler would close the window on Escape and
    // press a default button on Enter.
    QWidget::keyPressEvent(e);
}

ado::RecordsetPtr SheetRecordEditor::bindSubRows(bool addKey)
{
    // Counts attempts, not successes; formActivate in Frm_EditGrid relies on this to make its
    // automatic read once.
    ++m_subLoadCount;
    if (!m_dataTable)
        return nullptr;
    // This handle keeps the old rows alive during the read, so they can be put back if it fails.
    const ado::RecordsetPtr previous = m_dataTable->DataSource;
    const ado::RecordsetPtr records = m_dataTable->GetData(QString(), false, addKey, QString());
    if (records) {
        fpSprSubEdit->setDataSource(records);
        return records;
    }
    // A failed read leaves the data set on the rows the sheet still shows, with their pending changes
    // and columns, so that a save after it still saves them.
    if (previous) {
        // The rows go back first, then the table's field list is emptied and rebuilt from them, so
        // that both describe the same columns again. After a failed first read there is nothing to
        // put back.
        m_dataTable->DataSource = previous;
        const std::shared_ptr<TTable_Cls> table = m_dataTable->tTable();
        table->ClearFieldsAndRows();
        table->LoadByReset(previous);
    }
    return nullptr;
}

// --- places ---------------------------------------------------------------------------------------------

void SheetRecordEditor::placeScrollBar()
{
    PicScroll->raise();
    // Reckoned in twips and turned back into pixels at the end. A sheet at the top left corner,
    // 8775 wide and 4155 high, with a bar 4815 wide gives top 4155 - 400 = 3755 and left 8775 -
    // 4815 = 3960, less the design's shift.
    const int top = twipsOf(fpSpd_Edit->y() + fpSpd_Edit->height()) - kScrollBarRise;
    const int left = twipsOf(fpSpd_Edit->x() + fpSpd_Edit->width() - PicScroll->width()) - m_design.scrollBarShift;
    PicScroll->move(tw(left), tw(top));
}

// --- the layout and the bound cells --------------------------------------------------------------------

void SheetRecordEditor::layoutFields(const QString &mainTable)
{
    // A new or changed record shows the main table's own fields only.
    const QString shownMainTable = m_editState == 5 || m_editState == 6 ? mainTable : QString();
    // Drawing is held back until all fields are placed. m_shownTable must be set before this
    // method is called.
    fpSpd_Edit->setRedraw(false);
    PublicFunction_Bas::ShowTableFieldsOnSheet(*fpSpd_Edit, *m_shownTable, 5, m_layoutStartRow, m_layoutStartCol,
                                               shownMainTable);
    fpSpd_Edit->setRedraw(true);
    spread::SheetModel *sheet = fpSpd_Edit->sheet();
    // Leaves one empty row below the last field: with data down to row 12 the sheet has 13 rows.
    sheet->setMaxRows(sheet->lastDataRow() + 1);
    // The record scroll bar floats over the sheet's lower right corner: the empty last row is made
    // high enough to carry it with a gap above, so it stands clear of the field above it (a memo's
    // text box would seem to run under it).
    if (m_editState != 5 && m_editState != 19) {
        // At 15 twips to the pixel, 400 twips are about 27 pixels, so the row needs about 27 + 8 =
        // 35. A row that is already higher is left alone.
        const double carrying = spread::SheetModel::rowHeightFromPixels(tw(kScrollBarRise) + kScrollBarGap);
        if (sheet->rowHeight(sheet->maxRows()) < carrying)
            sheet->setRowHeight(sheet->maxRows(), carrying);
    }
}

// Finds the fields by the tags the layout left on the cells: a tagged cell of type Edit is an
// input cell, and its tag is the field name. With fill set it also writes the values of the
// opening record.
void SheetRecordEditor::collectBoundCells(bool fill)
{
    m_layoutStartRow = 2;
    m_layoutStartCol = 2;
    const spread::SheetModel &sheet = *fpSpd_Edit->sheet();
    const ado::RecordsetPtr record = fill ? openingRecord() : nullptr;
    // Off its rows the record has no values to show, yet every cell is bound (empty): stopping at the
    // first failed read would leave the typed values of a new record with no field to go to.
    const bool filling = fill && onRow(record);
    try {
        for (int row = 2; row <= sheet.maxRows(); ++row) {
            for (int col = 2; col <= sheet.maxCols(); ++col) {
                const QString tag = sheet.tag(col, row);
                if (tag.isEmpty() || sheet.cellType(col, row) != CellType::Edit)
                    continue;
                // Bound before its value is read, so that a cell whose read fails is still in the
                // list.
                addBoundCell(row, col, tag);
                if (!filling)
                    continue;
                fpSpd_Edit->sheet()->setText(col, row, fieldText(record, tag));
                // A key of an existing record may be seen but not typed over. The cell was bound
                // above while still an edit cell, so its text can still be read through the list.
                // A new record is not filled, so its key stays open for input.
                if (m_shownTable && m_shownTable->Fields_().Exists(tag) &&
                    m_shownTable->Fields_().Item(tag)->IsKey_bol())
                    fpSpd_Edit->sheet()->setCellType(col, row, CellType::StaticText);
            }
        }
    } catch (const TrappedError &) {
        // The cells met so far stay bound; the opening goes on.
    }
    // Runs after a failed read too, so that the remembered texts match the bound cells in number.
    keepInputAsShown();
}

void SheetRecordEditor::addBoundCell(qint32 row, qint32 col, const QString &fieldName)
{
    m_boundCells.append(BoundCell{row, col, fieldName});
}

void SheetRecordEditor::fillBoundCells(const ado::RecordsetPtr &records)
{
    // Off a row the cells and their remembered texts both stay as they are, so input typed before
    // is still seen as unsaved.
    if (!onRow(records))
        return;
    for (const BoundCell &cell : std::as_const(m_boundCells))
        writeCellText(cell.row, cell.col, fieldText(records, cell.fieldName));
    keepInputAsShown();
}

void SheetRecordEditor::keepInputAsShown()
{
    // Read back from the cells instead of taken from the record, because readCellText trims: a
    // stored value with a trailing blank would otherwise count as changed at once.
    m_shownTexts.clear();
    for (const BoundCell &cell : std::as_const(m_boundCells))
        m_shownTexts << readCellText(cell.row, cell.col);
}

bool SheetRecordEditor::hasUnsavedInput()
{
    // Text still in an open cell editor has not reached the sheet yet and would be missed by the
    // comparison.
    commitOpenEdit();
    for (qsizetype i = 0; i < m_boundCells.size(); ++i) {
        const BoundCell &cell = m_boundCells.at(i);
        // Both texts are trimmed, so blanks added at either end are not a change. An index beyond
        // the remembered texts would compare with an empty string.
        if (readCellText(cell.row, cell.col) != m_shownTexts.value(i))
            return true;
    }
    return false;
}

void SheetRecordEditor::measureSheet()
{
    const spread::SheetModel &sheet = *fpSpd_Edit->sheet();
    int pixels = 0;
    // Each row is turned into pixels before adding, so the control's height is a sum of whole
    // pixel rows. Three rows of 20 pixels give 60; m_sheetHeight keeps the same height in twips.
    for (int row = 1; row <= sheet.maxRows(); ++row)
        pixels += spread::SheetModel::pixelsFromRowHeight(sheet.rowHeight(row));
    m_sheetHeight = twipsOf(pixels);
    fpSpd_Edit->resize(fpSpd_Edit->width(), pixels);
}

QString SheetRecordEditor::readCellText(qint32 row, qint32 col) const
{
    // The editor's methods take row before column, the sheet takes column before row; the swap
    // belongs here and in writeCellText.
    return fpSpd_Edit->sheet()->text(col, row).trimmed();
}

bool SheetRecordEditor::writeCellText(qint32 row, qint32 col, const QString &text)
{
    fpSpd_Edit->sheet()->setText(col, row, text);
    return true;
}

QString SheetRecordEditor::fieldText(const ado::RecordsetPtr &records, const QString &fieldName)
{
    // Reads from the record set's current row, so callers check onRow first.
    return vb::CStr(records->Field(fieldName).Value());
}

bool SheetRecordEditor::onRow(const ado::RecordsetPtr &records)
{
    // A null set, an empty one and a position before the first or after the last row all count as
    // having no current record.
    return records && !records->Eof() && !records->Bof();
}

// --- pending files ------------------------------------------------------------------------------------

void SheetRecordEditor::clearPendingFiles()
{
    // Leaves one blank pair at index 0, so files added later start at 1. Looking up an empty name
    // finds that pair and gives an empty path, the same as no match.
    m_pendingFiles = {qMakePair(QString(), QString())};
}

void SheetRecordEditor::addPendingFile(const QString &fieldName, const QString &path)
{
    // An earlier file for the same field is not replaced; the lookup makes the newer one count.
    m_pendingFiles.append(qMakePair(fieldName, path));
}

QString SheetRecordEditor::findPendingFile(const QString &fieldName) const
{
    // Searches from the end so that the latest choice wins: after Photo with a.jpg and then Photo
    // with b.jpg, index 2 is met first and gives b.jpg. Names must match in case.
    for (qsizetype i = m_pendingFiles.size() - 1; i >= 0; --i)
        if (m_pendingFiles.at(i).first == fieldName)
            return m_pendingFiles.at(i).second;
    return QString();
}
