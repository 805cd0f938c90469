// The form entry window's cells: whether an edit may start, recording accepted changes into the
// form's change units (new records get their marks and defaults), the after-change and button
// commands, and the frames drawn around the edited cell or area.

#include "forms/entry/Frm_GridDataEdit.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/MessageHandler.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "db/PubLicReadDB_Bas.h"
#include "desktop/DrawGragh.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/TypedInput.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DB_TableData.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "script/WorkUnit_Cls.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QLabel>

namespace {

// Back colours and frame colours of the cell work (VB colour numbers).
constexpr qint32 kCellRecordedColor = 0xD0FFFF;
// Serves twice: as the back colour of a cell changed while the window itself is writing, and as
// the inner line of the frame drawn around an edited cell. A VB colour number holds blue in its
// high byte, so 0x80C0FF is red 255, green 192, blue 128.
constexpr qint32 kCellWritingColor = 0x80C0FF;
constexpr qint32 kCellFrameOuterColor = 0x80C0AF;
// Shared by the frame around an area and the background of its bar, so that the two read as one
// piece.
constexpr qint32 kAreaFrameColor = 0xFF8080;
// A cell this wide (twips) or wider gets no drop-down button.
constexpr qint32 kCellDropDownMaxWidth = 10000;

const QString kCellReadOnlyNote = QStringLiteral("不允许更该内容,该属性设置为只读。");
const QString kCellReadOnlyNotice = QStringLiteral("不允许更该内容,该操作被限制。");
const QString kCellNotFound = QStringLiteral("没有找到被改变栏目的位置，修改没有被记住。");
const QString kCellNotLocated = QStringLiteral("数据无法定位，修改不成功！");

// Field type codes of the columns whose typed text is read for its type.
constexpr qint32 kCellDateType = -5;
// Message box style: OK with the exclamation icon.
constexpr qint32 kCellRefusalStyle = 48;

bool cellIsTypedColumn(qint32 type)
{
    return type == kCellDateType || TypedInput::isNumberType(qint16(type));
}

// A date read from a cell value or text; invalid when it is none.
QDate cellEditDateOf(const QVariant &value)
{
    // Values that are already dates are taken directly, without a round trip through text. Text
    // goes first to the reader that typed input uses, then to the fixed formats below.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    if (QDateTime typed; TypedInput::readDate(text, &typed))
        return typed.date();
    for (const char *format : {"yyyy-M-d", "yyyy/M/d", "yyyy-M-d H:m:s", "yyyy/M/d H:m:s", "yyyy-MM-ddTHH:mm:ss"}) {
        // Each format is tried as a date with time and then as a plain date; a time of day is
        // dropped. Text such as "2024-3-5 8:30:0", if the reader above did not take it, fits the
        // third format and gives 5 March 2024.
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid())
            return parsed.date();
        const QDate day = QDate::fromString(text, QLatin1String(format));
        if (day.isValid())
            return day;
    }
    return QDate();
}

// The property under its index key; null when the list holds none.
std::shared_ptr<TFieldUIProper> cellEditProByKey(TFieldUIProS &pros, const QString &key)
{
    if (key.isEmpty())
        return nullptr;
    // The list's lookup raises for a key it doesn't hold. Turning that into null lets callers make
    // a single null test for both an empty and an unknown key.
    try {
        return pros.Item(key);
    } catch (const TrappedError &) {
        return nullptr;
    }
}

// Runs a step whose failure must not stop its caller. What the step did before it threw stays done
// and the rest of it is skipped; a return inside the step leaves just that step, not the calling
// method.
template <typename F>
void cellEditIgnoring(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

} // namespace

// --- helpers ------------------------------------------------------------------------------------

std::shared_ptr<TFieldUIProper> Frm_GridDataEdit::GetCellProAt(const QString &tagText, qint32 row, qint32 col)
{
    const std::shared_ptr<TFieldUIProper> held =
        cellEditProByKey(*m_form->CellDBPros(), PublicFunction_Bas::GetCellProPart(tagText));
    if (!held)
        return nullptr;
    // The held property belongs to the form's design and is shared, so the row and column are put
    // on a copy. In an area one design cell stands for the same field in several blocks: a
    // property designed at row 5 can answer here for row 8. A zero row or column keeps the
    // design's own.
    std::shared_ptr<TFieldUIProper> prop = held->Clone();
    if (row != 0)
        prop->Row_ = row;
    if (col != 0)
        prop->Col_ = col;
    return prop;
}

