// What the record window's grid shows while it binds to the data set, and single cell values.

#include "records/grid/Frm_Grid.h"
#include "records/grid/GridControls.h"

#include "base/Messages.h"
#include "common/Correspond_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvPressBar.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/FieldDecimals.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "widgets/SharedPictures.h"

#include <cmath>

namespace {

// Binary values up to this many bytes are empty or a reference, not content worth a marker.
constexpr qsizetype kContentMarkMinBytes = 22;
// White: a value with this colour keeps the colour its row has.
constexpr qint64 kVbWhite = 16777215;
// The system's window-text colour.
constexpr qint64 kVbWindowText = 0x80000008LL;

// The byte length of a value as the database holds it: bytes as they are, texts as UTF-16.
qsizetype byteLength(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    return value.toString().size() * 2;
}

// The data field whose values choose a row's colour; empty without a rule.
QString colourField(const GridDisplay &display)
{
    if (!display.ColorRule || !display.ColorRule->ValuesEt)
        return QString();
    return display.ColorRule->GetEresByKey(QStringLiteral("IFField"));
}

bool isColourColumn(const GridDisplay &display, const spread::SheetModel &sheet, int col)
{
    const QString field = colourField(display);
    return !field.isEmpty() && sheet.colDataField(col).compare(field, Qt::CaseInsensitive) == 0;
}

// Puts the content marker into a cell of a picture column whose value holds content.
void markContent(const GridDisplay &display, spread::SheetModel &sheet, int col, int row, const QVariant &value)
{
    for (qsizetype i = 1; i < display.PictureColumns.size(); ++i) {
        if (display.PictureColumns.at(i).first == col && !value.isNull()
            && byteLength(value) >= kContentMarkMinBytes)
            sheet.setPicture(spread::SheetRange(col, row), Main_bas::ContentMarkPicture());
    }
}

} // namespace

void Frm_Grid::fpSpd_Grid_ColumnConfigured(int col, const QString &dataField, int)
{
    if (col <= 0)
        return;
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    std::shared_ptr<TField> field;
    GridControls::tolerant([&] {
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        if (!config->SelTable)
            throw TrappedError::objectNotSet();
        field = config->SelTable->Fields_().Item(dataField);
    });
    if (!field)
        return; // every later step reads the field

    if (field->NotView) {
        sheet->setColHidden(col, true);
    } else {
        sheet->setText(col, 0, field->cViewName_str());
        sheet->setTag(col, 0, dataField);
        sheet->setColHidden(col, false);
        if (!SortChanged) {
            const qint32 width = field->Width();
            sheet->setColWidth(col, width == 0 ? 10 : width);
        }
    }

    // Hidden columns are typed too: scripts and exports read their cells.
    const spread::SheetRange column(col, -1);
    const spread::CellType before = spread::CellType(
        sheet->colStyle(col).value(spread::SheetProp::CellType, int(spread::CellType::Edit)).toInt());
    switch (field->Type_int()) {
    case -4:
        sheet->setCellType(column, spread::CellType::Picture);
        // Markers belong to the rows of the binding before; the fill marks this one's.
        sheet->setPicture(column, QPixmap());
        break;
    case -5:
        sheet->setCellType(column, spread::CellType::Date);
        sheet->setDateFormat(column, spread::DateFormat::YearMonthDay);
        break;
    default:
        // Numbers show the places of their column, as every other view shows them; a column that an
        // earlier binding made a picture, date or number column shows text again.
        if (!FieldDecimals::showNumbers(*sheet, column, field->Type_int())
            && (before == spread::CellType::Picture || before == spread::CellType::Date
                || before == spread::CellType::Number))
            sheet->setCellType(column, spread::CellType::Edit);
        break;
    }
    // A reload of the same binding configures its columns again: each is listed once.
    const QPair<int, QString> pair(col, dataField);
    if (field->Type_int() == -4 && !m_display.PictureColumns.contains(pair))
        m_display.PictureColumns.append(pair);
}

