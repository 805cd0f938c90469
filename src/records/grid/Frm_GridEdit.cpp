// Editing on the record window's grid: the edit view's cell steps (read-only columns, computed
// fields, column commands, the drop-down list below a cell).

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/FieldInput.h"
#include "ledger/TypedInput.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "records/Uc_InputList.h"
#include "rights/CUser_cls.h"
#include "script/Command_Cls.h"
#include "script/Operation_Cls.h"
#include "script/Order_cls.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowRegistry.h"

#include <QScopeGuard>

namespace {

// CalcFieldFormula answers with this text when a formula yields no value; fpSpd_Grid_EditMode
// compares against it and then leaves the field as it is.
const QString kErrTag = QStringLiteral("[ErrTag]");

// List modes of the input list.
constexpr qint16 kValueList = 1;
constexpr qint16 kCalendar = 2;

constexpr int kEditTwipsPerPixel = 15;

// Scales position and size alike, 15 twips to a pixel: a cell 80 by 20 pixels becomes 1200 by 300.
// ActiveCellRect is kept in this unit, so widget offsets must be scaled before they are added to
// it.
QRect toTwips(const QRect &pixels)
{
    return QRect(pixels.x() * kEditTwipsPerPixel, pixels.y() * kEditTwipsPerPixel, pixels.width() * kEditTwipsPerPixel,
                 pixels.height() * kEditTwipsPerPixel);
}

// One operand of a formula with its field reference resolved: "[name]" is the field, "[name]rest"
// the field followed by literal text. A "[" without "]" is an error.
struct Operand
{
    QString field; // empty: a literal
    QString rest;
};

// "[Qty]" gives the field Qty with no rest, "[Qty]kg" gives Qty and "kg", and "12" gives an empty
// field, meaning a literal. "[]" also gives an empty field, so the caller has to look at the
// bracket as well to tell the two apart.
Operand parseOperand(const QString &element)
{
    if (!element.startsWith(QLatin1Char('[')))
        return {};
    QString name = element;
    QString rest;
    if (!element.endsWith(QLatin1Char(']'))) {
        const qsizetype close = element.indexOf(QLatin1Char(']'));
        if (close < 0)
            throw TrappedError::runtime(5, QStringLiteral("A field reference without \"]\": ") + element);
        // The opening bracket is still in the name here; the removal below takes it off for both
        // forms.
        name = element.left(close);
        rest = element.mid(close + 1);
    }
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return {name, rest};
}

} // namespace

// To be run once per window: each further call would connect the handlers again, and one change
// would then be handled twice.
void Frm_Grid::setupEditing()
{
    connect(fpSpd_Grid, &spread::SheetView::cellChanged, this, &Frm_Grid::fpSpd_Grid_Change);
    connect(fpSpd_Grid, &spread::SheetView::editModeChanged, this,
            [this](int col, int row, bool entered, bool) { fpSpd_Grid_EditMode(col, row, entered); });
    // Tab and the arrow keys reach a cell without a click: its value before any change is taken
    // here so that a refused change goes back to it.
    connect(fpSpd_Grid, &spread::SheetView::leaveCell, this, [this](int, int, int col, int row, bool *) {
        m_cellBeforeChange = {col, row, fpSpd_Grid->sheet()->value(col, row)};
    });
    // What is typed into a column is read for the column's type; what it cannot hold is refused
    // with a word, and the typed text stays in the cell's editor to be put right.
    fpSpd_Grid->setEntryCheck([this](int col, int, const QString &text) { return EntryRefusal(col, text); });
    connect(fpSpd_Grid, &spread::SheetView::entryRefused, this,
            [](int, int, const QString &, const QString &reason) {
                PublicFunction_Bas::ShowMsg(reason, 48); // exclamation
            });
}