// Prefers the key kept by fpSpdGrid_BeforeEditMode and falls back to the active cell's position.
// Unlike GetCellProAt it hands out the held property itself, so a caller that changes it changes
// the form's design.
std::shared_ptr<TFieldUIProper> Frm_GridDataEdit::GetActiveCellPro()
{
    if (const std::shared_ptr<TFieldUIProper> held = cellEditProByKey(*m_form->CellDBPros(), m_cellProKey))
        return held;
    return m_form->CellDBPros()->GetFieldProByColRow(fpSpdGrid->activeCol(), fpSpdGrid->activeRow());
}

// Brings a date column's text to yyyy-MM-dd. Text that reads as no date comes back just as typed,
// untrimmed, so that nothing the person wrote is lost; other columns are trimmed.
QString Frm_GridDataEdit::ReadCellValue(const TFieldUIProper &prop)
{
    const QString text = fpSpdGrid->sheet()->text(prop.Col_, prop.Row_);
    if (prop.Type_ == kCellDateType) {
        const QDate day = cellEditDateOf(text);
        return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : text;
    }
    return text.trimmed();
}

bool Frm_GridDataEdit::WriteCellValue(const TFieldUIProper &prop, const QVariant &value)
{
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    // A date column's cell is typed as text on this sheet; it takes only dates all the same.
    if (prop.Type_ != kCellDateType && sheet.cellType(prop.Col_, prop.Row_) != spread::CellType::Date) {
        sheet.setText(prop.Col_, prop.Row_, value.toString());
        return true;
    }
    // Three outcomes: a date is written as yyyy-MM-dd, an empty value clears the cell, and other
    // text that reads as no date leaves the cell as it was.
    const QDate day = cellEditDateOf(value);
    if (day.isValid())
        sheet.setText(prop.Col_, prop.Row_, day.toString(QStringLiteral("yyyy-MM-dd")));
    else if (value.toString().isEmpty())
        sheet.setText(prop.Col_, prop.Row_, QString()); // an empty value clears the date
    return true;
}

// Finds a column's definition in two steps. The table part of the name leads to the form's data
// set and its main table, whose entry in the database's table list is preferred; if that path
// fails at the set, the table or the field, the form's own field of that name is used. The result
// is null when neither knows it, and callers then treat the cell as plain text.
std::shared_ptr<TField> Frm_GridDataEdit::CatalogueField(const QString &fullName)
{
    const QString name = PublicFunction_Bas::GetFieldPart(fullName);
    QString table;
    cellEditIgnoring([&] {
        const std::shared_ptr<DBRESets_Cls> sets = m_form ? m_form->DBSets() : nullptr;
        const std::shared_ptr<DB_TableData> set =
            sets ? sets->DBTables_().Item(PublicFunction_Bas::GetTablePart(fullName)) : nullptr;
        if (set)
            table = set->MainTable();
    });
    if (!table.isEmpty() && gDBBase && gDBBase->UserTable && gDBBase->UserTable->HasTable(table)) {
        const std::shared_ptr<TTable_Cls> entry = gDBBase->UserTable->Item(table);
        if (entry && entry->HasFields(name))
            return entry->Fields_().Item(name);
    }
    std::shared_ptr<TField> field;
    cellEditIgnoring([&] {
        if (m_form)
            field = m_form->GetFieldByName(fullName);
    });
    return field;
}

// Reads the cell's present tag and text afresh and returns the message of a refusal, or an empty
// string when there is nothing to object to. Cells without a tag, without a known field or of an
// untyped column count as accepted. It shows nothing and changes nothing, so it can be used for
// rechecking.
QString Frm_GridDataEdit::CellRefusal(qint32 col, qint32 row)
{
    const QString tag = fpSpdGrid->sheet()->tag(col, row);
    if (tag.isEmpty())
        return QString();
    const std::shared_ptr<TFieldUIProper> prop = GetCellProAt(tag, row, col);
    const std::shared_ptr<TField> field = prop ? CatalogueField(prop->FieldName_) : nullptr;
    if (!field || !cellIsTypedColumn(field->Type_int()))
        return QString();
    const TypedInput::Reading reading = TypedInput::read(*field, fpSpdGrid->sheet()->text(col, row));
    return reading.accepted() ? QString() : reading.message;
}

