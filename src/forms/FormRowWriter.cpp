/*
 * Takes a snapshot of the pending units and writes them one by one through the data set's record
 * set, inside one transaction. Each unit's values go into the row first, the must-input check then
 * decides between writing and cancelling that row, and a written unit moves to the saved work
 * before the host is told. The list of moves kept along the way is what lets the error path
 * restore both collections and the node keys. The connection is released last, after any reread.
 */
#include "forms/FormRowWriter.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/ReportRecordsets.h"
#include "db/SQLAction_Cls.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "db/SaveNotices.h"
#include "platform/ado/TransactionGuard.h"
#include "query/DB_TableData.h"
#include "script/WorkUnitFiles.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <vector>

namespace {

// One finished move, with the NodeKey the unit had before it, so that a rollback can put the key
// back.
struct RowWriterMoved
{
    std::shared_ptr<WorkUnit_Cls> unit;
    QString nodeKey;
};

// The lines of the main record's empty must-input fields; false when any is empty.
bool rowWriterMainFilled(const FormRowWrite &write, const QString &rowMark, bool inserting)
{
    const std::shared_ptr<TFieldUIProS> cells = write.form->CellDBPros();
    // A form without cell definitions has no must-input fields to miss.
    if (!cells)
        return true;
    bool filled = true;
    const std::shared_ptr<TFieldUIProS> mustCells = cells->GetMustCellsVBySelKey(write.dataSet->GetSelIndex2());
    for (const std::shared_ptr<TFieldUIProper> &cell : *mustCells) {
        // The loop goes on past an empty field, so the user gets one line for each missing value
        // at once.
        if (!write.form->GetFieldValueByFieldName(cell->FieldName_).isEmpty())
            continue;
        filled = false;
        const QString name = write.form->GetFieldViewName(cell->FieldName_);
        *write.errText += inserting ? QStringLiteral("必须录入【") + name + QStringLiteral("】\r\n")
                                    : QStringLiteral("必须录入【") + name + QStringLiteral("】在【") + rowMark
                                          + QStringLiteral("】行上。\r\n");
    }
    return filled;
}

bool rowWriterFilled(const FormRowWrite &write, const QString &rowMark, bool inserting)
{
    switch (write.check) {
    case FormRowWrite::MainRecordCheck:
        return rowWriterMainFilled(write, rowMark, inserting);
    case FormRowWrite::AreaRowCheck: {
        // The check is judged by whether the text grew, so whatever IsMasterField appends counts
        // as a missing value; lines from earlier rows do not, because the size is taken first.
        const qint32 before = write.errText->size();
        write.form->IsMasterField(*write.dataSet, *write.errText);
        return write.errText->size() == before;
    }
    case FormRowWrite::NoCheck:
        break;
    }
    return true;
}

// The current record alone, in a record set of its own: the host still sees a deleted row.
ado::RecordsetPtr rowWriterOneRowCopy(const ado::RecordsetPtr &rows)
{
    const ado::RecordsetPtr copy = PublicFunction_Bas::CopyRecordsetShape(rows);
    copy->AddNew();
    const ado::Fields columns = rows->Fields();
    for (int i = 0; i < columns.Count(); ++i)
        copy->Field(i).setValue(columns.Item(i).Value());
    copy->Update();
    return copy;
}

// Runs while the transaction is still open, so an error raised by the host undoes the rows as
// well.
void rowWriterTellHost(const FormRowWrite &write, const ado::RecordsetPtr &rows, qint32 state,
                       const std::shared_ptr<WorkUnit_Cls> &unit)
{
    if (write.notifyHost)
        CallByName(write.host, "UpdateRow",
                   {QVariant::fromValue(rows), state, QVariant::fromValue(unit), write.areaKey});
}

} // namespace

