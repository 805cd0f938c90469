/*
 * Holds one table in memory and carries changes between its field list, the database schema and
 * the catalogue tables TSysTables and TSysFields. Numeric states on the table and its fields drive
 * SaveFieldsToDB: a new table is created and catalogued in one transaction, an existing one is
 * altered field by field. Field lists can also be filled from the catalogue, from an open record
 * set or from another table, and some of these ways share field objects between tables. The key
 * field is remembered after the first search, so it has to be forgotten whenever the field list is
 * replaced.
 */
#include "ledger/TTable_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "base/SignedInUser.h"
#include "common/UIFont_Cls.h"
#include "db/DB_Base_cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/TextConstants.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/LedgerTableName.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/ado/dialect/SqlDialect.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace catalogue = ledger::catalogue;

namespace {


// Raises an error instead of answering null, so SaveFieldsToDB can use the editor without a test
// and ends in its own error handler when there is none.
DB_Edit_Infa_Cls &schemaEditor()
{
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    return *gDBEdit;
}

// The same codes mark a new table and a new field: SaveFieldsToDB tests both TableState_ and the
// field states with it.
bool isNewState(qint32 state)
{
    return state == 2 || state == 4 || state == 5;
}

} // namespace

void TTable_Cls::setTableCaption(const QString &value)
{
    // A table gets its generated name with its first caption. A name already set is kept, so later
    // captions do not move the table to another name.
    if (TableName_str.isEmpty())
        TableName_str = NewLedgerTableName();
    m_caption = value;
}

void TTable_Cls::addField_byField(const TField &Field_pm)
{
    // The answer is not used: when the column name is taken, the field already there stays and the
    // new one is passed over.
    m_fields->AddItem(Field_pm, QString(), QString());
}

QString TTable_Cls::Fields_ToString() const
{
    QString text;
    for (const std::shared_ptr<TField> &field : *m_fields)
        text += field->ToString() + kCrLf + QStringLiteral("|---------------------------------------|") + kCrLf;
    return text;
}

bool TTable_Cls::HasFields(const QString &pmFieldName) const
{
    const QString wanted = pmFieldName.toUpper();
    for (const std::shared_ptr<TField> &field : *m_fields) {
        if (field->Name_Str().toUpper() == wanted)
            return true;
    }
    return false;
}

QString TTable_Cls::ReadSelKey()
{
    try {
        // 0 stands for "not known yet". A number found is kept for later calls, while a failed or
        // empty lookup answers "0" and is repeated next time.
        if (m_selKey == 0) {
            if (!gSQLAction)
                throw TrappedError::objectNotSet();
            const QVariant value = gSQLAction->SQLBakValue(
                QStringLiteral("Select Sel_XH From TSysDBSelect Where sType='9' and  sMaintable=")
                    + catalogue::sqlText(TableName_str),
                true);
            if (vb::IsNumeric(value))
                m_selKey = vb::CLng(value);
        }
    } catch (const TrappedError &) {
        // The number is asked for again at the next call.
    }
    return QString::number(m_selKey);
}

void TTable_Cls::SetTFieldsByField(const ado::Fields &pFields)
{
    // A column name already in the list raises an error here; LoadByReset is the variant that
    // skips such columns.
    for (int i = 0; i < pFields.Count(); ++i)
        m_fields->AddByField(pFields.Item(i));
}