// The outcome is kept in m_refusedCells, where a point holds the column as x and the row as y. On
// false the value is left untouched and the cell is listed once, however often it is refused; on
// true the cell leaves the list.
bool Frm_GridDataEdit::ReadTypedCell(const TFieldUIProper &prop, QVariant *value, bool tell)
{
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    const QPoint at(prop.Col_, prop.Row_);
    const std::shared_ptr<TField> field = CatalogueField(prop.FieldName_);
    if (field && cellIsTypedColumn(field->Type_int())) {
        const TypedInput::Reading reading = TypedInput::read(*field, sheet.text(prop.Col_, prop.Row_));
        if (!reading.accepted()) {
            // The text stays where it was typed, to be put right; nothing of it is recorded.
            if (!m_refusedCells.contains(at))
                m_refusedCells << at;
            sheet.setNote(prop.Col_, prop.Row_, reading.message);
            if (tell)
                PublicFunction_Bas::ShowMsg(reading.message, kCellRefusalStyle);
            return false;
        }
        *value = reading.value; // Null for an emptied cell
    } else {
        *value = ReadCellValue(prop);
    }
    // The note is cleared only if the cell was on the list, so a note put there for another
    // reason, such as the read-only one, is not wiped by an ordinary read.
    if (m_refusedCells.removeAll(at) > 0)
        sheet.setNote(prop.Col_, prop.Row_, QString());
    return true;
}

// Goes over the listed cells again by their present text, since a cell may have been put right or
// overwritten after its refusal. At most one message is shown, that of the first cell still
// refused.
bool Frm_GridDataEdit::RefusedCellsRemain(bool tell)
{
    QString first;
    for (qsizetype i = 0; i < m_refusedCells.size();) {
        const QPoint at = m_refusedCells.at(i);
        const QString refusal = CellRefusal(at.x(), at.y());
        if (refusal.isEmpty()) {
            // The index stays put after a removal because the next entry moves into its place:
            // with cells A, B, C and A now accepted, B becomes entry 0 and must be looked at next.
            m_refusedCells.removeAt(i);
            continue;
        }
        if (first.isEmpty())
            first = refusal;
        ++i;
    }
    if (tell && !first.isEmpty())
        PublicFunction_Bas::ShowMsg(first, kCellRefusalStyle);
    return !first.isEmpty();
}

// The notes are taken off before the list is emptied, as the list is what tells which cells carry
// them. The typed text itself stays in the cells.
void Frm_GridDataEdit::ForgetRefusedCells()
{
    for (const QPoint &at : std::as_const(m_refusedCells))
        fpSpdGrid->sheet()->setNote(at.x(), at.y(), QString());
    m_refusedCells.clear();
}

// Gives the cell's place in twips, measured from the sheet view; callers add the view's own
// position. For a merged cell the rectangles of its first and last cells are joined, which covers
// the whole range whichever of its cells was asked for.
QRect Frm_GridDataEdit::GetCellRect(qint32 row, qint32 col)
{
    const spread::SheetRange span = fpSpdGrid->sheet()->spanAt(col, row);
    QRect r = fpSpdGrid->cellRect(span.col, span.row);
    if (span.col2 != span.col || span.row2 != span.row)
        r = r.united(fpSpdGrid->cellRect(span.col2, span.row2));
    return QRect(twipsOf(r.x()), twipsOf(r.y()), twipsOf(r.width()), twipsOf(r.height()));
}

// Reads the cells at the positions their properties hold. An empty key takes in all the data sets;
// otherwise the key is compared without regard to case.
bool Frm_GridDataEdit::WriteSheetToDataSets(const QString &dataSetKey)
{
    bool all = true;
    for (const std::shared_ptr<TFieldUIProper> &prop : *m_form->CellDBPros()) {
        if (!dataSetKey.isEmpty() && prop->GetTableKey().compare(dataSetKey, Qt::CaseInsensitive) != 0)
            continue;
        // The call stands before "&& all" on purpose: the other way round, one field that failed
        // would keep the later fields from being written at all.
        all = m_form->SetFieldValueByFieldName(prop->FieldName_, ReadCellValue(*prop)) && all;
    }
    return all;
}

// --- before edit ----------------------------------------------------------------------------------

