// The lower sheet's events: each bound column set up from its field, the records that hold a stored
// file marked once the rows are in, the file panel under the active picture cell on a right click, and
// hiding that panel on a click.

#include "records/editor/SheetRecordEditor.h"

#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "records/grid/GridControls.h"

using GridControls::tolerant;
using spread::CellType;

namespace {

// The header text of a field that must be entered.
const QColor kMustInputHeader(0x80, 0, 0);

} // namespace

void SheetRecordEditor::connectSubSheetAndFiles()
{
    connect(fpSprSubEdit, &spread::SheetView::dataColumnConfigured, this,
            [this](int col, const QString &fieldName, int) { subSheetColumnConfigured(col, fieldName); });
    connect(fpSprSubEdit, &spread::SheetView::dataLoaded, this, [this] { subSheetLoaded(); });
    connect(fpSprSubEdit, &spread::SheetView::mouseReleased, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &) { subSheetMouseUp(button); });
    connect(fpSprSubEdit, &spread::SheetView::cellClicked, this, [this](int col, int row) { subSheetClicked(col, row); });

    connect(QvBut_Input, &QvButton::Click, this, [this] { chooseAttachedFile(false); });
    connect(QvBut_PFile, &QvButton::Click, this, [this] { chooseAttachedFile(true); });
    connect(QvBut_Clear, &QvButton::Click, this, [this] { clearAttachedFile(false); });
    connect(QvBut_CFile, &QvButton::Click, this, [this] { clearAttachedFile(true); });
    connect(QvBut_Look, &QvButton::Click, this, [this] { viewAttachedFile(false); });
    connect(QvBut_lFile, &QvButton::Click, this, [this] { viewAttachedFile(true); });
    for (QvButton *b : {QvBut_Look, QvBut_Input, QvBut_Clear, QvBut_lFile, QvBut_PFile, QvBut_CFile})
        b->setFontProperty(QFont(QStringLiteral("宋体"), 9));
}

void SheetRecordEditor::subSheetColumnConfigured(int col, const QString &fieldName)
{
    spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    std::shared_ptr<TField> field;
    tolerant([&] {
        const std::shared_ptr<TTable_Cls> table = m_dataTable ? m_dataTable->tTable() : nullptr;
        if (table && table->Fields_().Exists(fieldName))
            field = table->Fields_().Item(fieldName);
    });
    if (!field)
        return; // the column keeps the sheet's own header and width

    ChildSheetFiles::SetUpColumn(sheet, col, *field);
    // Styles of the table bound before do not carry over to this one's column.
    tolerant([&] { sheet.setForeColor(col, 0, field->cMustInput_bol() ? kMustInputHeader : QColor()); });
}

void SheetRecordEditor::subSheetLoaded()
{
    spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    const ado::RecordsetPtr records = fpSprSubEdit->dataSource();
    // No empty rows after the records; a record without values yet (just added) keeps its row.
    int recordRows = 0;
    tolerant([&] { recordRows = records ? int(records->RecordCount()) : 0; });
    sheet.setMaxRows(std::max(sheet.lastDataRow(), recordRows));
    m_pictureColumns = ChildSheetFiles::PictureColumns(sheet);
    if (!records)
        return;
    ChildSheetFiles::PictureStoredFiles(sheet, records, m_pictureColumns);
    // The walk ends after the last record; the user's row is the current record again.
    const int row = std::max(1, fpSprSubEdit->activeRow());
    tolerant([&] {
        if (!showSubRowRecord(row) && records->RecordCount() > 0)
            records->MoveFirst();
    });
}

void SheetRecordEditor::subSheetMouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    const int col = fpSprSubEdit->activeCol();
    const int row = fpSprSubEdit->activeRow();
    const spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    if (sheet.cellType(col, row) != CellType::Picture)
        return;
    // The panel lies on the window; the sheet may lie inside the related-records frame.
    const QRect cell = fpSprSubEdit->cellRect(col, row);
    const QPoint below = fpSprSubEdit->mapTo(this, QPoint(cell.left(), cell.top() + cell.height()));
    Pic_OPt->move(below);
    Pic_OPt->raise();
    Pic_OPt->show();
    Pic_OPt->setProperty("Tag", sheet.colDataField(col));
    m_subFilesPending = true;
}

void SheetRecordEditor::subSheetClicked(int col, int row)
{
    Q_UNUSED(col);
    Q_UNUSED(row);
    Pic_OPt->hide();
}

bool SheetRecordEditor::showSubRowRecord(int row)
{
    return fpSprSubEdit->showRowRecord(row);
}

void SheetRecordEditor::keepSubSheetMarks(const std::function<void()> &reload)
{
    ChildSheetFiles::KeepMarks(*fpSprSubEdit, m_dataTable ? m_dataTable->tTable() : nullptr, reload);
}

void SheetRecordEditor::currentFromActiveRow()
{
    const ado::RecordsetPtr records = m_dataTable ? m_dataTable->DataSource : nullptr;
    if (onRow(records))
        showSubRowRecord(fpSprSubEdit->activeRow());
}
