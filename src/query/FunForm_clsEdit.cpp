// The function object's work on the rows already read: defaults into the current row, the batch
// save with its change audit, the moves, a copy of the current row, long binary values and the
// relations of the main table.

#include "query/FunForm_cls.h"
#include "query/QueryServices_p.h"

#include "base/ConnectionLoss.h"
#include "base/Globals.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/LargeValues_p.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/ado/dialect/SqlDialect.h"

#include <QDate>

using PublicFunction_Bas::LogError;

using query::hasCurrentRow;

namespace {

// Batch update of every row (the record-set layer's affect value).
constexpr qint32 kSaveAllRows = 4;
// Updatable, may be null, nullable: the columns of a copied row.
constexpr qint32 kCopyColumnAttributes = 100;

const QString kAuditKeyPrefix = QStringLiteral("TableFieldChangeS");
const QString kAuditTableItem = QStringLiteral("MTableName_");
const QString kWatchedColumnItem = QStringLiteral("LockField_");
const QString kTodayMarker = QStringLiteral("SysNow");

// Whether the watched value changed in this row: Null on either side counts as no change, as a
// comparison with Null is never true; numbers compare as numbers, anything else as text.
bool watchedValueChanged(const QVariant &current, const QVariant &original)
{
    if (current.isNull() || original.isNull())
        return false;
    if (vb::IsNumberVariant(current) && vb::IsNumberVariant(original))
        return vb::CDbl(current) != vb::CDbl(original);
    return vb::CStr(current) != vb::CStr(original);
}

// A change-audit setting that cannot be applied: nothing may be saved with half-built audit rows.
TrappedError faultyAuditSetting(const QString &key, const QString &what)
{
    return TrappedError::runtime(5, QStringLiteral("The change-audit setting ") + key + QStringLiteral(" ") + what);
}

// The setting's items in order, each as its value (the part after "=").
QStringList auditItemValues(const DefuleValue_Cls &config)
{
    QStringList values;
    for (const auto &pair : *config.ValuesEt)
        values << pair->EResource();
    return values;
}

// The record at which a save of the set was refused, as the person finds it in the window: its
// 序号 (the ledger's key), else its first shown column; empty when the save stopped at none.
QString refusedRecord(const ado::RecordsetPtr &set, const std::shared_ptr<TTable_Cls> &columns)
{
    const QVariant refused = set->RefusedBookmark();
    if (!refused.isValid() || !columns)
        return QString();
    std::shared_ptr<TField> key;
    std::shared_ptr<TField> first;
    for (const std::shared_ptr<TField> &column : columns->Fields_()) {
        if (set->Fields().indexOf(column->Name_Str()) < 0)
            continue;
        if (!key && column->Type_int() == -6)
            key = column;
        if (!first && !column->NotView)
            first = column;
    }
    const std::shared_ptr<TField> shown = key ? key : first;
    if (!shown)
        return QString();
    const bool atEnd = set->Eof();
    const bool atStart = set->Bof();
    const QVariant kept = atEnd || atStart ? QVariant() : set->Bookmark();
    QString value;
    try {
        set->setBookmark(refused);
        value = vb::CStr(set->Field(shown->Name_Str()).Value());
        if (atStart) {
            set->MoveFirst();
            set->MovePrevious();
        } else if (atEnd) {
            set->MoveLast();
            set->MoveNext();
        } else {
            set->setBookmark(kept);
        }
    } catch (const TrappedError &) {
        // A record the set no longer shows (filtered away) is not named.
        return value;
    }
    const QString caption = shown->cViewName_str().isEmpty() ? shown->Name_Str() : shown->cViewName_str();
    return QStringLiteral("%1为“%2”的记录").arg(caption, value);
}

} // namespace

void FunForm_cls::SetFieldValue(DefuleValue_Cls *pDeflueValue)
{
    if (!SelTable || !hasCurrentRow(DataSet))
        return;
    if (!pDeflueValue) {
        for (const std::shared_ptr<TField> &field : SelTable->Fields_()) {
            try {
                DataSet->Field(field->Name_Str()).setValue(field->Value().FieldValue_str());
            } catch (const TrappedError &) {
                // A column the record set lacks or a value it refuses: the next field goes on.
            }
        }
        return;
    }
    if (!pDeflueValue->ValuesEt)
        return;
    for (const auto &pair : *pDeflueValue->ValuesEt) {
        if (pair->vISObject)
            continue;
        try {
            DataSet->Field(pair->Egoal()).setValue(pair->Value);
        } catch (const TrappedError &) {
        }
    }
}