void Frm_GridDataEdit::fpSpdGrid_BeforeEditMode(int col, int row, bool *cancel)
{
    try {
        PicButSet->hide();
        // Works once: the flag is lowered as it is used, so just the next edit is cancelled and
        // the one after it starts normally.
        if (m_skipNextEdit) {
            m_skipNextEdit = false;
            if (cancel)
                *cancel = true;
            return;
        }
        const spread::SheetModel &sheet = *fpSpdGrid->sheet();
        const QString tag = sheet.tag(col, row);
        if (tag.isEmpty())
            return;
        ImgInfo->hide();
        // Kept for fpSpdGrid_Change, which puts this text back into a read-only cell and otherwise
        // has it recorded as the old value. The key kept next to it serves GetActiveCellPro.
        m_oldCellValue = sheet.text(col, row);
        m_cellProKey = PublicFunction_Bas::GetCellProPart(tag);
        const QRect r = GetCellRect(row, col);
        // GetCellRect measures from the sheet view, while the button is a neighbour of the view,
        // so the view's own offset is added here.
        m_cellTop = r.y() + twipsOf(fpSpdGrid->y());
        m_cellLeft = r.x() + twipsOf(fpSpdGrid->x());
        m_cellWidth = r.width();
        m_cellHeight = r.height();
        if (m_cellWidth >= kCellDropDownMaxWidth || m_cellProKey.isEmpty())
            return;
        // A tag naming no property gets no button; its change is refused later with a notice.
        const std::shared_ptr<TFieldUIProper> prop = cellEditProByKey(*m_form->CellDBPros(), m_cellProKey);
        if (!prop)
            return;
        // Types 0 and -1 share the kind "-1", types -5 and -2 keep their own number, and a
        // property of another type leaves the button hidden, as it was hidden above.
        QString kind;
        if (prop->Type_ == 0 || prop->Type_ == -1)
            kind = QStringLiteral("-1");
        else if (prop->Type_ == -5 || prop->Type_ == -2)
            kind = QString::number(prop->Type_);
        if (kind.isEmpty())
            return;
        ImgInfo->setProperty("Tag", kind);
        // The kept position is in twips and widgets move in pixels. At 96 dpi a pixel is 15 twips,
        // so the gap of 50 is about 3 pixels.
        ImgInfo->move(tw(m_cellLeft + m_cellWidth + 50), tw(m_cellTop + 50));
        ImgInfo->show();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN BeforeEditMode "), 2);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("IN BeforeEditMode "), 2);
    }
}

// --- changes ------------------------------------------------------------------------------------

void Frm_GridDataEdit::fpSpdGrid_Change(int col, int row)
{
    PicButSet->hide();
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    // While the window fills in defaults or refreshes an area, a change is coloured and goes no
    // further. Without this test such writes would be recorded as if the person had typed them.
    if (m_writingCells) {
        sheet.setBackColor(col, row, vb::colorFromVb(kCellWritingColor));
        return;
    }
    if (!sheet.isChanged())
        sheet.setChanged(true);
    const QString tag = sheet.tag(col, row);
    if (tag.isEmpty())
        return;
    const std::shared_ptr<TFieldUIProper> prop = GetCellProAt(tag, row, col);
    if (prop && prop->ISRead_) {
        sheet.setText(col, row, m_oldCellValue.toString());
        QApplication::processEvents();
        sheet.setNote(col, row, kCellReadOnlyNote);
        MessageHandler::current().showNotice(kCellReadOnlyNotice, 1, QString(), false, QString());
        return;
    }
    // A change that cannot be recorded (its section's data set unknown to the form) is told to
    // the person and logged; it never leaves the sheet's notice unhandled.
    try {
        CellValueChanged(prop);
    } catch (const TrappedError &e) {
        // Should an error escape while RecordCellChange has the flag raised, it has to be lowered
        // here; left up, it would make later edits merely change colour and go unrecorded.
        m_writingCells = false;
        PublicFunction_Bas::LogError(e, QStringLiteral("IN fpSpdGrid_Change "), 2, true);
        PublicFunction_Bas::ShowMsg(kCellNotLocated, 48);
    }
}

// Takes an accepted edit through its stages: rights, reading, recording, then the field's command.
// Each of the early returns leaves the change unrecorded, so the order matters: a withheld field
// is emptied before its text is even read.
void Frm_GridDataEdit::CellValueChanged(const std::shared_ptr<TFieldUIProper> &prop)
{
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    if (!prop) {
        PublicFunction_Bas::ShowMsg(kCellNotFound, 0);
        sheet.setBackColor(fpSpdGrid->activeCol(), fpSpdGrid->activeRow(), vb::colorFromVb(kCellRecordedColor));
        return;
    }
    // A field the user's rights hide takes no value, from a person or a script.
    if (m_form->FieldWithheld(prop->FieldName_)) {
        sheet.setText(prop->Col_, prop->Row_, QString());
        return;
    }
    QVariant newValue;
    if (!ReadTypedCell(*prop, &newValue, true))
        return; // refused and told; the typed text stays in the cell
    sheet.setBackColor(prop->Col_, prop->Row_, vb::colorFromVb(kCellRecordedColor));
    const QString tag = sheet.tag(prop->Col_, prop->Row_);
    RecordCellChange(prop->Row_, prop->Col_, newValue, m_oldCellValue, tag);
    // The fill switched automatic calculation off; the first recorded edit switches it on again.
    sheet.setAutoCalc(true);
    // Runs after the recording, so that a command which looks at the change units finds this edit
    // in them. The command and the events handled next may reset the sheet's changed mark, hence
    // the second check below.
    RunAfterChangeCommand(*prop);
    QApplication::processEvents();
    if (!sheet.isChanged())
        sheet.setChanged(true);
}