// Takes one of two ways. A new table is created as a whole, and either all of it lands or nothing
// does. For an existing table each field is handled by its own state, and one failure makes the
// answer false without stopping the others.
bool TTable_Cls::SaveFieldsToDB()
{
    try {
        DB_Edit_Infa_Cls &editor = schemaEditor();

        if (isNewState(TableState_)) {
            // The table and its catalogue rows land together: a table the catalogue does not list
            // would make every later start fail on creating it again.
            const ado::ConnectionPtr conn = catalogue::connection();
            // The editor receives this very object and may change its states, so they are noted
            // before the work starts. Put back after a reported failure, they let the next save
            // treat the table as new again.
            const qint32 tableState = TableState_;
            QList<qint32> fieldStates;
            for (const std::shared_ptr<TField> &field : std::as_const(*m_fields))
                fieldStates.append(field->Field_State());
            const auto restoreStates = [&] {
                TableState_ = tableState;
                // Field positions count from 1 and the noted list from 0. Both counts limit the
                // loop in case the number of fields has changed meanwhile.
                for (qint32 i = 1; i <= m_fields->Count() && i <= fieldStates.size(); ++i)
                    m_fields->Item(i)->setField_State(fieldStates.at(i - 1));
            };
            ado::TransactionGuard transaction(*conn);
            // The catalogue is written only when the table could be created. With true, catalogue
            // rows that already exist for its columns are left as they are.
            if (!editor.CreatTableBySysTable(this, QString()) || !SaveTableToSysTable(true)) {
                restoreStates();
                return false; // the guard takes the table back
            }
            transaction.commit();
            TableState_ = 1;
            WriteCurrLog(QStringLiteral("新建台帐【") + m_caption + QStringLiteral("】"), 3);
            return true;
        }

        bool result = true;
        for (qint32 i = 1; i <= m_fields->Count(); ++i) {
            const std::shared_ptr<TField> field = m_fields->Item(i);
            // Noted before the change, because the next state depends on the old one.
            const qint32 state = field->Field_State();
            if (isNewState(state)) {
                if (editor.AddField(TableName_str, field.get())) {
                    // 12 means that the column exists but its catalogue row is still to be
                    // written. A later save finds no schema work for this state and goes straight
                    // to the catalogue step below.
                    field->setField_State(12);
                    WriteCurrLog(QStringLiteral("新增栏目【") + field->cViewName_str() + QStringLiteral("】"),
                                            3);
                } else {
                    result = false;
                }
            } else if (state == 18 || state == 6) {
                // Tag carries the column's former name when it was renamed; an empty Tag means
                // that the name is unchanged.
                QString oldName = field->Tag.isEmpty() ? field->Name_Str() : field->Tag;
                if (editor.AlterField(TableName_str, oldName, field.get())) {
                    // Both results lead into the catalogue step below. A changed field goes from 6
                    // to 18 and, once its row is written, to 1; one that arrives with 18 goes
                    // through 12 to 1.
                    field->setField_State(state == 18 ? 12 : 18);
                    WriteCurrLog(QStringLiteral("修改栏目【") + field->cViewName_str() + QStringLiteral("】"),
                                            1);
                } else {
                    result = false;
                }
            }
            if (field->Field_State() == 18 || field->Field_State() == 12) {
                // State 1 is set only after the catalogue row is written, so a field left at 12 or
                // 18 is taken up again by the next save.
                if (field->WriteToSysTable(TableName_str, false))
                    field->setField_State(1);
            }
        }

        // Drops last, from the end, so that removing a field does not move those still to visit.
        for (qint32 i = m_fields->Count(); i >= 1; --i) {
            const std::shared_ptr<TField> field = m_fields->Item(i);
            if (field->Field_State() != 7)
                continue;
            // The column goes first. Its catalogue row and its place in the list follow only when
            // the drop worked; otherwise the field stays with state 7 and the next save tries
            // again.
            if (editor.DROPField(TableName_str, field->Name_Str())) {
                field->WriteToSysTable(TableName_str, false);
                // The local pointer keeps the field alive after its removal, which the log line
                // below relies on for the caption.
                m_fields->Remove(i);
                WriteCurrLog(QStringLiteral("删除栏目【") + field->cViewName_str() + QStringLiteral("】"),
                                        2);
            } else {
                result = false;
            }
        }
        return result;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTable_Cls:SaveFieldsToDB],TableName=[") + TableName_str
                                         + QStringLiteral("],TableState_=[") + QString::number(TableState_)
                                         + QStringLiteral("],Fields=[") + Fields_ToString() + QLatin1Char(']'),
                                     1);
        return false;
    }
}