// An empty answer accepts the text. Columns that are bound to no field, or to one the selected
// table doesn't know, are accepted unread; for the others the message of TypedInput::read is the
// reason shown to the user.
QString Frm_Grid::EntryRefusal(int col, const QString &text)
{
    const std::shared_ptr<TTable_Cls> selTable = FormConfig()->SelTable;
    const QString name = GetColumnFieldName(col);
    if (!selTable || name.isEmpty() || !selTable->Fields_().Exists(name))
        return QString();
    return TypedInput::read(*selTable->Fields_().Item(name), text).message;
}

// Runs on a click in the edit view. The rectangle stored here is what ShowCellDropDown later
// places its list by, and the value stored here is what undoReadOnlyChange goes back to.
void Frm_Grid::editViewClick(int col, int row)
{
    ActiveCellRect = GetCellRect(col, row);
    PlaceInputSettingBox(col);
    fpSpd_Grid->setActiveCell(col, row);
    ActiveCellOldValue = fpSpd_Grid->sheet()->value(col, row);
    m_cellBeforeChange = {col, row, ActiveCellOldValue};
}

// For a merged cell the rectangle is that of the whole block, joined from its first and last cell,
// so that a list opened below it clears the block whichever of its cells was asked for. The result
// is in twips.
QRect Frm_Grid::GetCellRect(int col, int row) const
{
    QRect rect = fpSpd_Grid->cellRect(col, row);
    const spread::SheetRange block = fpSpd_Grid->sheet()->spanAt(col, row);
    if (block.colCount() > 1 || block.rowCount() > 1)
        rect = fpSpd_Grid->cellRect(block.col, block.row) | fpSpd_Grid->cellRect(block.lastCol(), block.lastRow());
    return toTwips(rect);
}

// Finds the field by the header text in row 0, whereas GetColumnFieldName takes the data field the
// column is bound to. Changing a header text therefore changes what this finds. Null without a
// main ledger.
std::shared_ptr<TField> Frm_Grid::GetColumnField(int col)
{
    const std::shared_ptr<TTable_Cls> ledger = mainLedger();
    if (!ledger)
        return nullptr;
    return ledger->GetFieldByView(fpSpd_Grid->sheet()->text(col, 0));
}

QString Frm_Grid::GetColumnFieldName(int col) const
{
    return fpSpd_Grid->sheet()->colDataField(col);
}

// Builds the settings of a column that has none. Name_ joins the main table and the field and
// serves as the key in DefaultCellPros; FieldName_ names the table the field itself belongs to,
// which may be another one. SelDBToInput_ is on, so ShowCellDropDown lets such a column open its
// list.
std::shared_ptr<TFieldUIProper> Frm_Grid::NewColumnInputPro(const TField &field)
{
    auto pro = std::make_shared<TFieldUIProper>();
    pro->Key_ = QStringLiteral("0");
    pro->Col_ = -1;
    pro->Row_ = -1;
    pro->FatherKey = FormConfig()->KeyStr;
    pro->Name_ = FormConfig()->MainTable() + QLatin1Char('.') + field.Name_Str();
    pro->SelDBToInput_ = true;
    pro->FieldName_ = field.FatherTable + QLatin1Char('.') + field.Name_Str();
    return pro;
}

// Settings found by GetFieldPro win over the defaults made earlier. The lookup key must be put
// together just as NewColumnInputPro builds Name_, or the stored default is not found. Null when
// there is neither; nothing is created here.
std::shared_ptr<TFieldUIProper> Frm_Grid::columnCellPro(const TField &field)
{
    if (std::shared_ptr<TFieldUIProper> pro = GetFieldPro(field.Name_Str()))
        return pro;
    return DefaultCellPros.value(FormConfig()->MainTable() + QLatin1Char('.') + field.Name_Str());
}

std::shared_ptr<TFieldUIProper> Frm_Grid::columnCellProOrDefault(const TField &field)
{
    std::shared_ptr<TFieldUIProper> pro = columnCellPro(field);
    if (!pro) {
        pro = NewColumnInputPro(field);
        // Stored so that the next lookup of this column gets the same object.
        DefaultCellPros.insert(pro->Name_, pro);
    }
    return pro;
}