// Files one value under the record named by the tag's mark: in the area's own change unit when the
// cell lies in an area, otherwise in the form's. An empty part after the mark's last "=" means the
// cell belongs to no record yet. The first value then starts one, tags the sibling cells with its
// mark and fills in the defaults; later edits find the mark and join the same record.
void Frm_GridDataEdit::RecordCellChange(qint32 row, qint32 col, const QVariant &newValue, const QVariant &oldValue,
                                        const QString &tagText)
{
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    const std::shared_ptr<UIGridArea> area = m_form->FindAreaByRowCol(col, row);
    QString mark = PublicFunction_Bas::GetResetBookMarkPart(tagText);
    const QString fieldKey = PublicFunction_Bas::GetFieldFullNamePart(tagText);
    const QString keyValue = PublicFunction_Bas::GetAfterLast(mark, QStringLiteral("="));
    bool recorded = true;

    if (!area) {
        if (!m_formWork)
            NewFormWork();
        // Areas above may have pushed this cell down from its designed place. Row 12 with a shift
        // of 4 is looked up as design row 8. If no design cell is found there, the list of
        // siblings is empty, and the value is still recorded but no cell is tagged or given a
        // default.
        const qint32 shift = m_form->GetBeMoveRowByAreas(row);
        const std::shared_ptr<TFieldUIProper> design = m_form->CellDBPros()->GetFieldProByColRow(col, row - shift);
        const std::shared_ptr<TFieldUIProS> sameSet =
            design ? m_form->CellDBPros()->GetCellsBySelKey(design->GetTableKey()) : std::make_shared<TFieldUIProS>();
        if (keyValue.isEmpty()) {
            // Counting down from 10000 keeps the marks of new records apart: a count of 1 gives
            // "New9999", a count of 2 gives "New9998".
            ++m_newMainRecordCount;
            mark += QStringLiteral("New") + QString::number(10000 - m_newMainRecordCount);
            // Tagging the cells of the same data set is what ties them together: the next edit in
            // one of them no longer has an empty key and is added to this record instead of
            // starting another. Withheld fields get no tag.
            for (const std::shared_ptr<TFieldUIProper> &cell : *sameSet) {
                if (!m_form->FieldWithheld(cell->FieldName_))
                    sheet.setTag(cell->Col_, cell->Row_ + m_form->GetBeMoveRowByAreas(cell->Row_),
                                 cell->BuildRowMarkKey(mark));
            }
            if (!m_formWork->AddWorkZorValue(mark, fieldKey, newValue, 5, 1, oldValue, QString()))
                PublicFunction_Bas::ShowMsg(kCellNotLocated, 48);
            // Raised so that fpSpdGrid_Change doesn't record the defaults a second time; they are
            // added to the change unit explicitly below.
            m_writingCells = true;
            for (const std::shared_ptr<TFieldUIProper> &cell : *sameSet) {
                // Each cell is a step of its own, so a default that fails is passed over and the
                // remaining cells still get theirs. The returns inside act as "next cell".
                cellEditIgnoring([&] {
                    if (cell->DefValue.isEmpty() || m_form->FieldWithheld(cell->FieldName_))
                        return;
                    const QString value = PubLicReadDB_Bas::ReplaceDateUserMacro(cell->DefValue);
                    if (value.isEmpty())
                        return;
                    sheet.setText(cell->Col_, cell->Row_ + m_form->GetBeMoveRowByAreas(cell->Row_), value);
                    m_formWork->AddWorkZorValue(mark, cell->GetFieldKey(), value, 6, 1, QVariant(), QString());
                });
            }
            m_writingCells = false;
            return;
        }
        recorded = m_formWork->AddWorkZorValue(mark, fieldKey, newValue, 6, 1, oldValue, QString());
    } else {
        if (keyValue.isEmpty()) {
            m_form->CheckRaleValue(area->BoundSelKey, this, true);
            mark = area->GetRowMarkInLast();
            const qint32 rows = std::max<qint32>(1, area->GetModeRows());
            // First row of the block that holds the edited row, by whole division. For an area
            // starting at row 10 with 3 rows a block, row 17 gives 10 + (7 / 3) * 3 = 16. The
            // lower limit of 1 above keeps the division from failing on a block size of 0.
            qint32 blockStart = area->StarRow_ + ((row - area->StarRow_) / rows) * rows;
            // Puts the new mark on the block's cells, so that later edits in the block reach the
            // last branch with a key and join this record.
            area->SetCellTagToGrid(*m_form, *fpSpdGrid, blockStart, mark);
            if (!area->AddWorkZorValue(mark, fieldKey, newValue, 5, 1, oldValue, QString()))
                PublicFunction_Bas::ShowMsg(kCellNotLocated, 48);
            m_writingCells = true;
            // A failure in the defaults leaves the record with the value already added, and
            // because the step swallows it, the flag is lowered on the next line in that case too.
            cellEditIgnoring([&] {
                const std::shared_ptr<TFieldUIProS> cells = area->GetMyCellsProInRow(*m_form->CellDBPros(), blockStart);
                cells->SetCellDefToGrid(*fpSpdGrid, *area, mark);
                area->SetAreaDefuleToGrid(*m_form, *fpSpdGrid, this, blockStart, mark, false, false);
            });
            m_writingCells = false;
            return;
        }
        recorded = area->AddWorkZorValue(mark, fieldKey, newValue, 6, 1, oldValue, QString());
    }
    if (!recorded)
        PublicFunction_Bas::ShowMsg(kCellNotLocated, 48);
}