// Brings the catalogue up to the field list: missing rows are inserted, and existing ones are
// rewritten unless DotChangeOld is true. Rows of columns that are no longer in the list are not
// deleted here; SaveFieldsToDB handles dropped fields one by one.
bool TTable_Cls::SaveTableToSysTable(bool DotChangeOld)
{
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        // The table row and the field rows belong together, so both are written inside the same
        // transaction.
        catalogue::inTransaction(conn, [&] {
            writeTableRow(conn);

            const ado::RecordsetPtr rows = catalogue::openFieldRows(conn, TableName_str);
            QHash<QString, QVariant> existing; // column name (folded) -> bookmark of its first row
            for (; !rows->Eof(); rows->MoveNext()) {
                const QString name = rows->Field(QStringLiteral("SysFiledName")).Value().toString().toCaseFolded();
                // Should a column have several rows, the first one is kept as the row to update.
                if (!existing.contains(name))
                    existing.insert(name, rows->Bookmark());
            }
            for (const std::shared_ptr<TField> &field : std::as_const(*m_fields)) {
                // Names are folded on both sides, so "Qty" in the list finds a row stored as "QTY"
                // instead of adding a second one.
                const auto row = existing.constFind(field->Name_Str().toCaseFolded());
                if (row == existing.cend()) {
                    catalogue::insertFieldRow(*rows, TableName_str, *field);
                } else if (!DotChangeOld) {
                    // The loop above ran to the end of the set and inserts move the current row
                    // too, so the row has to be selected again before each update.
                    rows->setBookmark(row.value());
                    catalogue::updateFieldRow(*rows, *field);
                }
            }
            // Sends the collected inserts and updates together, still inside the transaction.
            rows->UpdateBatch();
        });
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTable_Cls:SaveTableToSysTable],TableName=[") + TableName_str
                                         + QStringLiteral("],pTableCaption=[") + m_caption
                                         + QStringLiteral("],Fields=[") + Fields_ToString() + QLatin1Char(']'),
                                     5);
        return false;
    }
}

// The table's row is found by its name alone: a changed caption must not give the table a second
// row, which would double its fields at the next catalogue load.
bool TTable_Cls::writeTableRow(const ado::ConnectionPtr &conn) const
{
    const ado::RecordsetPtr tableRow = catalogue::openForEdit(
        conn, QStringLiteral("SELECT Tablename, TableViewname, SysTableType FROM TSysTables WHERE Tablename=")
                  + catalogue::sqlText(TableName_str));
    // False only says that the row was already there. It is no failure, and the callers in this
    // file do not look at the answer; errors reach them as exceptions.
    if (!tableRow->Eof())
        return false;
    tableRow->AddNew();
    tableRow->Field(QStringLiteral("Tablename")).setValue(TableName_str);
    tableRow->Field(QStringLiteral("TableViewname")).setValue(m_caption);
    tableRow->Field(QStringLiteral("SysTableType")).setValue(TableType_int);
    tableRow->UpdateBatch();
    return true;
}

// Writes the table's own row without its fields. True also when the row already existed, in which
// case its caption is left alone.
bool TTable_Cls::WriteTableToSystable()
{
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        catalogue::inTransaction(conn, [&] { writeTableRow(conn); });
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTable_Cls:WriteTableToSystable],TableName=[") + TableName_str
                                         + QStringLiteral("],pTableCaption=[") + m_caption + QStringLiteral("],"),
                                     5);
        return false;
    }
}

bool TTable_Cls::ClearSysTable()
{
    if (!gSQLAction)
        return false;
    const QString name = catalogue::sqlText(TableName_str);
    // Each result is kept in its own variable so that both deletes run. Joined directly with &&, a
    // failure of the first would skip the second and leave the field rows behind.
    const bool tables = gSQLAction->SQLNotBak(QStringLiteral("Delete from TSysTables  where Tablename=") + name, true);
    const bool fields = gSQLAction->SQLNotBak(QStringLiteral("Delete from  TSysFields  where Tablename=") + name, true);
    return tables && fields;
}