// Handles a changed cell in the edit view. The read-only test comes first, so a refused change is
// undone without running the column's command. Columns without settings have no command and simply
// keep the new value.
void Frm_Grid::fpSpd_Grid_Change(int col, int row)
{
    if (FormConfig()->ViewMode != FunForm_cls::ViewModeEdit)
        return;
    try {
        const std::shared_ptr<TField> field = GetColumnField(col);
        if (!field)
            return;
        CurrentCellPro = columnCellPro(*field);
        if (CurrentCellPro && CurrentCellPro->ISRead_) {
            undoReadOnlyChange(col, row);
            return;
        }
        // RunCellEventCommand keeps its errors to itself, so the steps below run even when the
        // command failed.
        if (CurrentCellPro)
            RunCellEventCommand(CurrentCellPro->FatherKey + CurrentCellPro->GetNameByPos() + QLatin1Char('A'));
        fpSpd_Grid->setActiveCell(col, row);
        // Read after the command, which may have altered the cell: this value is now the one a
        // later refused change goes back to.
        ActiveCellOldValue = fpSpd_Grid->sheet()->value(col, row);
        m_cellBeforeChange = {col, row, ActiveCellOldValue};
    } catch (const TrappedError &) {
        FormulaRunning = false;
    } catch (const std::exception &) {
        FormulaRunning = false;
    }
}

// Puts the old value back in two places, the bound record and the sheet, then leaves a note on the
// cell and tells the user. Restoring the sheet alone would leave the typed value in the record.
void Frm_Grid::undoReadOnlyChange(int col, int row)
{
    // The value the cell held before this change; ActiveCellOldValue may belong to another cell.
    const bool known = m_cellBeforeChange.col == col && m_cellBeforeChange.row == row;
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    QVariant before = known ? m_cellBeforeChange.value : QVariant();
    const QString dataField = GetColumnFieldName(col);
    const ado::RecordsetPtr data = fpSpd_Grid->dataSource();
    if (data && !dataField.isEmpty()) {
        // The grid has written the typed value into the row's record: put the old one back.
        ado::Field field = data->Field(dataField);
        // With no remembered value for this very cell, the field's own value from before the
        // pending edit is used. An unbound cell has no such source and is emptied.
        if (!known)
            before = field.OriginalValue();
        try {
            // An empty cell stands for a null field.
            const bool empty = !before.isValid() || (before.typeId() == QMetaType::QString && before.toString().isEmpty());
            field.setValue(empty ? QVariant() : before);
            data->Update();
        } catch (const TrappedError &) {
            // Drops the pending edit when the record refuses the old value, so it doesn't linger
            // in the set; the sheet is still put back below.
            data->CancelUpdate();
        }
    }
    sheet->setValue(col, row, before);
    fpSpd_Grid->setActiveCell(col, row);
    sheet->setNote(col, row, QStringLiteral("不允许更该内容,该属性设置为只读。"));
    ShowRefusedNotice();
}