bool FunForm_cls::ReadChangeConfig()
{
    if (!ChangeConfig) {
        // Kept only once it parsed: a faulty setting fails every save, not just the first.
        auto config = std::make_shared<DefuleValue_Cls>();
        config->ReadByKey(kAuditKeyPrefix + MainTable(), QString(), QString());
        ChangeConfig = config;
    }
    return !ChangeConfig->DefuleStr.isEmpty();
}

ado::RecordsetPtr FunForm_cls::Intendancechangefield()
{
    if (!ReadChangeConfig())
        return nullptr;
    const QString key = ChangeConfig->KeyStr;
    const QString auditTable = ChangeConfig->GetEresByKey(kAuditTableItem).trimmed();
    const QString watched = ChangeConfig->GetEresByKey(kWatchedColumnItem).trimmed();
    const QStringList items = auditItemValues(*ChangeConfig);
    if (auditTable.isEmpty())
        throw faultyAuditSetting(key, QStringLiteral("names no audit table (") + kAuditTableItem + QLatin1Char(')'));
    if (watched.isEmpty())
        throw faultyAuditSetting(key, QStringLiteral("names no watched column (") + kWatchedColumnItem + QLatin1Char(')'));
    if (items.size() % 2 != 0)
        throw faultyAuditSetting(key, QStringLiteral("ends with half a pair: ") + items.constLast());

    if (!DataSet || DataSet->State() != ado::adStateOpen || (DataSet->Bof() && DataSet->Eof()))
        return nullptr;
    // The ledger's columns are checked before any row is looked at.
    const auto requireLedgerColumn = [&](const QString &column) {
        if (DataSet->Fields().indexOf(column) < 0)
            throw faultyAuditSetting(key, QStringLiteral("names no column ") + column + QStringLiteral(" of ") + MainTable());
    };
    requireLedgerColumn(watched);
    for (qsizetype i = 3; i < items.size(); i += 2) {
        if (items.at(i) != kTodayMarker)
            requireLedgerColumn(items.at(i));
    }

    const bool atEnd = DataSet->Eof();
    const bool atStart = DataSet->Bof();
    const QVariant bookmark = atEnd || atStart ? QVariant() : DataSet->Bookmark();
    const auto returnToKeptRow = [&] {
        if (atStart) {
            DataSet->MoveFirst();
            DataSet->MovePrevious();
        } else if (atEnd) {
            DataSet->MoveLast();
            DataSet->MoveNext();
        } else {
            DataSet->setBookmark(bookmark);
        }
    };

    ado::RecordsetPtr audit;
    try {
        DataSet->MoveFirst();
        for (; !DataSet->Eof(); DataSet->MoveNext()) {
            ado::Field watchedField = DataSet->Field(watched);
            if (!watchedValueChanged(watchedField.Value(), watchedField.OriginalValue()))
                continue;
            if (!audit) {
                const ado::ConnectionPtr conn = OpenedProgramConnection();
                if (!conn)
                    throw ado::objectError(ado::ObjectFault::ConnectionInvalid, ado::connectionSource());
                audit = ado::Recordset::create();
                audit->Open(QStringLiteral("Select * from ") + ado::SqlDialect::programName(auditTable)
                                + QStringLiteral(" where 1=2 "),
                            conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
                for (qsizetype i = 2; i < items.size(); i += 2) {
                    if (audit->Fields().indexOf(items.at(i)) < 0)
                        throw faultyAuditSetting(key, QStringLiteral("names no column ") + items.at(i)
                                                          + QStringLiteral(" of ") + auditTable);
                }
            }
            audit->AddNew();
            for (qsizetype i = 2; i < items.size(); i += 2) {
                const QString &source = items.at(i + 1);
                audit->Field(items.at(i))
                    .setValue(source == kTodayMarker ? QVariant(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                                                     : DataSet->Field(source).Value());
            }
            audit->Update();
        }
    } catch (...) {
        returnToKeptRow();
        throw;
    }
    returnToKeptRow();
    return audit && audit->RecordCount() > 0 ? audit : nullptr;
}

bool FunForm_cls::SaveAll()
{
    if (!DataSet || DataSet->State() != ado::adStateOpen || (DataSet->Bof() && DataSet->Eof()))
        return false;
    const ConnectionLoss::Doing saving(ConnectionLoss::Work::Saving);
    QString refused; // the record the save stopped at
    try {
        // Built before the save, while the original values still differ from the current ones.
        const ado::RecordsetPtr audit = Intendancechangefield();
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            return false;
        // The rows and their audit land together. The audit rows go first: a failure of the
        // ledger's own rows then leaves its changes pending in DataSet, to be saved again. A failure
        // is told and logged only once the transaction has been taken back (below): while its
        // message waits on the user, the database must not be held, which on a database file would
        // keep every other workstation from saving.
        ado::TransactionGuard transaction(*conn);
        TrappedError failure;
        if (audit && !gSQLAction->SaveResetInTransaction(audit, kSaveAllRows, failure))
            throw failure;
        if (!gSQLAction->SaveResetInTransaction(DataSet, kSaveAllRows, failure)) {
            refused = refusedRecord(DataSet, SelTable);
            throw failure;
        }
        transaction.commit();
    } catch (const TrappedError &e) {
        // The save is one: every change stays pending; the record that stopped it is named.
        PublicFunction_Bas::LogErrorOfRecord(e, refused, QStringLiteral("in [FunForm_cls:SaveAll]"), 1);
        return false;
    }
    WriteCurrLog(QStringLiteral("保存【") + mvarCaption + QStringLiteral("】修改"), 1);
    return true;
}

ado::RecordsetPtr FunForm_cls::CloneCurrDataset()
{
    if (!hasCurrentRow(DataSet))
        return nullptr;
    const ado::RecordsetPtr copy = ado::Recordset::create();
    const ado::Fields columns = DataSet->Fields();
    for (int i = 0; i < columns.Count(); ++i) {
        const ado::Field column = columns.Item(i);
        copy->Fields().Append(column.Name(), column.Type(), column.DefinedSize(), kCopyColumnAttributes);
    }
    copy->Open();
    copy->AddNew();
    for (int i = 0; i < columns.Count(); ++i)
        copy->Field(i).setValue(columns.Item(i).Value());
    copy->Update();
    return copy;
}

bool FunForm_cls::SetBuffe(const QString &Pname, const QByteArray &pBuffe, bool pClose)
{
    return query::setLargeValue(MainTable(), SelTable, DataSet, Pname, pBuffe, pClose);
}

QByteArray FunForm_cls::GetBuffe(const QString &Pname)
{
    return query::getLargeValue(MainTable(), SelTable, DataSet, Pname);
}

std::shared_ptr<DB_TbaleKey> FunForm_cls::FindRale(const QString &Ptable)
{
    const std::shared_ptr<DB_TbaleKeys> relations = Rales();
    if (!relations)
        return nullptr;
    for (const std::shared_ptr<DB_TbaleKey> &relation : *relations) {
        if (relation->PkTable.compare(Ptable, Qt::CaseInsensitive) == 0
            || relation->FkTable.compare(Ptable, Qt::CaseInsensitive) == 0)
            return relation;
    }
    return nullptr;
}

bool FunForm_cls::ResetSave(bool keepQuiet)
{
    if (!DataSet)
        return false;
    return gSQLAction->SaveReset(DataSet, kSaveAllRows, keepQuiet);
}

bool FunForm_cls::NextRow()
{
    if (!DataSet || DataSet->Eof())
        return false;
    DataSet->MoveNext();
    if (DataSet->Eof()) {
        DataSet->MovePrevious();
        return false;
    }
    return true;
}

bool FunForm_cls::PrvRow()
{
    if (!DataSet || DataSet->Bof())
        return false;
    DataSet->MovePrevious();
    if (DataSet->Bof()) {
        DataSet->MoveNext();
        return false;
    }
    return true;
}

bool FunForm_cls::LastRow()
{
    if (!DataSet)
        return false;
    DataSet->MoveLast();
    return true;
}

bool FunForm_cls::FirstRow()
{
    if (!DataSet)
        return false;
    DataSet->MoveFirst();
    return true;
}

bool FunForm_cls::FindRow(const QString &, const QVariant &)
{
    return false;
}