// Deletes the rows first and then restarts the automatic numbering. The answer is about the rows
// only: once they are gone it is true, whatever happens to the counter.
bool TTable_Cls::ClearDBData(bool pmCloseConn)
{
    if (!gSQLAction || !gSQLAction->SQLNotBak(QStringLiteral("Delete from ") + ado::SqlDialect::programName(TableName_str),
                                              pmCloseConn))
        return false;
    WriteCurrLog(QStringLiteral("清除台帐【") + m_caption + QStringLiteral("】中的所有内容。"), 2);
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        if (gDBBase->DB_ISType_ == 1) {
            // The file database numbers on from its sequence row; without an autonumber field the
            // ledger has none to restart.
            const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable ? gDBBase->UserTable->Item(TableName_str)
                                                                           : nullptr;
            if (ledger && ledger->AutoField())
                conn->ExecuteBound(QStringLiteral("DELETE FROM sqlite_sequence WHERE lower(name) = lower(?1)"),
                                   {TableName_str});
        } else {
            // Asks the database itself for the identity columns, so the counters restart also when
            // the field list in memory does not show them. Only the current schema is searched,
            // since the same table name may exist in others.
            const ado::RecordsetPtr identity = conn->ExecuteBound(
                QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND lower(table_name) = lower(?1) "
                               "AND is_identity = 'YES'"),
                {TableName_str});
            for (; !identity->Eof(); identity->MoveNext()) {
                // The names come back in their stored case and are quoted to keep it. Both are
                // passed to one arg call, so a percent sign in a table name is not taken for the
                // second placeholder.
                conn->ExecuteBound(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH 1")
                                       .arg(ado::SqlDialect::enclosed(identity->Field(0).Value().toString(), u'"'),
                                            ado::SqlDialect::enclosed(identity->Field(1).Value().toString(), u'"')),
                                   {});
            }
        }
        // The delete was already told to close the connection, but the counter work has used one
        // since, so it is closed again.
        if (pmCloseConn)
            gDBBase->CloseConnection();
    } catch (const TrappedError &) {
        // The rows are gone; a counter that could not be restarted only numbers on.
    }
    return true;
}

// Changes the caption in the stored rows only; m_caption of this object keeps its old value.
bool TTable_Cls::changeViewTableName(const QString &pNewName)
{
    try {
        if (!gSQLAction)
            throw TrappedError::objectNotSet();
        const QString name = catalogue::sqlText(TableName_str);
        const QString caption = catalogue::sqlText(pNewName);
        if (!gSQLAction->SQLNotBak(QStringLiteral("Update TSysTables  set  TableViewname=") + caption
                                       + QStringLiteral("  where Tablename=") + name,
                                   false))
            return false;
        // Carries the caption over to the table's type 9 selection entry, the one ReadSelKey looks
        // up. Its result is not used, so the answer tells only whether TSysTables was updated.
        gSQLAction->SQLNotBak(QStringLiteral("Update TSysDBSelect  set  SName=") + caption
                                  + QStringLiteral("  where SType='9' and  SMainTable=") + name,
                              false);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTable_Cls:changeViewTableName],TableName=[") + TableName_str
                                         + QStringLiteral("-to-") + pNewName + QStringLiteral("],pTableCaption=[")
                                         + m_caption + QStringLiteral("],"),
                                     5);
        return false;
    }
}

std::shared_ptr<TField> TTable_Cls::FindKeyField(const QString &tableName) const
{
    // An empty argument means this table. The owner matters because a field list can hold fields
    // of several tables, each with a key of its own.
    const QString owner = tableName.isEmpty() ? TableName_str : tableName;
    for (const std::shared_ptr<TField> &field : *m_fields) {
        // The first field in list order wins, whether it has the key flag or the automatic number
        // type -6. The owner's name is compared with regard to case.
        if ((field->IsKey_bol() || field->Type_int() == -6) && field->FatherTable == owner)
            return field;
    }
    return nullptr;
}

std::shared_ptr<TField> TTable_Cls::TKeyField()
{
    // Only a field that was found is remembered; without one, the search runs again at each call.
    // Fields added later do not replace a remembered key.
    if (!m_keyField)
        m_keyField = FindKeyField(QString());
    return m_keyField;
}

namespace {

// The RightLevel a level mask gives (a negative mask goes on to the bit tests).
qint32 PowFromLevel(qint32 mask)
{
    // The highest right decides. Mask 6 has bits 4 and 2 and gives 3, mask 9 gives 4 by this first
    // test, and mask 1 gives 1.
    if (mask >= 8)
        return 4;
    if (mask & 4)
        return 3;
    if (mask & 2)
        return 2;
    if (mask & 1)
        return 1;
    return 0;
}

} // namespace

// A level that cannot be worked out grants nothing: the record editors enable their commands by
// it, so a failed lookup must not open a ledger for editing.
qint32 TTable_Cls::pow()
{
    try {
        SignedInUser *const user = CurrentSignedInUser();
        if (!user)
            throw TrappedError::objectNotSet();
        // The full level is given without a lookup when IsSupMan holds. For other users the mask
        // is looked up under the table's name, and a table without a name keeps m_rightLevel as it
        // stands.
        if (user->IsSupMan())
            m_rightLevel = 4;
        else if (!TableName_str.isEmpty())
            m_rightLevel = PowFromLevel(user->GetUserLevelByKey(TableName_str));
        return m_rightLevel;
    } catch (...) {
        return 0;
    }
}

