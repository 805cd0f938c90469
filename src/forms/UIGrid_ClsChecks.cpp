#include "forms/UIGrid_Cls.h"

// Where the areas of a filled form lie, and the values a save needs before it writes: the empty
// relation and selection-save values, the values added to new and changed rows, the empty
// must-input fields.

#include "base/MessageHandler.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DefuleValue_Cls.h"
#include "forms/UIGridArea.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "query/DBRaleNode.h"
#include "query/DBRaleNodes.h"
#include "query/DB_TableData.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

namespace {

const QString kChecksTypedSource = QStringLiteral("输入.....");
const QString kChecksSystemSource = QStringLiteral("系统.....");
constexpr qint16 kChecksBinaryType = -4;

// The empty values of the pairs as "必需录入【name】" lines, shown as a notice when asked.
QString checksMissingLines(UIGrid_Cls &form, const DefuleValue_Cls &pairs, bool showErr)
{
    QString lines;
    for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt) {
        if (!pair->Value.isEmpty())
            continue;
        QString name = pair->EResource();
        try {
            name = form.GetFieldViewName(name);
        } catch (const TrappedError &) {
            // a source that names no field of the form is listed by its own text
        }
        lines += QStringLiteral("必需录入【") + name + QStringLiteral("】\r\n");
    }
    if (!lines.isEmpty() && showErr)
        MessageHandler::current().showNotice(lines, 0, QString(), false, QString());
    return lines;
}

// Adds every pair as a change to each row unit of the work in the state.
void checksAddPairsToRows(WorkUnit_Cls &work, const DefuleValue_Cls &pairs, qint32 state)
{
    for (const std::shared_ptr<WorkUnit_Cls> &row : *work.SubUnits()) {
        if (row->WorkState != state)
            continue;
        for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt)
            row->AddNewChangeInItem(pair->Egoal(), pair->Value, WorkUnit_Cls::StateChanged, 1, QVariant());
    }
}

} // namespace

std::shared_ptr<UIGridArea> UIGrid_Cls::GetAreaByCell(qint32 row, qint32 col)
{
    for (const std::shared_ptr<UIGridArea> &area : Areas()) {
        if (area->IncludeCell(row, col))
            return area;
    }
    return nullptr;
}

std::shared_ptr<UIGridArea> UIGrid_Cls::CheakCellInAreas(qint32 row, qint32 col)
{
    for (const std::shared_ptr<UIGridArea> &area : Areas()) {
        if (area->StarRow_ <= row && row <= area->MaxRow() && area->StarCol_ <= col && col <= area->MaxCol())
            return area;
    }
    return nullptr;
}

qint32 UIGrid_Cls::GetBeMoveRowByAreas(qint32 row)
{
    qint32 moved = 0;
    for (const std::shared_ptr<UIGridArea> &area : Areas()) {
        if (area->StaticModeRow == 0) // a fixed number of blocks never grows
            moved += area->GetBeMoveRows(row);
    }
    return moved;
}

void UIGrid_Cls::FillValuesFromHost(QObject *hostForm, DefuleValue_Cls &pairs)
{
    for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt) {
        const QString source = pair->EResource();
        try {
            pair->Value = CallByName(hostForm, "GetFieldValue", {source}).toString();
        } catch (const TrappedError &) {
            // the value stays as it was; the next step may still fill it
        }
        pair->vISObject = false;
        if (source.startsWith(kChecksTypedSource) || source.startsWith(kChecksSystemSource))
            continue;
        bool notEmpty = false;
        try {
            notEmpty = GetFieldTypeByFullName(source) == kChecksBinaryType;
        } catch (const TrappedError &) {
            notEmpty = true; // no field of the form: never counts as empty
        }
        if (notEmpty) {
            pair->vISObject = true;
            pair->Value = source;
        }
    }
}

QString UIGrid_Cls::CheckAreaSaveValue(UIGridArea &area, QObject *hostForm, bool showErr)
{
    DefuleValue_Cls pairs = area.GetSelSaveValeObje();
    FillValuesFromHost(hostForm, pairs);
    return checksMissingLines(*this, pairs, showErr);
}

QString UIGrid_Cls::CheckRaleValue(const QString &dataSetKey, QObject *hostForm, bool showErr)
{
    const std::shared_ptr<DBRaleNode> rule = DbRale().Item(dataSetKey);
    if (!rule)
        throw TrappedError::objectNotSet();
    DefuleValue_Cls pairs = rule->GetDefValeObje();
    FillValuesFromHost(hostForm, pairs);
    return checksMissingLines(*this, pairs, showErr);
}

bool UIGrid_Cls::CheckSelSaveValueInNewWork(WorkUnit_Cls &work, UIGridArea &area, QObject *hostForm, bool showErr)
{
    Q_UNUSED(showErr);
    if (area.SaveAction_.isEmpty())
        return true;
    checksAddPairsToRows(work, area.GetSelSaveValueINForm(hostForm), WorkUnit_Cls::StateChanged);
    return true;
}

bool UIGrid_Cls::CheckRaleValueInNewWork(WorkUnit_Cls &work, UIGridArea &area, QObject *hostForm, bool showErr)
{
    Q_UNUSED(showErr);
    const std::shared_ptr<DBRaleNode> rule = DbRale().Item(area.BoundSelKey);
    if (!rule)
        throw TrappedError::objectNotSet();
    if (rule->DBRule().isEmpty())
        return true;
    checksAddPairsToRows(work, rule->GetDefValeINForm(hostForm), WorkUnit_Cls::StateNew);
    return true;
}

bool UIGrid_Cls::IsMasterField(DB_TableData &dataSet, QString &errText)
{
    const std::shared_ptr<TFieldUIProS> cells = CellDBPros();
    if (!cells)
        return true;
    bool allFilled = true;
    const std::shared_ptr<TFieldUIProS> mustCells = cells->GetMustCellsVBySelKey(dataSet.GetSelIndex2());
    for (const std::shared_ptr<TFieldUIProper> &cell : *mustCells) {
        if (!GetFieldValueByFieldName(cell->FieldName_).isEmpty())
            continue;
        allFilled = false;
        const QString line = QStringLiteral("【必填字段】：") + cell->GetFieldViewName();
        errText = errText.isEmpty() ? line : errText + QStringLiteral("\r\n") + line;
    }
    return allFilled;
}