bool WriteFormRows(const FormRowWrite &write)
{
    // Without a data set the record set stays null, and the throw inside the try sends that case
    // down the same logged error path.
    const ado::RecordsetPtr rows = write.dataSet ? write.dataSet->DataSource : nullptr;
    // The units pending now, each visited once while written ones move out.
    std::vector<std::shared_ptr<WorkUnit_Cls>> pending;
    for (const std::shared_ptr<WorkUnit_Cls> &unit : *write.units)
        pending.push_back(unit);
    std::vector<RowWriterMoved> moved;
    // The move is noted before the collections change, so one that breaks off halfway can still be
    // undone.
    const auto moveToSaved = [&](const std::shared_ptr<WorkUnit_Cls> &unit) {
        moved.push_back({unit, unit->NodeKey});
        write.units->Remove(unit->IndexKey);
        write.savedWork->SubUnits()->AddItem(unit);
    };
    bool written = true;
    try {
        if (!rows)
            throw TrappedError::objectNotSet();
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn || !gSQLAction->OpenReset(rows))
            throw TrappedError::objectNotSet();
        // Leaving the block by an exception before commit() rolls back what was written.
        ado::TransactionGuard transaction(*conn);
        const QString mainTable = write.dataSet->MainTable();
        for (const std::shared_ptr<WorkUnit_Cls> &unit : pending) {
            bool binaryFound = false;
            switch (unit->WorkState) {
            case WorkUnit_Cls::StateNew:
                rows->AddNew();
                PublicFunction_Bas::ApplyWorkNodeValues(rows, *unit, binaryFound, QString());
                // Checked before UpdateBatch, so an incomplete row never reaches the database. The
                // break leaves the switch only: the unit stays pending and the loop goes on to the
                // next one.
                if (!rowWriterFilled(write, unit->IndexKey, true)) {
                    rows->CancelBatch(ado::adAffectCurrent);
                    break;
                }
                rows->UpdateBatch(ado::adAffectCurrent);
                // Files are stored under the record's key value, which is read after the new row
                // has been written; the second UpdateBatch then saves what storing them changed in
                // the row.
                if (binaryFound) {
                    PublicFunction_Bas::StoreWorkNodeFiles(rows, *unit, mainTable, write.dataSet->GetKeyValue());
                    rows->UpdateBatch(ado::adAffectCurrent);
                }
                moveToSaved(unit);
                // Follows moveToSaved, which has to record the old NodeKey, and precedes the host
                // call, which should see the new one.
                unit->NodeKey = write.dataSet->GetKeyValueSQL();
                rowWriterTellHost(write, rows, WorkUnit_Cls::StateNew, unit);
                break;
            case WorkUnit_Cls::StateChanged: {
                // IndexKey is both the unit's key in the collection and the filter that makes its
                // row current. The filter is cleared before the next unit, or that unit would see
                // only this row.
                rows->setFilter(unit->IndexKey);
                PublicFunction_Bas::ApplyWorkNodeValues(rows, *unit, binaryFound,
                                                        mainTable + QStringLiteral("{1}")
                                                            + write.dataSet->GetKeyValue());
                const bool filled = rowWriterFilled(write, unit->IndexKey, false);
                if (filled) {
                    rows->UpdateBatch(ado::adAffectCurrent);
                    moveToSaved(unit);
                    // Told while the filter still holds the changed row as the current one.
                    rowWriterTellHost(write, rows, WorkUnit_Cls::StateChanged, unit);
                } else {
                    rows->CancelBatch(ado::adAffectCurrent);
                }
                rows->setFilter(QString());
                break;
            }
            case WorkUnit_Cls::StateDelete: {
                rows->setFilter(unit->IndexKey);
                // Copied before Delete, since the values cannot be read from the row afterwards;
                // no copy is made when nobody is told.
                const ado::RecordsetPtr copy = write.notifyHost ? rowWriterOneRowCopy(rows) : nullptr;
                rows->Delete(ado::adAffectCurrent);
                rows->UpdateBatch(ado::adAffectCurrent);
                rows->setFilter(QString());
                moveToSaved(unit);
                rowWriterTellHost(write, copy, WorkUnit_Cls::StateDelete, unit);
                break;
            }
            default:
                break;
            }
        }
        // Cancelled rows do not hold this back: if the second of three units lacks a value, the
        // first and third are committed and the answer is still true.
        transaction.commit();
        if (!moved.empty())
            SaveNotices::recordsSaved(mainTable);
    } catch (const TrappedError &e) {
        // The transaction is rolled back: the units and the record set go back to what the
        // database holds.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            // A move that failed between the two collections never reached the saved work, hence
            // the test before removing.
            if (write.savedWork->SubUnits()->HasWorkBykey(it->unit->IndexKey))
                write.savedWork->SubUnits()->Remove(it->unit->IndexKey);
            it->unit->NodeKey = it->nodeKey;
        }
        // Emptied from the last position down to 1, so removals do not shift the positions still
        // to come. Refilling from the snapshot restores the original order, which adding back only
        // the moved units would not.
        for (qint32 position = write.units->Count(); position >= 1; --position)
            write.units->Remove(position);
        for (const std::shared_ptr<WorkUnit_Cls> &unit : pending)
            write.units->AddItem(unit);
        if (rows) {
            // A failure while rereading is swallowed here so that it cannot replace the first
            // error or skip its logging.
            try {
                rows->setFilter(QString());
                rows->CancelBatch(ado::adAffectAll);
                rows->Requery();
            } catch (const TrappedError &) {
                // the logged error below is the one that counts
            }
        }
        PublicFunction_Bas::LogError(e, write.errorPosition, write.errorType);
        written = false;
    }
    // Comes after the error path because Requery still needs the connection.
    if (rows)
        rows->setActiveConnection(nullptr);
    return written;
}