UIFont_Cls TTable_Cls::TableFont() const
{
    UIFont_Cls font;
    SignedInUser *user = CurrentSignedInUser();
    // The font is kept per user under the table's name. Without a signed-in user the font is set
    // up from an empty text, and setTableFont then stores nothing.
    font.InitByStr(user ? user->GetPameStr(TableName_str, QStringLiteral("Font")) : QString());
    return font;
}

void TTable_Cls::setTableFont(const UIFont_Cls &font)
{
    if (SignedInUser *user = CurrentSignedInUser())
        user->SetPameStr(TableName_str, QStringLiteral("Font"), font.TOStr());
}

std::shared_ptr<TField> TTable_Cls::AutoField() const
{
    for (const std::shared_ptr<TField> &field : *m_fields) {
        // Unlike FindKeyField, this asks neither for the key flag nor for the owner table: the
        // first field of type -6 is the answer.
        if (field->Type_int() == -6)
            return field;
    }
    return nullptr;
}

void TTable_Cls::AddField(const std::shared_ptr<TField> &pField)
{
    m_fields->AddField(pField);
}

// Adds a field for each column of the record set that the list lacks. The definition is taken from
// the table of the same name if it has the column, then from any user table that knows it, and
// last from the bare column.
void TTable_Cls::LoadByReset(const ado::RecordsetPtr &pReset)
{
    if (!pReset)
        return;
    std::shared_ptr<TTable_Cls> source;
    if (gDBBase) {
        // Names beginning with "TSYS", in any case, are looked up among the system tables and the
        // others among the user tables.
        const std::shared_ptr<TTables_cls> &catalogue =
            TableName_str.left(4).toUpper() == QLatin1String("TSYS") ? gDBBase->SysTables : gDBBase->UserTable;
        if (catalogue)
            source = catalogue->Item(TableName_str);
    }
    const ado::Fields columns = pReset->Fields();
    for (int i = 0; i < columns.Count(); ++i) {
        const ado::Field column = columns.Item(i);
        const QString name = column.Name();
        // Also covers a column name that occurs twice in a joined query: the second one is
        // skipped, where AddByField would raise an error.
        if (HasFields(name))
            continue;
        if (source && source->HasFields(name)) {
            // Files the catalogue's own field object, not a copy: a change made through this table
            // shows in the catalogue too.
            AddField(source->Fields_().Item(name));
        } else if (const std::shared_ptr<TField> field =
                       gDBBase && gDBBase->UserTable ? gDBBase->UserTable->FindtField(name) : nullptr) {
            AddField(field);
        } else {
            // A computed or unknown column gets only what the record set tells of it, without a
            // caption or an owner table, so ToTables leaves it out.
            m_fields->AddByField(column);
        }
    }
}

bool TTable_Cls::RefreshBySysTable()
{
    try {
        if (!gSQLAction)
            throw TrappedError::objectNotSet();
        const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(
            QStringLiteral("Select * from TSysFields  where Tablename=") + catalogue::sqlText(TableName_str)
                + QStringLiteral(" Order by SysFieldID"),
            true);
        // No record set means no new list: the fields stay as they were and the answer is still
        // true.
        if (!rows)
            return true;
        // A new collection is made instead of emptying the old one, so whoever still holds the old
        // list keeps its fields. The remembered key belongs to the old list and goes with it.
        m_fields = std::make_shared<TFields>();
        m_keyField.reset();
        for (; !rows->Eof(); rows->MoveNext())
            catalogue::addLoadedField(*m_fields, *rows, TableName_str);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTable_Cls:RefreshBySysTable],TableName=[") + TableName_str
                                         + QStringLiteral("],TableState_=[") + QString::number(TableState_)
                                         + QStringLiteral("],") + QStringLiteral("Fields=[") + Fields_ToString()
                                         + QStringLiteral("]"),
                                     1);
        PublicFunction_Bas::ClearLastError();
    }
    return false;
}

