// What follows an entered value (the change mark and the field's input-event command), the values
// that reach the record sheet from the prompt list and from scripts, and the prompt button.

#include "records/editor/SheetRecordEditor.h"

#include "base/Globals.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/FieldInput.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "records/Frm_UCInputList.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>

#include <exception>

namespace {

constexpr qint64 kChangedBackground = 0xD0FFFF;

// The prompt kind of a field type; empty for a type that has no prompt list.
QString promptKind(qint16 type)
{
    switch (type) {
    case -2:
        return QStringLiteral("String");
    case -5:
        return QStringLiteral("Date");
    case -1:
    case 0:
        return QStringLiteral("Number");
    default:
        return QString();
    }
}

} // namespace

// --- the change mark and the input-event command ---------------------------------------------------------

void SheetRecordEditor::markCellChanged()
{
    markCellChangedAt(fpSpd_Edit->activeRow(), fpSpd_Edit->activeCol());
}

void SheetRecordEditor::markCellChangedAt(qint32 row, qint32 col)
{
    fpSpd_Edit->sheet()->setBackColor(col, row, vb::colorFromVb(kChangedBackground));
    runInputEventCommand(boundFieldAt(row, col));
}

std::shared_ptr<TField> SheetRecordEditor::catalogueField(const QString &fieldName) const
{
    if (!m_shownTable || fieldName.isEmpty() || !m_shownTable->Fields_().Exists(fieldName))
        return nullptr;
    if (!gDBBase || !gDBBase->UserTable)
        return nullptr;
    const std::shared_ptr<TTable_Cls> owner =
        gDBBase->UserTable->Item(m_shownTable->Fields_().Item(fieldName)->FatherTable);
    if (!owner || !owner->Fields_().Exists(fieldName))
        return nullptr;
    return owner->Fields_().Item(fieldName);
}

std::shared_ptr<Command_Cls> SheetRecordEditor::inputEventEntry(const QString &posKey, const QString &name)
{
    const std::shared_ptr<Commands_cls> positions = Commands_cls::positions();
    positions->HasFrmKey(posKey, name, true);
    // Entries lie under "O" + their key; naming that key in full also finds a key that begins with "O".
    return positions->Item(QLatin1Char('O') + posKey);
}

void SheetRecordEditor::findInputEventCommands()
{
    const InputEventHost host = inputEventHost();
    m_inputEventCommands = inputEventEntry(host.posKey, host.caption + QStringLiteral("--事件"));
}

void SheetRecordEditor::rebuildRunVars()
{
    const InputEventHost host = inputEventHost();
    m_runVars = RunVar_cls::NewHostRoot(host.records, host.windowKey, host.caption, host.table);
}

void SheetRecordEditor::runInputEventCommand(const QString &fieldName)
{
    try {
        const std::shared_ptr<TField> field = catalogueField(fieldName);
        if (!field || !field->FieldInputt().CanRUpdata())
            return;
        // A command that sets a field whose command set this one comes back here: it is not run again
        // while it runs, which ends the cycle.
        const QString running = fieldName.toUpper();
        if (m_runningInputFields.contains(running))
            return;
        const QString posKey = inputEventHost().posKey;
        if (!m_inputEventCommands)
            m_inputEventCommands = inputEventEntry(posKey, QStringLiteral("录入事件"));
        const std::shared_ptr<Command_Cls> command = m_inputEventCommands->FindByKey(posKey + fieldName);
        if (!command)
            return;
        rebuildRunVars();
        const std::shared_ptr<Order_cls> script = command->MOrder();
        if (!script)
            return;
        m_runningInputFields.insert(running);
        const auto done = qScopeGuard([this, running] { m_runningInputFields.remove(running); });
        script->SetVars(m_runVars->RunVars());
        script->RunTrain(nullptr, this, QString());
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// --- values from outside ----------------------------------------------------------------------------------

const BoundCell *SheetRecordEditor::findBoundCell(const QString &fieldName, Qt::CaseSensitivity sensitivity) const
{
    for (const BoundCell &cell : m_boundCells)
        if (cell.fieldName.compare(fieldName, sensitivity) == 0)
            return &cell;
    return nullptr;
}

bool SheetRecordEditor::BackFocus(const QVariant &value)
{
    try {
        if (const BoundCell *cell = findBoundCell(EditFiedName, Qt::CaseSensitive)) {
            const BoundCell target = *cell;
            fpSpd_Edit->sheet()->setText(target.col, target.row, vb::CStr(value));
            markCellChangedAt(target.row, target.col);
        }
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
    ShowEditIng = false;
    return false;
}

bool SheetRecordEditor::SetFieldsValue(const QString &fieldName, const QVariant &value)
{
    const BoundCell *cell = findBoundCell(fieldName, Qt::CaseInsensitive);
    if (!cell)
        return false;
    const BoundCell target = *cell;
    const QString text = vb::CStr(value);
    if (readCellText(target.row, target.col) == text)
        return false;
    writeCellText(target.row, target.col, text);
    markCellChangedAt(target.row, target.col);
    return true;
}

// --- the prompt button ------------------------------------------------------------------------------------

void SheetRecordEditor::showPromptButton()
{
    if (!m_shownTable || !m_shownTable->Fields_().Exists(EditFiedName))
        return;
    const QString kind = promptKind(m_shownTable->Fields_().Item(EditFiedName)->Type_int());
    if (kind.isEmpty())
        return;
    ImgInfo->move(tw(editCellLeft + editCellWidth + 50), tw(editCellTop + 50));
    ImgInfo->setProperty("Tag", kind);
    ImgInfo->show();
}

void SheetRecordEditor::promptButtonClicked()
{
    listOpenedByButton = true;
    try {
        const std::shared_ptr<TField> field = catalogueField(EditFiedName);
        if (!field)
            return;
        QObject *host = promptListHost();
        if (!host)
            return;
        const QString kind = ImgInfo->property("Tag").toString();
        const bool choiceList = kind == QStringLiteral("Number") || kind == QStringLiteral("String");
        ado::RecordsetPtr choices;
        if (choiceList) {
            // Text still being typed is in the cell's editor: it goes into the cell first and filters.
            commitOpenEdit();
            // The typed text narrows the choices only as an escaped literal of the field's prompt query.
            const QString filter = fpSpd_Edit->sheet()->text(fpSpd_Edit->activeCol(), fpSpd_Edit->activeRow());
            choices = field->GetPromptData(filter.trimmed());
        }
        const qint16 mode = choiceList ? Frm_UCInputList::GridMode : Frm_UCInputList::CalendarMode;
        const QVariant shown =
            CallByName(host, "ShowInputList",
                       {QVariant::fromValue<QObject *>(this), editCellLeft, promptListTop(), editCellHeight, mode,
                        QVariant::fromValue(choices), QVariant::fromValue(field)});
        if (!shown.toBool())
            fpSpd_Edit->setFocus();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

bool SheetRecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (filterSheetKeys(watched, event))
        return true;
    // A click: the button released over the picture.
    if (watched == ImgInfo && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && ImgInfo->rect().contains(mouse->position().toPoint()))
            promptButtonClicked();
    }
    return QDialog::eventFilter(watched, event);
}
