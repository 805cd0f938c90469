// The table object's rows: reading records into Rows_ and saving one row back through the key
// field (insert, update or delete).

#include "ledger/TTable_Cls.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/BlobStore.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/dialect/SqlDialect.h"

#include <QList>
#include <utility>

namespace {

using SavedValues = QList<std::pair<QString, QVariant>>;

// A record's value as a cell holds it: text, a null as empty.
QString cellText(const QVariant &value)
{
    return vb::CStr(PublicFunction_Bas::NzValue(value));
}

QString cellText(const ado::RecordsetPtr &record, const QString &column)
{
    return cellText(record->Field(column).Value());
}

// A name in the program's SQL, quoted, so that any name stays one name.
QString sqlName(const QString &name)
{
    return ado::SqlDialect::programName(name);
}

// How a save writes a changed cell: typed by its field (SaveRowToDB1) or as its text (SaveRowToDB).
enum class CellForm { Typed, Text };

// An emptied date cell is no date at all: it is written as null, never as a made-up day.
QVariant storedValue(const TFieldValue &cell, qint16 type, CellForm form)
{
    const QString text = cell.FieldValue_str();
    if (type == -5 && text.isEmpty())
        return QVariant();
    return form == CellForm::Typed ? PublicFunction_Bas::ConvertTextToTyped(text, type) : QVariant(text);
}

void reportNoKeyField(const char *method)
{
    PublicFunction_Bas::LogError(TrappedError(),
                                 QStringLiteral("in [TTable_Cls:") + QLatin1String(method)
                                     + QStringLiteral("] Not Field Key Field Name."),
                                 2);
}

// A step after the database has taken the save: SaveRowToDB1 goes on when it fails.
template <typename F>
void passOver(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    }
}

// One row's save to one table, as SaveRowToDB1 and SaveRowToDB share it.
class RowSave
{
public:
    RowSave(tRow &row, const TField &key, const TFields &fields, const QString &table, CellForm form)
        : m_row(row), m_key(key), m_table(table), m_form(form)
    {
        for (const std::shared_ptr<TField> &field : fields) {
            if (field->FatherTable == table) // fields of related tables in the list stay out
                m_fields.append(field);
        }
    }

    QString keyText() const { return m_row.Item(m_key.Name_Str())->FieldValue_str(); }

    // Deletes the row's record; false when the statement failed (it has been logged).
    bool deleteRecord() const
    {
        if (!gSQLAction)
            throw TrappedError::objectNotSet();
        return gSQLAction->SQLNotBak(QStringLiteral("delete from ") + sqlName(m_table) + QStringLiteral(" Where ")
                                         + keyCondition(),
                                     true);
    }

    // Inserts (row state 5) or updates (6) the record with the row's changed cells. Throws when
    // the open, a column or the save fails; nothing is written then and the row is unchanged.
    ado::RecordsetPtr writeRecord() const
    {
        const ado::ConnectionPtr conn = ledger::catalogue::connection();
        const ado::RecordsetPtr record = ado::Recordset::create();
        const QString from = QStringLiteral("Select * From ") + sqlName(m_table);
        if (m_row.State == 5) {
            record->Open(from + QStringLiteral(" Where 1=2"), conn, ado::adOpenDynamic, ado::adLockPessimistic);
            record->AddNew();
        } else {
            record->Open(from + QStringLiteral(" Where ") + keyCondition(), conn, ado::adOpenDynamic,
                         ado::adLockPessimistic);
        }
        for (const std::shared_ptr<TField> &field : m_fields) {
            const std::shared_ptr<TFieldValue> cell = m_row.Item(field->Name_Str());
            if (cell->FieldState_() == 6)
                record->Field(field->Name_Str()).setValue(storedValue(*cell, field->Type_int(), m_form));
        }
        record->Update();
        return record;
    }

    // Marks the row saved after its record was written: the row and its changed cells go to 1,
    // autonumber cells take the database's number. Answers the values the view's record takes.
    SavedValues takeSaved(const ado::RecordsetPtr &written) const
    {
        m_row.State = 1;
        SavedValues shown;
        for (const std::shared_ptr<TField> &field : m_fields) {
            const QString name = field->Name_Str();
            const std::shared_ptr<TFieldValue> cell = m_row.Item(name);
            const bool autonumber = field->Type_int() == -6;
            if (autonumber)
                cell->setFieldValue_str(cellText(written, name));
            if (cell->FieldState_() == 6)
                cell->setFieldState_(1);
            else if (!autonumber)
                continue;
            shown.append({name, written->Field(name).Value()});
        }
        return shown;
    }

private:
    QString keyCondition() const
    {
        if (!gDBEdit)
            throw TrappedError::objectNotSet();
        return sqlName(m_key.Name_Str()) + QLatin1Char('=') + gDBEdit->toSQLstrByType(keyText(), m_key.Type_int());
    }

    tRow &m_row;
    const TField &m_key;
    QList<std::shared_ptr<TField>> m_fields; // the fields the table owns
    QString m_table;
    CellForm m_form;
};

void openConnection()
{
    if (!gDBBase)
        throw TrappedError::objectNotSet();
    gDBBase->OpenConnection(QString());
}

void closeConnectionIf(bool close)
{
    if (close && gDBBase)
        gDBBase->CloseConnection();
}

// The closing that ends a save: the save itself is over, whatever the closing meets.
void closeQuietlyIf(bool close)
{
    passOver([close] { closeConnectionIf(close); });
}

} // namespace