// Splits a mixed field list, such as that of a joined query, into one table per owner, in the
// order in which the owners first appear. The field objects are shared with this table.
std::shared_ptr<TTables_cls> TTable_Cls::ToTables() const
{
    auto tables = std::make_shared<TTables_cls>();
    for (const std::shared_ptr<TField> &field : *m_fields) {
        // A field without an owner belongs to no table and is left out.
        if (field->FatherTable.isEmpty())
            continue;
        if (tables->HasTable(field->FatherTable)) {
            tables->Item(field->FatherTable)->AddField(field);
            continue;
        }
        auto table = std::make_shared<TTable_Cls>();
        // Name and caption are set directly. Going through setTableCaption would be needless here,
        // as the name is already known from the field.
        table->TableName_str = field->FatherTable;
        table->TableType_int = 2;
        const std::shared_ptr<TTable_Cls> ledger =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(field->FatherTable) : nullptr;
        // An owner that is not among the user tables still gets its table, only with an empty
        // caption.
        table->m_caption = ledger ? ledger->TableCaption() : QString();
        table->AddField(field);
        tables->AddItem(table);
    }
    return tables;
}

std::shared_ptr<TTable_Cls> TTable_Cls::CloneTable() const
{
    auto clone = std::make_shared<TTable_Cls>();
    // The clone takes this table's name, also an empty one: it uses up no name of a new ledger.
    clone->m_caption = m_caption;
    clone->TableName_str = TableName_str;
    clone->TableState_ = TableState_;
    clone->TableType_int = TableType_int;
    // The fields are copied under their column names with empty values, so edits to the clone's
    // fields do not reach this table. Rows and the remembered key field are not taken over.
    for (const std::shared_ptr<TField> &field : *m_fields)
        clone->addField_byField(*field);
    return clone;
}

std::shared_ptr<TField> TTable_Cls::GetFieldByView(const QString &pmFieldViewName) const
{
    // Only the first point separates: "Orders.Qty" looks for caption "Qty" in the table with
    // caption "Orders", while "A.B.C" looks for "B.C" in "A". Without a point the whole text is
    // the caption and any owner will do.
    const qsizetype dot = pmFieldViewName.indexOf(QLatin1Char('.'));
    const QString caption = dot < 0 ? pmFieldViewName : pmFieldViewName.mid(dot + 1);
    std::shared_ptr<TTable_Cls> ledger;
    if (dot >= 0) {
        ledger = gDBBase && gDBBase->UserTable ? gDBBase->UserTable->GetTableByView(pmFieldViewName.left(dot))
                                               : nullptr;
        // A table caption that is not known ends the search; falling back to the field caption
        // alone could return a field of another table.
        if (!ledger)
            return nullptr;
    }
    for (const std::shared_ptr<TField> &field : *m_fields) {
        if (field->cViewName_str().compare(caption, Qt::CaseInsensitive) != 0)
            continue;
        if (!ledger || ledger->TableName_str.compare(field->FatherTable, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

bool TTable_Cls::HasFieldsView(const QString &pmFieldViewName) const
{
    const QString wanted = pmFieldViewName.toUpper();
    for (const std::shared_ptr<TField> &field : *m_fields) {
        if (field->cViewName_str().toUpper() == wanted)
            return true;
    }
    return false;
}

QString TTable_Cls::GetOlnyName(const QString &Pname, bool pISView) const
{
    const auto taken = [&](const QString &name) { return pISView ? HasFieldsView(name) : HasFields(name); };
    // A free name is returned unchanged. pISView decides whether it must be free among the
    // captions or among the column names; both are compared without regard to case.
    if (!taken(Pname))
        return Pname;
    QString stem;
    // Held in 32 bits, so a long run of taken names goes on counting instead of overflowing.
    for (qint64 n = PublicFunction_Bas::SplitTrailingNumber(Pname, stem);; ++n) {
        const QString candidate = stem + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

void TTable_Cls::setFields_(std::shared_ptr<TFields> fields)
{
    // Null is replaced by an empty list, because the other methods use m_fields without testing
    // it.
    m_fields = fields ? std::move(fields) : std::make_shared<TFields>();
    m_keyField.reset(); // found again among the new fields
}

void TTable_Cls::setRows_(std::shared_ptr<TRows> rows)
{
    // As with the fields, null becomes an empty list so that m_rows can be used without a test.
    m_rows = rows ? std::move(rows) : std::make_shared<TRows>();
}

void TTable_Cls::ClearFieldsAndRows()
{
    // Fresh collections replace the old ones rather than being emptied in place, so a list handed
    // out earlier or shared with another table keeps its content.
    m_fields = std::make_shared<TFields>();
    m_rows = std::make_shared<TRows>();
    m_keyField.reset();
}
