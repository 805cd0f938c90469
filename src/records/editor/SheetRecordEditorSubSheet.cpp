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
#include "widgets/SharedPictures.h"

#include <QCoreApplication>

using GridControls::tolerant;
using spread::CellType;

namespace {

// A value longer than this is a stored file's reference, not a value of its own.
constexpr qsizetype kStoredFileMinBytes = 100;
// The header text of a field that must be entered.
const QColor kMustInputHeader(0x80, 0, 0);

qsizetype byteLength(const QVariant &value)
{
    if (value.isNull())
        return 0;
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray().size() : value.toString().toUtf8().size();
}

// The cell type given to the whole column.
CellType columnCellType(const spread::SheetModel &sheet, int col)
{
    return CellType(sheet.colStyle(col).value(spread::SheetProp::CellType, int(CellType::Edit)).toInt());
}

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

    const spread::SheetRange column(col, -1);
    tolerant([&] { sheet.setText(col, 0, field->cViewName_str()); });
    tolerant([&] { sheet.setColWidth(col, field->Width()); });
    // Styles of the table bound before do not carry over to this one's column.
    tolerant([&] { sheet.setForeColor(col, 0, field->cMustInput_bol() ? kMustInputHeader : QColor()); });
    tolerant([&] {
        const CellType before = columnCellType(sheet, col);
        switch (field->Type_int()) {
        case -5:
            sheet.setCellType(column, CellType::Date);
            sheet.setDateFormat(column, spread::DateFormat::YearMonthDay);
            break;
        case -4:
            sheet.setCellType(column, CellType::Picture);
            sheet.setPicture(column, QPixmap());
            break;
        default:
            if (before == CellType::Picture || before == CellType::Date)
                sheet.setCellType(column, CellType::Edit);
            break;
        }
    });
}

void SheetRecordEditor::subSheetLoaded()
{
    spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    const ado::RecordsetPtr records = fpSprSubEdit->dataSource();
    // No empty rows after the records; a record without values yet (just added) keeps its row.
    int recordRows = 0;
    tolerant([&] { recordRows = records ? int(records->RecordCount()) : 0; });
    sheet.setMaxRows(std::max(sheet.lastDataRow(), recordRows));
    m_pictureColumns.clear();
    for (int col = 1; col <= sheet.maxCols(); ++col)
        if (columnCellType(sheet, col) == CellType::Picture)
            m_pictureColumns.append(qMakePair(col, sheet.colDataField(col)));

    if (!records)
        return;
    try {
        if (records->RecordCount() > 0)
            records->MoveFirst();
        // The rows are on screen before their pictures are.
        QCoreApplication::processEvents();
        for (int row = 1; !records->Eof(); ++row) {
            for (const auto &[col, fieldName] : std::as_const(m_pictureColumns))
                if (byteLength(records->Field(fieldName).Value()) >= kStoredFileMinBytes)
                    sheet.setPicture(spread::SheetRange(col, row), gFileStoredPicture());
            records->MoveNext();
        }
    } catch (const TrappedError &) {
        // The rows marked so far keep their pictures.
    }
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

namespace {

// The record's key value; null when the table has no key field or the record none yet.
QVariant recordKey(const std::shared_ptr<TTable_Cls> &table, const ado::RecordsetPtr &records)
{
    const std::shared_ptr<TField> key = table ? table->TKeyField() : nullptr;
    if (!key || (records->Status() & ado::adRecNew))
        return QVariant();
    const QVariant value = records->Field(key->Name_Str()).Value();
    return value.isNull() || value.toString().isEmpty() ? QVariant() : value;
}

} // namespace

void SheetRecordEditor::keepSubSheetMarks(const std::function<void()> &reload)
{
    spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    const ado::RecordsetPtr before = fpSprSubEdit->dataSource();
    const std::shared_ptr<TTable_Cls> table = m_dataTable ? m_dataTable->tTable() : nullptr;
    // Walks the rows of the set the sheet shows; the record the set stood on is current again afterwards.
    const auto eachRow = [&](const std::function<void(int, const QVariant &, const QVariant &)> &visit) {
        const ado::RecordsetPtr records = fpSprSubEdit->dataSource();
        if (!records)
            return;
        const QVariant current = onRow(records) ? records->Bookmark() : QVariant();
        for (int row = 1; row <= sheet.maxRows(); ++row)
            if (showSubRowRecord(row))
                tolerant([&] { visit(row, recordKey(table, records), records->Bookmark()); });
        if (current.isValid())
            tolerant([&] { records->setBookmark(current); });
    };

    QList<SubSheetMark> marks;
    eachRow([&](int row, const QVariant &key, const QVariant &bookmark) {
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (!sheet.tag(col, row).isEmpty() && sheet.cellType(col, row) == CellType::Picture)
                marks.append({key, bookmark, sheet.colDataField(col), sheet.tag(col, row)});
    });
    reload();
    if (marks.isEmpty())
        return;
    // A record without a key is found again only in the same set, by its bookmark.
    const bool sameSet = fpSprSubEdit->dataSource() == before;
    eachRow([&](int row, const QVariant &key, const QVariant &bookmark) {
        for (const SubSheetMark &m : std::as_const(marks)) {
            const bool same = key.isValid() ? m.key == key : sameSet && !m.key.isValid() && m.bookmark == bookmark;
            if (!same)
                continue;
            for (int col = 1; col <= sheet.maxCols(); ++col)
                if (sheet.colDataField(col) == m.fieldName && sheet.cellType(col, row) == CellType::Picture)
                    sheet.setTag(col, row, m.mark);
        }
    });
}

void SheetRecordEditor::currentFromActiveRow()
{
    const ado::RecordsetPtr records = m_dataTable ? m_dataTable->DataSource : nullptr;
    if (onRow(records))
        showSubRowRecord(fpSprSubEdit->activeRow());
}
