/*
 * Gathers the unsaved changes of an area in row units found by their row mark under WorkZor(), and
 * passes them to the shared row writer on saving. A field change creates its row unit on first
 * use, so callers need not announce the row beforehand. A new block takes its mark from
 * GetRowMarkInLast, which looks through the same units for a free one. The save pairs are
 * separate: they are parsed from SaveAction_ and filled from the host form.
 */
#include "forms/UIGridArea.h"

// The change collector of an area: the row units of its records and their field changes.

#include "core/CallByName.h"
#include "db/DefuleValue_Cls.h"
#include "forms/FormRowWriter.h"
#include "query/DBRESets_Cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

bool UIGridArea::AddWorkZorRow(const QString &rowMark, qint32 state)
{
    const std::shared_ptr<WorkUnits_Cls> units = WorkZor()->SubUnits();
    if (!units->HasWorkBykey(rowMark)) {
        WorkZor()->AddNewItemRow(GetKey(), rowMark, state, WorkUnit_Cls::TypeRow);
        return true;
    }
    // The last state reported wins, apart from the case below. That unit stays in the list with
    // StateNone, so its mark remains taken.
    const std::shared_ptr<WorkUnit_Cls> unit = units->Item(rowMark);
    // A block inserted and deleted again before any save leaves nothing to write.
    if (state == WorkUnit_Cls::StateDelete && unit->WorkState == WorkUnit_Cls::StateNew)
        unit->WorkState = WorkUnit_Cls::StateNone;
    else
        unit->WorkState = state;
    return true;
}

bool UIGridArea::AddWorkZorValue(const QString &rowMark, const QString &fieldKey, const QVariant &newValue,
                                 qint32 state, qint32 valueType, const QVariant &oldValue, const QString &runBackStr)
{
    Q_UNUSED(runBackStr);
    const std::shared_ptr<WorkUnits_Cls> units = WorkZor()->SubUnits();
    if (!units->HasWorkBykey(rowMark)) {
        // The mark alone decides: "New3" opens a new record, in upper or lower case, while a mark
        // without these letters stands for a stored one.
        const bool isNew = rowMark.toUpper().contains(QStringLiteral("NEW"));
        AddWorkZorRow(rowMark, isNew ? WorkUnit_Cls::StateNew : WorkUnit_Cls::StateChanged);
        // AddWorkZorRow returns true in any case, so the list itself is asked whether the unit
        // exists.
        if (!units->HasWorkBykey(rowMark))
            return false;
    }
    units->Item(rowMark)->AddNewChangeInItem(fieldKey, newValue, state, static_cast<qint16>(valueType), oldValue);
    return true;
}

// The mark is not reserved: until a unit is added under it, a second call returns the same one.
// With three blocks and "New3" pending, the result is "New4".
QString UIGridArea::GetRowMarkInLast()
{
    const std::shared_ptr<WorkUnits_Cls> units = WorkZor()->SubUnits();
    // After a block was deleted the count of blocks can name a mark still pending: two new records
    // would then merge into one unit.
    for (qint32 number = GetRowTimes();; ++number) {
        const QString mark = QStringLiteral("New") + QString::number(number);
        if (!units->HasWorkBykey(mark))
            return mark;
    }
}

// Gives the rows the area has grown beyond one block, for a position below its start. StarRow_ 5,
// MaxRow() 13 and three rows per block give 13 - 5 + 1 - 3 = 6. A position at or above the start
// does not move.
qint32 UIGridArea::GetBeMoveRows(qint32 oldRow)
{
    if (StarRow_ >= oldRow)
        return 0;
    return MaxRow() - StarRow_ + 1 - GetModeRows();
}

// Parses SaveAction_ afresh on each call, so values filled into the result do not alter the stored
// text.
DefuleValue_Cls UIGridArea::GetSelSaveValeObje() const
{
    DefuleValue_Cls pairs;
    pairs.InitByStr(SaveAction_);
    return pairs;
}

DefuleValue_Cls UIGridArea::GetSelSaveValueINForm(QObject *hostForm) const
{
    DefuleValue_Cls pairs = GetSelSaveValeObje();
    // A TrappedError raised here goes on to the caller, unlike in FillNewDefValuesFromHost, so no
    // half-filled list is returned.
    for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt)
        pair->Value = CallByName(hostForm, "GetFieldValue", {pair->EResource()}).toString();
    return pairs;
}

void UIGridArea::ClearEachWork()
{
    const std::shared_ptr<WorkUnits_Cls> units = WorkZor()->SubUnits();
    // Positions count from 1, and going backwards keeps the remaining ones valid after each
    // removal.
    for (qint32 position = units->Count(); position >= 1; --position)
        units->Remove(position);
}

namespace {

// The area writers share the row writer; only the units and the host's part differ.
bool areaWorkWrite(UIGridArea &area, WorkUnits_Cls &units, DBRESets_Cls &dataSets, QObject *hostForm,
                   WorkUnit_Cls &savedWork, bool notifyHost)
{
    // The request holds bare pointers to the caller's objects and is used only within this call.
    FormRowWrite write;
    write.dataSet = dataSets.DBTables_().Item(area.BoundSelKey).get();
    write.units = &units;
    write.savedWork = &savedWork;
    write.host = hostForm;
    write.notifyHost = notifyHost;
    write.areaKey = area.GetKey();
    write.errorPosition = QStringLiteral("区域数据保存失败！");
    write.errorType = 2;
    return WriteFormRows(write);
}

} // namespace

bool UIGridArea::SaveDB(DBRESets_Cls &dataSets, QObject *hostForm, WorkUnit_Cls &savedWork, bool notifyHost)
{
    return areaWorkWrite(*this, *WorkZor()->SubUnits(), dataSets, hostForm, savedWork, notifyHost);
}

// Writes the units below the given work and leaves the area's own collector out of it; the host is
// not notified.
bool UIGridArea::SaveDBByWork(WorkUnit_Cls &work, DBRESets_Cls &dataSets, QObject *hostForm, WorkUnit_Cls &savedWork)
{
    return areaWorkWrite(*this, *work.SubUnits(), dataSets, hostForm, savedWork, false);
}