// On entering a cell whose field has a formula, computes the value, stores it in the record and
// shows it. Leaving the cell does nothing, and errors end the step quietly with the user's edit
// going on.
void Frm_Grid::fpSpd_Grid_EditMode(int col, int row, bool entered)
{
    if (!entered || FormConfig()->ViewMode != FunForm_cls::ViewModeEdit)
        return;
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    // Taken before any of the early returns below, so columns without a formula also have a value
    // to go back to.
    m_cellBeforeChange = {col, row, sheet->value(col, row)};
    try {
        const QString name = GetColumnFieldName(col);
        if (name.isEmpty())
            return;
        const std::shared_ptr<TTable_Cls> selTable = FormConfig()->SelTable;
        if (!selTable || !selTable->Fields_().Exists(name) || !gDBBase || !gDBBase->UserTable)
            return;
        const std::shared_ptr<TField> field = selTable->Fields_().Item(name);
        // The formula is read from the field's definition in its own table, found through
        // FatherTable, not from the field of the selected table.
        const std::shared_ptr<TTable_Cls> ownTable = gDBBase->UserTable->Item(field->FatherTable);
        if (!ownTable || !ownTable->Fields_().Exists(field->Name_Str()))
            return;
        const std::shared_ptr<TField> definition = ownTable->Fields_().Item(field->Name_Str());
        const FieldInput &input = definition->FieldInputt();
        if (!input.CanAccount())
            return;
        const QString value = CalcFieldFormula(input);
        // Must precede ShowCurrData, which looks for the record of the active row.
        fpSpd_Grid->setActiveCell(col, row);
        if (value == kErrTag || value == sheet->text(col, row))
            return;
        // Moves the data set to this row's record. Without it the value would be written to
        // whichever record happened to be current.
        if (!ShowCurrData())
            return;
        const ado::RecordsetPtr data = FormConfig()->DataSet;
        // For Type_int -5 the result goes through a date, so 5 March 2024 is stored as 2024-03-05.
        // An empty result skips the conversion, and one that is no date ends in the outer catch
        // with nothing written.
        const QVariant stored = !value.isEmpty() && definition->Type_int() == -5
                                    ? QVariant(vb::Format(vb::CDate(value), QStringLiteral("YYYY-MM-DD")))
                                    : QVariant(value);
        try {
            data->Field(name).setValue(stored);
            data->Update();
        } catch (const TrappedError &) {
            // The field refuses the value (text in a number field): it keeps the one it has.
            data->CancelUpdate();
            return;
        }
        // Shows the value read back from the field, not the computed text, so that cell and record
        // agree.
        ShowCellValue(col, row, data->Field(name).Value());
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// Splits the formula into operands at even places and signs at odd ones, replaces field references
// by their values, then works strictly from left to right: "10-2-3" gives 8, then 5. An unknown
// field or an error gives kErrTag.
QString Frm_Grid::CalcFieldFormula(const FieldInput &input)
{
    FormulaRunning = true;
    const auto done = qScopeGuard([this] { FormulaRunning = false; });
    try {
        QStringList elements = PublicFunction_Bas::SplitByOperators(input.Accountstr());
        // A formula without an operator computes nothing: the field keeps its value.
        if (elements.size() <= 1)
            return kErrTag;
        const std::shared_ptr<TTable_Cls> selTable = FormConfig()->SelTable;
        for (QString &element : elements) {
            element = element.trimmed();
            const Operand operand = parseOperand(element);
            // "[]" must not pass for a literal: it goes on to the field check below.
            if (operand.field.isEmpty() && !element.startsWith(QLatin1Char('[')))
                continue;
            if (!selTable || !selTable->HasFields(operand.field))
                return kErrTag;
            element = GetFieldValue(operand.field) + operand.rest;
        }
        const Operation_Cls &operation = Operation_Cls::instance();
        QString value = elements.constFirst();
        // Steps over sign and operand in pairs: five elements give i = 1 and 3. A sign at the end
        // with no operand after it is not applied.
        for (qsizetype i = 1; i + 1 < elements.size(); i += 2) {
            const QString &sign = elements.at(i);
            const QString &next = elements.at(i + 1);
            // The kind of arithmetic is chosen anew at each step from the value so far, so a step
            // may change it for the next one. Number is tested before date, and text is what
            // remains.
            if (vb::IsNumeric(value))
                value = operation.AnumberRun(value, sign, next);
            else if (vb::IsDate(value))
                value = operation.AdateRun(value, sign, next);
            else
                value = operation.ATxtRun(value, sign, next);
        }
        return value;
    } catch (const TrappedError &) {
        return kErrTag;
    } catch (const std::exception &) {
        return kErrTag;
    }
}

// Runs the command stored under the key, from PositionEntry if it is there, otherwise read afresh.
// FormulaRunning is on only while the order runs, and the guard turns it off on errors too. A
// command without an order does nothing.
void Frm_Grid::RunCellEventCommand(const QString &key)
{
    const auto done = qScopeGuard([this] { FormulaRunning = false; });
    try {
        std::shared_ptr<Command_Cls> command = PositionEntry ? PositionEntry->FindByKey(key) : nullptr;
        if (!command) {
            command = std::make_shared<Command_Cls>();
            command->ReadCmdByKEystr(key);
        }
        const std::shared_ptr<Order_cls> order = command->MOrder();
        if (!order)
            return;
        const std::shared_ptr<RunVars_Cls> vars = GetRunVar();
        FormulaRunning = true;
        order->SetVars(vars);
        order->RunTrain(vars, this, QString());
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// Opens the list or calendar below the active cell. A column without settings gets the default
// ones, which allow it; settings with SelDBToInput_ off lead to a notice instead.
void Frm_Grid::ShowCellDropDown(int col)
{
    try {
        const std::shared_ptr<TField> field = GetColumnField(col);
        if (!field)
            return;
        CurrentCellPro = columnCellProOrDefault(*field);
        if (!CurrentCellPro->SelDBToInput_) {
            MessageHandler::current().showNotice(QStringLiteral("不允许下拉操作,该操作被限制！"), 1, QString(), false,
                                                 QString());
            return;
        }
        // Picks the list: 0, -1 and -2 mean a value list, other numbers the calendar, which gets
        // no data. An unset Tag reads as 0 and so means a value list.
        const int kind = ImgInfo->property("Tag").toInt();
        qint16 mode = kCalendar;
        ado::RecordsetPtr data;
        if (kind == 0 || kind == -1 || kind == -2) {
            mode = kValueList;
            const int row = fpSpd_Grid->activeRow();
            fpSpd_Grid->setActiveCell(fpSpd_Grid->activeCol(), row);
            // The typed text narrows the list only through the function object's escaped condition.
            const QString filter = CurrentCellPro->OnlySelect_
                                       ? QString()
                                       : fpSpd_Grid->sheet()->text(fpSpd_Grid->activeCol(), row).trimmed();
            data = FormConfig()->GetPromptDataByCellPro(*CurrentCellPro, filter);
        }
        // Adds up twips: widget offsets are scaled by 15, the cell's rectangle already is. With
        // the grid at 10 pixels, the cell at 1200 twips, QvCt1 at 0 and pic_Slider at 200 pixels,
        // x is 150 + 1200 + 0 + 3000 + 100 = 4450.
        const int x = fpSpd_Grid->x() * kEditTwipsPerPixel + ActiveCellRect.left() + QvCt1->x() * kEditTwipsPerPixel
                      + pic_Slider->x() * kEditTwipsPerPixel + 100;
        const int y = fpSpd_Grid->y() * kEditTwipsPerPixel + ActiveCellRect.top() + QvCt1->y() * kEditTwipsPerPixel;
        OpenInputList(this, x, y, ActiveCellRect.height(), mode, data);
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// x, y and offset are in twips; offset is the cell's height, which puts the list under the cell
// and not over it. The list is created once and reused; if creation fails, the next call tries
// again. The answer is true either way.
bool Frm_Grid::OpenInputList(QWidget *host, int x, int y, int offset, qint16 mode, const ado::RecordsetPtr &data)
{
    setUpdatesEnabled(true);
    if (!InputList) {
        InputList = WindowRegistry::Create(QStringLiteral("Uc_InputList"), this);
        if (InputList)
            InputList->setObjectName(QStringLiteral("InputList"));
    }
    auto *list = qobject_cast<Uc_InputList *>(InputList);
    if (!list)
        return true;
    list->move(tw(x), tw(y + offset));
    PublicAPI_Bas::gMouseHook = PublicAPI_Bas::SetMouseHook(&Frm_UCInputList::InputListMouseCheck);
    // The mouse hook lasts only as long as SetMode runs and is taken off even if SetMode throws.
    const auto unhook = qScopeGuard([] { PublicAPI_Bas::RemoveMouseHook(); });
    list->SetMode(mode, data, host, gCurrUser && gCurrUser->IsSupMan());
    return true;
}
