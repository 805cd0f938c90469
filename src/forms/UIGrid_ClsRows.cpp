/*
 * Writes form records to the database in two stages. SaveToDBByWork and SaveAreaRows fill a
 * FormRowWrite with the target data set, the row units and the error details and hand it to
 * WriteFormRows; SaveDB is the area save with the units taken from the area itself.
 * WriteArearDBByRaleFieldInWork then works from the savedWork of such a save and sets the linking
 * values in the loaded rows of the related sets, all in one transaction.
 */
#include "forms/UIGrid_Cls.h"

// Saving a designed form's records: the main record's row units, an area's rows, and the linking
// values a saved main record passes on to its related data sets.

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "db/SaveNotices.h"
#include "db/SQLAction_Cls.h"
#include "forms/FormRowWriter.h"
#include "forms/UIGridArea.h"
#include "platform/ado/TransactionGuard.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNode.h"
#include "query/DBRaleNodes.h"
#include "query/DB_TableData.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <vector>

bool UIGrid_Cls::SaveToDBByWork(WorkUnits_Cls &units, WorkUnit_Cls &savedWork, QString &errText)
{
    FormRowWrite write;
    try {
        write.dataSet = GetMainDBTable().get();
    } catch (const TrappedError &e) {
        // A failed lookup of the main data set is only logged; errText keeps what the caller
        // passed in.
        PublicFunction_Bas::LogError(e, QStringLiteral("in SaveToDBByWork"), 1);
        return false;
    }
    write.units = &units;
    write.savedWork = &savedWork;
    write.form = this;
    write.errText = &errText;
    write.check = FormRowWrite::MainRecordCheck;
    write.errorPosition = QStringLiteral("in SaveToDBByWork");
    write.errorType = 1;
    return WriteFormRows(write);
}

bool UIGrid_Cls::SaveDB(DBRESets_Cls &dataSets, QObject *hostForm, WorkUnit_Cls &savedWork, UIGridArea &area,
                        QString &errText, bool notifyHost)
{
    return SaveAreaRows(*area.WorkZor()->SubUnits(), dataSets, hostForm, savedWork, area, errText, notifyHost);
}

bool UIGrid_Cls::SaveAreaRows(WorkUnits_Cls &units, DBRESets_Cls &dataSets, QObject *hostForm,
                              WorkUnit_Cls &savedWork, UIGridArea &area, QString &errText, bool notifyHost)
{
    FormRowWrite write;
    write.dataSet = dataSets.DBTables_().Item(area.BoundSelKey).get();
    write.units = &units;
    write.savedWork = &savedWork;
    write.form = this;
    write.errText = &errText;
    write.check = FormRowWrite::AreaRowCheck;
    write.host = hostForm;
    write.notifyHost = notifyHost;
    write.areaKey = area.GetKey();
    write.errorPosition = QStringLiteral("区域数据保存失败！");
    write.errorType = 2;
    return WriteFormRows(write);
}

bool UIGrid_Cls::WriteArearDBByRaleFieldInWork(QObject *hostForm, WorkUnit_Cls &savedWork)
{
    // No saved row units means there is no main record to pass values on from, which counts as
    // success.
    if (savedWork.SubUnits()->Count() == 0)
        return true;
    std::vector<ado::RecordsetPtr> touched;
    QStringList touchedTables;
    try {
        const std::shared_ptr<WorkUnit_Cls> mainUnit = savedWork.SubUnits()->Item(1);
        const std::shared_ptr<DBRESets_Cls> sets = DBSets();
        if (!sets)
            throw TrappedError::objectNotSet();
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            throw TrappedError::objectNotSet();
        ado::TransactionGuard transaction(*conn);
        DBRaleNodes &rules = DbRale();
        // Positions count from 1 and the first rule belongs to the main data set, which
        // SetMainRale moves to the front, so the related sets start at 2.
        for (qint32 position = 2; position <= rules.Count(); ++position) {
            const DefuleValue_Cls pairs = rules.Item(position)->GetDefValeINForm(hostForm);
            for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt) {
                // A pair applies only when the saved main unit carries its source item; other
                // pairs leave their target rows alone.
                if (!mainUnit->HasItemKey(pair->EResource()))
                    continue;
                const std::shared_ptr<DB_TableData> set =
                    sets->DBTables_().Item(PublicFunction_Bas::GetTablePart(pair->Egoal()));
                const ado::RecordsetPtr rows = set->DataSource;
                // MoveFirst on an empty ADO recordset raises an error, so a set without rows is
                // passed over.
                if (!rows || rows->RecordCount() == 0)
                    continue;
                // Noted before the first value is changed, so that a failure halfway through the
                // rows still gets this set restored below.
                touched.push_back(rows);
                touchedTables << set->MainTable();
                const QString field = PublicFunction_Bas::GetFieldPart(pair->Egoal());
                for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
                    rows->Field(field).setValue(pair->Value);
                // A refused save is turned into an exception, so it leaves through the same
                // rollback as any other error and undoes the sets already written.
                if (!gSQLAction->SaveReset(rows, 4))
                    throw TrappedError::invalidCall();
                rows->MoveFirst();
            }
        }
        transaction.commit();
        // Notices go out only after the commit, so none announces rows that were rolled back, and
        // a table written through several pairs is announced once.
        touchedTables.removeDuplicates();
        for (const QString &table : std::as_const(touchedTables))
            SaveNotices::recordsSaved(table);
        return true;
    } catch (const TrappedError &e) {
        // Rolled back: the loaded records read again match the database.
        for (const ado::RecordsetPtr &rows : touched) {
            // Each set has its own try, so one that cannot be read again does not keep the rest
            // from being restored.
            try {
                // Pending edits are dropped first; the recordset is then attached to a connection
                // just for the Requery and detached again.
                rows->CancelBatch(ado::adAffectAll);
                rows->setActiveConnection(OpenedProgramConnection());
                rows->Requery();
                rows->setActiveConnection(nullptr);
            } catch (const TrappedError &) {
                // the logged error below is the one that counts
            }
        }
        PublicFunction_Bas::LogError(e, QStringLiteral("in WriteArearDBByRaleFieldInWork"), 1);
        return false;
    }
}