std::shared_ptr<tRow> TTable_Cls::GetRow_ByRecoredSet(const ado::RecordsetPtr &pCurrRow)
{
    const std::shared_ptr<TField> key = TKeyField();
    if (!key)
        return nullptr;
    if (std::shared_ptr<tRow> row = m_rows->FindRowByFieldValue(key->Name_Str(), cellText(pCurrRow, key->Name_Str())))
        return row;
    AddRow_ByRecoredSet(pCurrRow);
    return m_rows->Item(m_rows->Count());
}

bool TTable_Cls::AddRow_ByRecoredSet(const ado::RecordsetPtr &pCurrRow)
{
    auto row = std::make_shared<tRow>();
    for (const std::shared_ptr<TField> &field : *m_fields)
        row->Add(cellText(pCurrRow, field->Name_Str()), 2, field->Name_Str());
    m_rows->Add(std::move(row), QString());
    return true;
}

bool TTable_Cls::AddRow_ByRow(const std::shared_ptr<tRow> &pRow)
{
    if (!pRow)
        return false;
    m_rows->Add(pRow, QString());
    return true;
}

bool TTable_Cls::InitNewRow(const ado::RecordsetPtr &pActionReset)
{
    const std::shared_ptr<tRow> row = m_rows->Add();
    for (const std::shared_ptr<TField> &field : *m_fields)
        row->Add(QString(), 2, field->Name_Str());
    if (pActionReset)
        pActionReset->AddNew();
    return true;
}

bool TTable_Cls::GetRowValueByReset(qint32 pRowIndex, const ado::RecordsetPtr &pReset)
{
    if (m_rows->Count() < pRowIndex)
        return false;
    const std::shared_ptr<tRow> row = m_rows->Item(pRowIndex);
    bool changed = false;
    for (const std::shared_ptr<TField> &field : *m_fields) {
        const QString text = cellText(pReset, field->Name_Str());
        const std::shared_ptr<TFieldValue> cell = row->Item(field->Name_Str());
        if (cell->FieldValue_str() != text) {
            cell->setFieldValue_str(text);
            cell->setFieldState_(6);
            changed = true;
        }
    }
    if (changed && row->State != 5)
        row->State = 6;
    return true;
}

bool TTable_Cls::SaveRowToDB1(tRow &pRow, const QString &Ptable, bool pCloseDb, const ado::RecordsetPtr &pViewData)
{
    const std::shared_ptr<TField> key = TKeyField();
    if (!key) {
        reportNoKeyField("SaveRowToDB1");
        return false;
    }
    bool result = false;
    try {
        openConnection();
        const RowSave save(pRow, *key, *m_fields, Ptable, CellForm::Typed);
        if (pRow.State == 7) {
            result = save.deleteRecord();
            if (result && pViewData)
                passOver([&] { pViewData->DeleteSaved(); });
        } else if (pRow.State == 5 || pRow.State == 6) {
            const SavedValues shown = save.takeSaved(save.writeRecord());
            if (pViewData)
                passOver([&] { pViewData->setSavedValues(shown); });
            result = true;
        }
    } catch (const TrappedError &e) {
        // The open, a column or the save failed: nothing was written, and the row, its cells and
        // the view keep saying so. The error stays the last one, for the caller to tell why.
        gLastError.Number = e.Number;
        gLastError.HelpContext = e.HelpContext;
        gLastError.Description = e.Description;
        gLastError.Source = e.Source;
        result = false;
    }
    closeQuietlyIf(pCloseDb);
    return result;
}

bool TTable_Cls::SaveRowToDB(qint32 pIndex, const QString &Ptable, bool pCloseDb, const ado::RecordsetPtr &pViewData,
                             bool ByResetValue)
{
    if (m_rows->Count() < pIndex)
        return false;
    bool result = false;
    bool closing = false;
    try {
        if (ByResetValue)
            GetRowValueByReset(pIndex, pViewData);
        const std::shared_ptr<TField> key = TKeyField();
        if (!key) {
            reportNoKeyField("SaveRowToDB");
            return false;
        }
        tRow &row = *m_rows->Item(pIndex);
        openConnection();
        const RowSave save(row, *key, *m_fields, Ptable, CellForm::Text);
        if (row.State == 7) {
            if (save.deleteRecord()) {
                if (!pViewData)
                    throw TrappedError::objectNotSet();
                pViewData->DeleteSaved();
                for (const std::shared_ptr<TField> &field : *m_fields) {
                    if (field->Type_int() != -4)
                        continue;
                    // The key under which the column's long values were stored.
                    const QString storeKey = TableName_str + field->Name_Str() + save.keyText();
                    if (!DELObjectValue(storeKey, false))
                        MessageHandler::current().showTip(QStringLiteral("可能未清除，缓存文件。"), 2, QString());
                }
                result = true;
            }
        } else if (row.State == 5 || row.State == 6) {
            const SavedValues shown = save.takeSaved(save.writeRecord());
            if (pViewData)
                pViewData->setSavedValues(shown);
            result = true;
        }
        // A failing close is reported, but the save stands.
        closing = true;
        closeConnectionIf(pCloseDb);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral("In [TTable_Cls:SaveRowToDB] pIndex=[") + QString::number(pIndex)
                                         + QStringLiteral("],pTable=[") + Ptable + QStringLiteral("]pViewData.SQL=[")
                                         + (pViewData ? pViewData->Source() : QString()) + QLatin1Char(']'),
                                     5, true);
        result = result && closing;
    }
    if (!closing)
        closeQuietlyIf(pCloseDb);
    return result;
}

bool TTable_Cls::DELObjectValue(const QString &key, bool pmCloseConn)
{
    return PublicFunction_Bas::DeleteFileObject(key, pmCloseConn);
}