// --- commands -----------------------------------------------------------------------------------

std::shared_ptr<RunVars_Cls> Frm_GridDataEdit::CommandRunVars()
{
    // Uses the variables the window was given, so that commands share them; when the window holds
    // none, or a value of another type, a new set is made. Callers therefore need no null test.
    const std::shared_ptr<RunVars_Cls> vars = GetRunVar().value<std::shared_ptr<RunVars_Cls>>();
    return vars ? vars : std::make_shared<RunVar_cls>()->RunVars();
}

// Finds the form's entry among the positions by its key, then the command below it. A missing link
// ends the call without a word, since many cells simply have no command. The variables must be set
// before the order runs, and this window is passed to it as the one it works on.
void Frm_GridDataEdit::RunCellButtonCommand(const QString &key)
{
    try {
        const std::shared_ptr<Commands_cls> positions = Commands_cls::positions();
        const std::shared_ptr<Command_Cls> entry = positions ? positions->Item(m_form->FatherKey_) : nullptr;
        const std::shared_ptr<Command_Cls> command = entry ? entry->FindByKey(key) : nullptr;
        if (!command)
            return;
        const std::shared_ptr<RunVars_Cls> vars = CommandRunVars();
        const std::shared_ptr<Order_cls> order = command->MOrder();
        if (!order)
            return;
        order->SetVars(vars);
        order->RunTrain(nullptr, this, QString());
    } catch (const TrappedError &) {
        // A failing command ends quietly; its own steps report what they must.
    } catch (const std::exception &) {
    }
}

// Both are needed: the switch on the property and a command key that isn't empty.
void Frm_GridDataEdit::RunAfterChangeCommand(const TFieldUIProper &prop)
{
    if (prop.AfterEventstr_Bol && !prop.AfterEventstr_.isEmpty())
        RunCellButtonCommand(prop.AfterEventstr_);
}

void Frm_GridDataEdit::ShowCellButtonPanel(int col, int row)
{
    cellEditIgnoring([&] {
        const QRect r = GetCellRect(row, col);
        // Here the view's position is already in pixels, so only the cell's part is converted from
        // twips.
        PicButSet->move(fpSpdGrid->x() + tw(r.x() + r.width() + 50), fpSpdGrid->y() + tw(r.y() + 50));
        PicButSet->setProperty("Tag", CellRefText(row, col));
        PicButSet->show();
    });
    qint32 commandRow = row;
    // In an area the key uses the area's first row, so the repeated blocks share one command. With
    // an area starting at row 10, a button at row 14, column 3 asks for the form's key followed by
    // "#ButEventVyr#10#3". Outside areas the button's own row is used.
    cellEditIgnoring([&] {
        if (const std::shared_ptr<UIGridArea> area = m_form->CheakCellInAreas(row, col))
            commandRow = area->StarRow_;
    });
    RunCellButtonCommand(m_form->FatherKey_ + QStringLiteral("#ButEventVyr#") + QString::number(commandRow) +
                         QLatin1Char('#') + QString::number(col));
}

