// The record editors' input checks before a save, the writing of the checked values into the record
// set, and the defaults of new lower-sheet records with the sources they are taken from.

#include "records/editor/SheetRecordEditor.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TypedInput.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "records/NewRecordSettings.h"
#include "records/grid/GridControls.h"

using GridControls::tolerant;

namespace {

// The kinds of a failed input check.
enum CellCheckKind : qint32
{
    kPassed = 0,
    kNotANumber = 1,
    kTooLong = 2,
    kNotADate = 3,
    kMissing = 4,
    kOutOfRange = 5,
};

// Field type codes the checks tell apart.
constexpr qint16 kInteger = 0;
constexpr qint16 kDouble = -1;
constexpr qint16 kText = -2;
constexpr qint16 kBinary = -4;
constexpr qint16 kDate = -5;
constexpr qint16 kAutoNumber = -6;

// A text field takes up to 254 characters.
constexpr int kTextLimit = 255;

} // namespace

// --- checking and writing input ------------------------------------------------------------------------

std::shared_ptr<TField> SheetRecordEditor::inputField(const QString &fieldName) const
{
    if (!m_shownTable)
        throw TrappedError::objectNotSet();
    // The ledger's field as the catalogue holds it now (its caption, type and must-input flag may have
    // changed since the window's columns were read); a column of no ledger is the shown table's own.
    if (const std::shared_ptr<TField> current = catalogueField(fieldName))
        return current;
    return m_shownTable->Fields_().Item(fieldName);
}

bool SheetRecordEditor::WriteInputToTable()
{
    try {
        // Every cell is checked, so every failing cell shows its message after one save.
        bool failed = false;
        for (const BoundCell &cell : std::as_const(m_boundCells)) {
            const std::shared_ptr<TField> field = inputField(cell.fieldName);
            const qint32 kind = checkCell(cell, *field);
            if (kind == kPassed) {
                // A corrected cell no longer shows the message of an earlier check.
                fpSpd_Edit->sheet()->setNote(cell.col, cell.row, QString());
                continue;
            }
            showCellCheckNote(cell, kind);
            failed = true;
        }
        if (failed)
            return false;

        const bool newRecord = isNewRecordState(m_editState);
        const ado::RecordsetPtr records = openingRecord();
        if (newRecord || !m_boundCells.isEmpty()) {
            if (!records)
                throw TrappedError::objectNotSet();
            if (newRecord || (addsFirstRow() && records->RecordCount() == 0))
                records->AddNew();
        }
        try {
            for (const BoundCell &cell : std::as_const(m_boundCells))
                writeCell(records, cell, *inputField(cell.fieldName), newRecord);
        } catch (const TrappedError &) {
            // A value the record cannot take leaves no record filled up to it for a later save.
            if (records)
                tolerant([&] { records->CancelUpdate(); });
            throw;
        }

        // The save stores or removes the attached files by these tags.
        if (m_shownTable) {
            for (const std::shared_ptr<TField> &field : m_shownTable->Fields_()) {
                if (field->Type_int() != kBinary)
                    continue;
                const QString pending = findPendingFile(field->Name_Str());
                field->Tag = pending.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("NULL")
                                                                                              : pending;
            }
        }
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN WriteInputToTable]"), 1);
        return false;
    }
}