void Frm_Grid::fpSpd_Grid_DataFill(int col, int row, const QVariant &value)
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    if (m_display.ColorRuleOn && row > 0 && isColourColumn(m_display, *sheet, col))
        ApplyRowValueColor(value.toString(), row);
    markContent(m_display, *sheet, col, row, value);

    if (row != m_display.LastFillRow && !QvPBar->isHidden()) {
        const ado::RecordsetPtr data = FormConfig()->DataSet;
        const qint64 count = data ? data->RecordCount() : 0;
        const int percent = count > 0 ? int(std::lround(double(row) * 87.0 / double(count))) + 12 : 0;
        // Rows of a page share one percent: the bar's text is made again only when it moves.
        if (count > 0 && percent != QvPBar->Value())
            QvPBar->setValue(percent);
        m_display.LastFillRow = row;
    }
}

void Frm_Grid::fpSpd_Grid_DataLoaded()
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    sheet->setMaxRows(sheet->lastDataRow());
    try {
        showGridCaption();
        SortChanged = false;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in fpSpd_grid_DataLoaded ]"), 1);
    }
}

void Frm_Grid::fpSpd_Grid_LeaveRow()
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    sheet->setMaxRows(sheet->lastDataRow());
}

void Frm_Grid::ApplyRowValueColor(const QString &value, int row)
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const spread::SheetRange wholeRow(-1, row);
    try {
        if (!m_display.ColorRule || !m_display.ColorRule->ValuesEt)
            throw TrappedError::objectNotSet();
        const QString colour = m_display.ColorRule->ValuesEt->Item(value)->EResource();
        bool numeric = false;
        const qint64 number = colour.trimmed().toLongLong(&numeric);
        if (numeric && number != kVbWhite)
            sheet->setForeColor(wholeRow, vb::colorFromVb(number));
    } catch (const TrappedError &) {
        // No colour for the value: the row reads in the usual text colour.
        sheet->setForeColor(wholeRow, vb::colorFromVb(kVbWindowText));
    }
}

bool Frm_Grid::isValueColourColumn(int col)
{
    return isColourColumn(m_display, *fpSpd_Grid->sheet(), col);
}

void Frm_Grid::ReadColorSet()
{
    // Read at the first display; a rule stored later is read again when the store tells of it.
    if (m_display.colorRuleRead)
        return;
    m_display.colorRuleRead = true;
    m_display.ColorRuleOn = false;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    auto rule = std::make_shared<DefuleValue_Cls>();
    m_display.ColorRule = rule;
    try {
        rule->ReadByKey(config->KeyStr, config->MainTable(), QStringLiteral("Colorset"));
    } catch (const TrappedError &) {
        // A malformed rule keeps the pairs read before the fault.
    }
    m_display.ColorRuleOn = PublicFunction_Bas::IsYes(rule->ElseStr) && !rule->DefuleStr.isEmpty();
}

void Frm_Grid::ShowCellValue(int col, int row, const QVariant &value)
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    if (sheet->cellType(col, row) == spread::CellType::Picture)
        return;
    if (value.toString() == sheet->text(col, row))
        return;
    if (sheet->cellType(col, row) == spread::CellType::Date) {
        // A value with a time of day shows it, as the date cells do.
        const QDateTime date = vb::IsDate(value) ? vb::CDate(value) : QDateTime();
        const bool timed = date.isValid() && date.time() != QTime(0, 0);
        sheet->setText(col, row,
                       date.isValid() ? date.toString(timed ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                            : QStringLiteral("yyyy-MM-dd"))
                                      : QString());
    } else {
        sheet->setValue(col, row, value);
    }
    if (m_display.ColorRuleOn && row > 0 && !value.isNull() && isColourColumn(m_display, *sheet, col))
        ApplyRowValueColor(value.toString(), row);
    markContent(m_display, *sheet, col, row, value);
}

void Frm_Grid::ShowHideRows(int, int row)
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const bool wasOpen = sheet->picture(1, row).cacheKey() == GroupOpenPicture.cacheKey();
    sheet->setPicture(spread::SheetRange(1, row), wasOpen ? GroupClosedPicture : GroupOpenPicture);

    qint64 groupRows = sheet->rowItemData(row);
    if (groupRows <= 0) {
        int end = row + 1;
        while (end < sheet->maxRows() && sheet->cellType(1, end) != spread::CellType::Picture)
            ++end;
        groupRows = std::max(0, end - row - 1);
        sheet->setRowItemData(row, groupRows);
    }
    fpSpd_Grid->setRedraw(false);
    for (int r = row + 1; r <= row + groupRows && r <= sheet->maxRows(); ++r)
        sheet->setRowHidden(r, wasOpen);
    fpSpd_Grid->setRedraw(true);
}