void Frm_GridDataEdit::fpSpdGrid_ButtonClicked(int col, int row)
{
    // A command can let events through, and a click arriving meanwhile must not start a second
    // one; it just points the panel at its cell. The command itself is looked up by the first cell
    // of a merged range.
    if (!m_buttonRunning) {
        m_buttonRunning = true;
        const spread::SheetRange span = fpSpdGrid->sheet()->spanAt(col, row);
        ShowCellButtonPanel(span.col, span.row);
        m_buttonRunning = false;
    }
    // Repeated after the command, which may have hidden the panel or moved it on to another cell.
    PicButSet->setProperty("Tag", CellRefText(row, col));
    PicButSet->show();
}

// --- clicks, edit mode and the frames --------------------------------------------------------------

void Frm_GridDataEdit::fpSpdGrid_Click(int col, int row)
{
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    cellEditIgnoring([&] { Pic_Option->hide(); });
    // Read before a button's command runs, because the command may alter the sheet; the branches
    // below go by the cell as it was clicked.
    const spread::CellType type = sheet.cellType(col, row);
    cellEditIgnoring([&] {
        if (type == spread::CellType::Button) {
            fpSpdGrid_ButtonClicked(col, row);
            PicButSet->setProperty("Tag", CellRefText(row, col));
            PicButSet->show();
        } else {
            PicButSet->hide();
        }
    });
    if (type == spread::CellType::Picture) {
        PictureCell_Click(col, row); // the attachment panel takes over
        return;
    }
    cellEditIgnoring([&] {
        const spread::SheetRange span = sheet.spanAt(col, row);
        if (span.col != col || span.row != row)
            fpSpdGrid->setActiveCell(span.col, span.row);
    });
}

// Settles which of the two frames is up: a cell outside the areas gets its own frame and the bar
// is hidden, while a cell inside one brings up the bar and frame of the whole area.
void Frm_GridDataEdit::fpSpdGrid_EditMode(int col, int row)
{
    if (fpSpdGrid->sheet()->cellType(col, row) == spread::CellType::Button) {
        PicButSet->setProperty("Tag", CellRefText(row, col));
        PicButSet->show();
    } else {
        PicButSet->hide();
    }
    const std::shared_ptr<UIGridArea> area = m_form ? m_form->CheakCellInAreas(row, col) : nullptr;
    if (!area) {
        DrawCellFrame(col, row);
        Pic_SubBut->hide();
    } else {
        ShowAreaBar(*area, col, row);
    }
}

// Works in twips and draws two boxes, the outer one first. The outer lies 8 twips outside the
// inner on each side: an inner box from x 1000 to 1900 has an outer one from 992 to 1908.
void Frm_GridDataEdit::DrawCellFrame(int col, int row)
{
    cellEditIgnoring([&] {
        const QRect r = GetCellRect(row, col);
        const float x = float(r.x() + twipsOf(fpSpdGrid->x()));
        const float y = float(r.y() + twipsOf(fpSpdGrid->y()) + 10);
        const float w = float(r.width() + 20);
        const float h = float(r.height());
        DrawG_Exp->Cls_DG();
        DrawG_Exp->show();
        DrawG_Exp->raise();
        DrawG_Exp->setWriteGraghORNot(false);
        DrawG_Exp->setLineColor(kCellWritingColor);
        DrawG_Exp->setLineWidth(0);
        DrawG_Exp->setLineStype(0);
        DrawG_Exp->setDrawGType(5);
        qint32 penStyle = 1;
        qint32 penWidth = 2;
        bool box = true;
        float ax = x - 8, ay = y - 8, bx = x + w + 8, by = y + h + 8;
        qint32 colour = kCellFrameOuterColor;
        DrawG_Exp->WirteLineByApi(ax, ay, bx, by, penStyle, penWidth, colour, box);
        float cx = x, cy = y, dx = x + w, dy = y + h;
        colour = kCellWritingColor;
        DrawG_Exp->WirteLineByApi(cx, cy, dx, dy, penStyle, penWidth, colour, box);
    });
}