qint32 SheetRecordEditor::checkCell(const BoundCell &cell, const TField &field)
{
    QString text = readCellText(cell.row, cell.col);
    if (text.isEmpty())
        return field.cMustInput_bol() ? kMissing : kPassed;
    switch (field.Type_int()) {
    case kDate:
        // Eight digits are a date typed without separators.
        if (text.size() == 8 && vb::IsNumeric(text)) {
            text = text.left(4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
            writeCellText(cell.row, cell.col, text);
        }
        // Dates and numbers are read as every entry window reads them, so the value checked is the
        // value stored.
        return TypedInput::read(field, text).accepted() ? kPassed : kNotADate;
    case kInteger:
    case kDouble: {
        const TypedInput::Reading reading = TypedInput::read(field, text);
        if (reading.outcome == TypedInput::Outcome::OutOfRange)
            return kOutOfRange;
        return reading.accepted() ? kPassed : kNotANumber;
    }
    case kText:
        return text.size() >= kTextLimit ? kTooLong : kPassed;
    default:
        return kPassed;
    }
}

void SheetRecordEditor::writeCell(const ado::RecordsetPtr &records, const BoundCell &cell, const TField &field,
                                  bool newRecord)
{
    const QString text = readCellText(cell.row, cell.col);
    const qint16 type = field.Type_int();
    // A date or a number goes in as the value it was checked as, not as text for the record set to read
    // by rules of its own.
    const auto typedValue = [&]() -> QVariant {
        if (type == kDate || type == kInteger || type == kDouble) {
            const TypedInput::Reading reading = TypedInput::read(field, text);
            if (reading.outcome == TypedInput::Outcome::Value)
                return reading.value;
        }
        return text;
    };
    ado::Field column = records->Field(cell.fieldName);
    if (newRecord) {
        // An empty cell leaves the record set's default.
        if (!text.isEmpty())
            column.setValue(typedValue());
        return;
    }
    if (type == kAutoNumber || fieldText(records, cell.fieldName) == text)
        return;
    if (!text.isEmpty())
        column.setValue(typedValue());
    else if (type == kDate || type == kInteger || type == kDouble)
        column.setValue(QVariant());
    else
        column.setValue(QString());
}

void SheetRecordEditor::showCellCheckNote(const BoundCell &cell, qint32 kind)
{
    QString ending;
    switch (kind) {
    case kNotANumber:
        ending = QStringLiteral("]必须输入数字格式:[0-9],如 1234");
        break;
    case kTooLong:
        ending = QStringLiteral("]输入的文字超过预计长度[255],请减少文字再尝试[保存]");
        break;
    case kNotADate:
        ending = QStringLiteral("]输入的应该为日期格式,如[2006-08-08]");
        break;
    case kMissing:
        ending = QStringLiteral("]输入不能为空,必须输入字符。");
        break;
    case kOutOfRange:
        break;
    default:
        return;
    }
    QString caption = cell.fieldName;
    try {
        caption = inputField(cell.fieldName)->cViewName_str();
    } catch (const TrappedError &) {
    }
    const QString note = kind == kOutOfRange
                             ? TypedInput::outOfRangeMessage(caption, readCellText(cell.row, cell.col).trimmed())
                             : QStringLiteral("栏目[") + caption + ending;
    fpSpd_Edit->sheet()->setNote(cell.col, cell.row, note);
}

bool SheetRecordEditor::tellRefusedInput()
{
    // A note shows only under the pointer: the person is told at once why nothing was saved.
    QStringList notes;
    const spread::SheetModel &sheet = *fpSpd_Edit->sheet();
    for (const BoundCell &cell : std::as_const(m_boundCells)) {
        const QString note = sheet.note(cell.col, cell.row);
        if (!note.isEmpty())
            notes << note;
    }
    if (notes.isEmpty())
        return false;
    MessageHandler::current().showTip(notes.join(QLatin1Char('\n')), 0, QString());
    return true;
}

void SheetRecordEditor::InitCellCOlor()
{
    for (const BoundCell &cell : std::as_const(m_boundCells))
        fpSpd_Edit->sheet()->setBackColor(cell.col, cell.row, QColor(QRgb(0xFFFFFF)));
    // The savers call this after a successful save: what the cells show is now the record's.
    keepInputAsShown();
}

// --- defaults of new records ------------------------------------------------------------------------------

QStringList SheetRecordEditor::newRecordDefaultsKey() const
{
    return {m_funConfig ? m_funConfig->KeyStr : QString(), m_funConfig ? m_funConfig->MainTable() : QString(),
            m_dataTable ? m_dataTable->MainTable() : QString()};
}

void SheetRecordEditor::InitSubDefule()
{
    NewRecordSettings::Read(m_newRecordDefaults, newRecordDefaultsKey());
}

void SheetRecordEditor::GetDefuleValue()
{
    if (!m_newRecordDefaults)
        return;
    // A source naming no field of the main table stays a text pair: it may name a cell of the sheet.
    if (NewRecordSettings::Evaluate(m_newRecordDefaults.get(), m_funConfig ? m_funConfig->SelTable : nullptr,
                                    [this](const QString &source) { return resolveValueSource(source); },
                                    NewRecordSettings::UnknownSource::TextPair))
        m_subFilesPending = true;
}

QString SheetRecordEditor::resolveValueSource(const QString &source)
{
    try {
        // A field on the record sheet gives what the user sees there, saved or not.
        for (const BoundCell &cell : std::as_const(m_boundCells))
            if (cell.fieldName.compare(source, Qt::CaseInsensitive) == 0)
                return readCellText(cell.row, cell.col);
        const ado::RecordsetPtr records = m_funConfig ? m_funConfig->DataSet : nullptr;
        return NewRecordSettings::SourceValue(source, [&records](const QString &field) {
            return onRow(records) ? fieldText(records, field) : QString();
        });
    } catch (const TrappedError &) {
        return QString();
    } catch (const std::exception &) {
        return QString();
    }
}