void Frm_GridDataEdit::ShowAreaBar(UIGridArea &area, int col, int row)
{
    // Sheet cells count from 1. A position outside the sheet gives false and leaves the rectangle
    // alone, which lets the tests below be chained as a list of fallbacks.
    const auto cellTwips = [&](int c, int r, QRect *out) {
        if (c < 1 || r < 1 || c > fpSpdGrid->sheet()->maxCols() || r > fpSpdGrid->sheet()->maxRows())
            return false;
        *out = GetCellRect(r, c);
        return true;
    };
    QRect corner;
    // Looks for the corner the bar hangs from: the area's last cell, else its last column in the
    // current row, else the given cell, and finally the view's bottom right corner as a rectangle
    // of no size.
    if (!cellTwips(area.MaxCol(), area.MaxRow(), &corner) && !cellTwips(area.MaxCol(), row, &corner) &&
        !cellTwips(col, row, &corner))
        corner = QRect(twipsOf(fpSpdGrid->width()), twipsOf(fpSpdGrid->height()), 0, 0);
    const int barWidth = twipsOf(Pic_SubBut->width());
    // Lines the bar's right edge up with the corner's. With the view at 0, a corner cell at 6000
    // that is 1200 wide and a bar of 3000, the bar starts at 4200. Its top lies 30 twips below the
    // cell.
    const int barLeft = twipsOf(fpSpdGrid->x()) + corner.x() + corner.width() - barWidth;
    const int barTop = twipsOf(fpSpdGrid->y()) + corner.y() + corner.height() + 30;
    QRect start;
    if (!cellTwips(area.StarCol_, area.StarRow_, &start) && !cellTwips(area.StarCol_, row, &start) &&
        !cellTwips(col, row, &start))
        start = QRect();
    const int startX = start.x() + twipsOf(fpSpdGrid->x());
    const int startY = start.y() + twipsOf(fpSpdGrid->y());

    // A form with this word in its settings gets neither frame nor bar; the return comes before
    // the bar is moved, tagged or shown.
    if (m_form->ElseExp.contains(QLatin1String("NotViewSubOpt"), Qt::CaseInsensitive)) {
        DrawG_Exp->hide();
        return;
    }
    cellEditIgnoring([&] {
        DrawG_Exp->Cls_DG();
        DrawG_Exp->show();
        DrawG_Exp->raise();
        DrawG_Exp->setWriteGraghORNot(false);
        DrawG_Exp->setLineColor(kAreaFrameColor);
        DrawG_Exp->setLineWidth(0);
        DrawG_Exp->setLineStype(0);
        DrawG_Exp->setDrawGType(5);
        DrawG_Exp->setStartX(float(startX));
        DrawG_Exp->setStartY(float(startY));
        DrawG_Exp->setEndX(float(barLeft + barWidth + 50));
        DrawG_Exp->setEndY(float(barTop + 10));
        float ax = DrawG_Exp->StartX(), ay = DrawG_Exp->StartY(), bx = DrawG_Exp->EndX(), by = DrawG_Exp->EndY();
        qint32 penStyle = 1;
        qint32 penWidth = 2;
        qint32 colour = DrawG_Exp->LineColor();
        bool box = true;
        DrawG_Exp->WirteLineByApi(ax, ay, bx, by, penStyle, penWidth, colour, box);
    });
    Pic_SubBut->move(tw(barLeft), tw(barTop));
    // The link back to the area: QvBut_Opt_Click reads this tag to find which area its command is
    // for, so it must be renewed whenever the bar moves to another one.
    Pic_SubBut->setProperty("Tag", area.BoundSelKey);
    // A plain Qt widget doesn't paint its palette's window colour by itself; without this the
    // colour set below would not show.
    Pic_SubBut->setAutoFillBackground(true);
    QPalette palette = Pic_SubBut->palette();
    palette.setColor(QPalette::Window, vb::colorFromVb(kAreaFrameColor));
    Pic_SubBut->setPalette(palette);
    Pic_SubBut->show();
    Pic_SubBut->raise();
}

void Frm_GridDataEdit::fpSpdGrid_MouseUp(int x, int y)
{
    const spread::SheetPos cell = fpSpdGrid->cellAt(QPoint(x, y));
    // Column or row 0 is no data cell, so a release there, or outside the cells, leaves the active
    // cell as it is.
    if (cell.isValid() && cell.col > 0 && cell.row > 0)
        fpSpdGrid->setActiveCell(cell.col, cell.row);
}

// Shows the active cell's raw tag, the text from which the property key, the field and the record
// mark are taken.
void Frm_GridDataEdit::Command1_Click()
{
    MessageHandler::current().showNotice(fpSpdGrid->sheet()->tag(fpSpdGrid->activeCol(), fpSpdGrid->activeRow()), 2,
                                         QString(), false, QString());
}
