/*
 * Keeps the loaded table objects in a keyed collection and ties them to the catalogue tables
 * TSysTables, TSysFields and TSysTableRelation. LetByRecordset builds such a collection from a
 * listing of fields; the lookups then find tables by key, position, name or caption, and fields
 * through their tables. CompareTables brings in what another collection has in addition and marks
 * it by state, while the save and refresh methods hand the work to the table objects. Relations
 * take their own path: MoveEachTableRala turns the database's foreign keys into TSysTableRelation
 * rows, and ReadRelationsOf reads them back as seen from one table. Database work goes through
 * shared global objects, several of which are tested for null before use.
 */
#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "base/Messages.h"
#include "base/ServiceContact.h"
#include "base/UserLog.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <algorithm>
#include <optional>

// Expects one row per field, with the rows of a table next to each other, since a new table starts
// whenever Tablename changes. Rows A, A, B give two tables; A, B, A would start A twice. Caption
// and type come from the first row of each group. A null record set gives an empty collection, not
// null.
std::shared_ptr<TTables_cls> TTables_cls::LetByRecordset(const ado::RecordsetPtr &pReset)
{
    auto result = std::make_shared<TTables_cls>();
    if (!pReset)
        return result;
    // ADO raises an error when MoveFirst is called on an empty set, which is the case where Bof
    // and Eof are both true.
    if (!pReset->Bof() || !pReset->Eof())
        pReset->MoveFirst();

    const auto value = [&pReset](const char *column) { return pReset->Field(QLatin1String(column)).Value(); };
    std::shared_ptr<TTable_Cls> table;
    QString previousName;
    for (; !pReset->Eof(); pReset->MoveNext()) {
        const QString tableName = value("Tablename").toString();
        // The test for a null table makes the first row start a table even if its name is empty
        // and so equals the initial previousName.
        if (!table || tableName != previousName) {
            previousName = tableName;
            table = std::make_shared<TTable_Cls>();
            table->TableName_str = tableName;
            table->setTableCaption(value("TableViewname").toString());
            // Columns catalogued for a table that has no catalogue row of its own: an "other table".
            const QVariant kind = value("SysTableType");
            table->TableType_int = kind.isNull() ? 0 : vb::CLng(kind);
            result->AddItem(table);
        }
        // Runs for the row that started the table as well, because that row also carries the
        // table's first field.
        ledger::catalogue::addLoadedField(table->Fields_(), *pReset, table->TableName_str);
    }
    return result;
}

// The key is the table name at the moment of adding; changing TableName_str later does not move
// the entry to a new key.
std::shared_ptr<TTable_Cls> TTables_cls::AddItem(const std::shared_ptr<TTable_Cls> &pTtable)
{
    m_tables.Add(pTtable, pTtable->TableName_str);
    return pTtable;
}

// Files the table under sKey, which need not equal its name. Item(key) then finds it by sKey,
// while HasTable goes by the name. The caption is not set here.
std::shared_ptr<TTable_Cls> TTables_cls::Add(std::shared_ptr<TRows> rows, std::shared_ptr<TFields> fields,
                                             qint32 state, qint32 kind, const QString &name, const QString &sKey)
{
    auto table = std::make_shared<TTable_Cls>();
    table->setRows_(std::move(rows));
    table->setFields_(std::move(fields));
    table->TableState_ = state;
    table->TableType_int = kind;
    table->TableName_str = name;
    m_tables.Add(table, sKey);
    return table;
}

// An unknown key gives null, so callers can test the result instead of asking the collection for
// an entry it lacks.
std::shared_ptr<TTable_Cls> TTables_cls::Item(const QString &key) const
{
    return m_tables.Exists(key) ? m_tables.Item(key) : nullptr;
}

// Positions start at 1. With three tables, 1 to 3 are valid, and 0 or 4 give null.
std::shared_ptr<TTable_Cls> TTables_cls::Item(qint32 position) const
{
    return position >= 1 && position <= m_tables.Count() ? m_tables.Item(position) : nullptr;
}

// Compares the tables' names, not the keys they are filed under, and ignores letter case.
bool TTables_cls::HasTable(const QString &pTableName) const
{
    for (const std::shared_ptr<TTable_Cls> &table : m_tables) {
        if (table->TableName_str.compare(pTableName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Captions are not keys, so the tables are searched in turn and the first one with an equal
// caption is returned.
std::shared_ptr<TTable_Cls> TTables_cls::GetTableByView(const QString &pTableCaption) const
{
    for (const std::shared_ptr<TTable_Cls> &table : m_tables) {
        if (table->TableCaption().compare(pTableCaption, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

// Hands out the result of CloneTable instead of the table object held in the collection; an
// unknown caption gives null.
std::shared_ptr<TTable_Cls> TTables_cls::CloneTableByView(const QString &pTableCaption) const
{
    const std::shared_ptr<TTable_Cls> table = GetTableByView(pTableCaption);
    return table ? table->CloneTable() : nullptr;
}

// Takes "Table.Column" and splits at the first dot, so "A.b.c" means table A and column "b.c". The
// table part is looked up as a key, the column by name without regard to letter case. A name
// without a dot gives null.
std::shared_ptr<TField> TTables_cls::GetFieldByName(const QString &Pname) const
{
    const qsizetype dot = Pname.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const std::shared_ptr<TTable_Cls> table = Item(Pname.left(dot));
    const QString column = Pname.mid(dot + 1);
    if (!table)
        return nullptr;
    for (const std::shared_ptr<TField> &field : table->Fields_()) {
        if (field->Name_Str().compare(column, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

// Returns an empty string when the field is not found. For table "a.b" and column "c", the joined
// name would be read as table "a" and column "b.c", so such table names are not looked up.
QString TTables_cls::FieldCaption(const QString &table, const QString &column) const
{
    // A table name holding a dot would be read apart at the wrong place.
    const std::shared_ptr<TField> field =
        table.contains(QLatin1Char('.')) ? nullptr : GetFieldByName(table + QLatin1Char('.') + column);
    return field ? field->cViewName_str() : QString();
}

namespace {

// The tail of `name` after `candidate` when the name is the candidate (letter case ignored)
// followed by at most three ASCII digits; nullopt otherwise.
std::optional<QString> digitTail(const QString &name, const QString &candidate)
{
    // For candidate "AB", the name "ab12" gives the tail "12" and "ab" gives an empty tail, which
    // still counts as a match. "AB1234" is refused because its six characters exceed the limit of
    // five.
    if (name.size() < candidate.size() || name.size() > candidate.size() + 3
        || name.left(candidate.size()).compare(candidate, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString tail = name.mid(candidate.size());
    for (QChar c : tail) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return tail;
}

// A LIKE pattern for the names that begin with the text, with the escape character "\".
QString prefixPattern(const QString &text)
{
    // "A_1" becomes "A\_1%". Unescaped, the underscore would match any single character. The query
    // that uses the pattern must declare "\" with its ESCAPE clause.
    QString pattern;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QLatin1Char('%');
}

} // namespace

// Finds a free name in one of two ways. For a caption (pISView) the name passes through each table
// in turn and Pname stays untouched. For a column name Pname is overwritten with the cleaned text,
// while the name to use, perhaps with a number added, is the return value.
QString TTables_cls::GetOlnyName(QString &Pname, bool pISView) const
{
    if (pISView) {
        QString name = Pname;
        for (const std::shared_ptr<TTable_Cls> &table : m_tables)
            name = table->GetOlnyName(name, true);
        return name;
    }

    QString candidate = Pname;
    // A purely numeric name gets a letter in front, so "12" becomes "G12" before special
    // characters are replaced.
    if (vb::IsNumeric(candidate))
        candidate.prepend(QLatin1Char('G'));
    candidate = PublicFunction_Bas::ReplaceSpecialChars(candidate);
    Pname = candidate;
    // Without the SQL object the catalogue cannot be searched, so the cleaned name is returned
    // unchecked.
    if (!gSQLAction)
        return candidate;
    // The names are chosen here rather than by a pattern of the database: both engines then agree
    // on what a digit is and on the order.
    const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(
        QStringLiteral("SELECT SysFiledName FROM TSysFields WHERE Upper(SysFiledName) LIKE ")
            + ledger::catalogue::sqlText(prefixPattern(candidate.toUpper())) + QStringLiteral(" ESCAPE '\\'"),
        true);
    if (!rows)
        return candidate;
    QString found;
    for (; !rows->Eof(); rows->MoveNext()) {
        const QString name = rows->Field(0).Value().toString();
        // The LIKE query is only a coarse filter: for "AB" it also brings "ABLE". Names with
        // anything but up to three digits after the candidate are dropped here.
        const std::optional<QString> tail = digitTail(name, candidate);
        if (!tail)
            continue;
        // Keeps the name with the highest number. The longer name wins first, so "AB10" beats
        // "AB9", which plain text order would reverse. At equal length, comparing the digits as
        // text gives the same order as comparing numbers.
        if (found.isNull() || name.size() > found.size()
            || (name.size() == found.size() && *tail > found.mid(candidate.size())))
            found = name;
    }
    // No existing name matches, so the candidate is free and needs no number.
    if (found.isNull())
        return candidate;
    QString stem;
    // The new name starts from the highest name found, because a number counted from a lower one
    // could already be taken. The helper returns the number and hands back the stem through its
    // second argument.
    const qint32 next = PublicFunction_Bas::SplitTrailingNumber(found, stem);
    return stem + QString::number(next);
}

// Drops the table from the database, deletes its catalogue rows, and only then removes it from
// this collection. When the drop is refused or an error is caught, the result is false and the
// collection is unchanged. False also covers an unknown table and a missing schema editor.
bool TTables_cls::ReMoveAndClearDB(const QString &PKEy)
{
    const std::shared_ptr<TTable_Cls> table = HasTable(PKEy) ? Item(PKEy) : nullptr;
    if (!table || !gDBEdit)
        return false;
    try {
        const ado::ConnectionPtr conn = ledger::catalogue::connection();
        // The commit is reached only when the drop reported success and both deletions ran without
        // an error; leaving the block earlier goes through the guard.
        ado::TransactionGuard transaction(*conn);
        if (!gDBEdit->DropTableByName(table->TableName_str))
            return false; // the guard leaves everything as it was
        // sqlText supplies the quotes around the name, so the statements below must not add their
        // own.
        const QString name = ledger::catalogue::sqlText(table->TableName_str);
        conn->Execute(QStringLiteral("Delete from TSysTables  where Tablename=") + name);
        conn->Execute(QStringLiteral("Delete from  TSysFields  where Tablename=") + name);
        transaction.commit();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTables_cls:ReMoveAndClearDB],TableName=[")
                                         + table->TableName_str + QStringLiteral("]"),
                                     1);
        return false;
    }
    WriteCurrLog(QStringLiteral("删除台帐【") + table->TableCaption() + QStringLiteral("】"), 2);
    // The local pointer keeps the table alive while its entry is removed, so the name passed by
    // this call stays valid.
    Remove(table->TableName_str);
    return true;
}

// Reads the relations of the whole catalogue and gives a list, never null. An empty list alone
// does not tell "none stored" from "not read"; for that the caller passes ok. The relations' tType
// is not set, since there is no table from whose side to see them.
std::shared_ptr<DB_TbaleKeys> TTables_cls::ReadRelation(bool *ok)
{
    if (ok)
        *ok = false;
    try {
        auto relations = std::make_shared<DB_TbaleKeys>();
        if (!gSQLAction)
            return relations;
        const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysTableRelation "), true);
        if (!rows)
            return relations;
        const auto text = [&rows](const char *column) {
            const QVariant value = rows->Field(QLatin1String(column)).Value();
            return value.isNull() ? QString() : value.toString();
        };
        for (; !rows->Eof(); rows->MoveNext()) {
            auto relation = std::make_shared<DB_TbaleKey>();
            relation->Fkfield = text("SubField");
            relation->PKfield = text("MainField");
            relation->FkTable = text("SubTable");
            relation->PkTable = text("MainTable");
            relation->Name = text("RKey");
            relations->AddItem(relation);
        }
        // Set only after the last row, so an error part way leaves ok at false, and the handler
        // returns a fresh empty list instead of a partial one.
        if (ok)
            *ok = true;
        return relations;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Read Tables Rala ]"), 5);
        PublicFunction_Bas::ClearLastError();
        return std::make_shared<DB_TbaleKeys>();
    }
}

// The owner is the primary key side and phypoTable the foreign key side; swapping them reverses
// the relation. The name is built from both tables, so owner A and sub table B give "A_B".
bool TTables_cls::CreateRelation(const QString &pOwnerTable, const QString &pOwnerField, const QString &phypoTable,
                                 const QString &phypoField)
{
    DB_TbaleKey relation;
    relation.Fkfield = phypoField;
    relation.PKfield = pOwnerField;
    relation.FkTable = phypoTable;
    relation.PkTable = pOwnerTable;
    relation.Name = pOwnerTable + QLatin1Char('_') + phypoTable;
    return relation.SavetoDB();
}

// Empties the stored relations of the whole catalogue. Lists that table objects have already read
// are not touched here.
bool TTables_cls::DeletAllRala()
{
    return gSQLAction && gSQLAction->SQLNotBak(QStringLiteral(" Delete from  TSysTableRelation "), true);
}

// Replaces the foreign keys enforced by the database with rows in TSysTableRelation. The keys are
// recorded first and dropped afterwards, so an error while recording leaves them in force. Having
// no keys counts as success.
bool TTables_cls::MoveEachTableRala()
{
    namespace catalogue = ledger::catalogue;
    try {
        // Opened explicitly for the whole run, so each way out, including the early return and the
        // error handler, has its own CloseConnection.
        gDBBase->OpenConnection(QString());
        const ado::ConnectionPtr conn = catalogue::connection();
        const ado::RecordsetPtr keys = conn->OpenSchema(ado::adSchemaForeignKeys);
        if (keys->RecordCount() <= 0) {
            gDBBase->CloseConnection();
            return true;
        }
        // A key over several columns gives several rows but is dropped once.
        QList<std::pair<QString, QString>> drops; // key name, its (child) table
        catalogue::inTransaction(conn, [&] {
            // The condition 1=2 is never true, so the set opens without rows and serves only to
            // add new ones.
            const ado::RecordsetPtr rows =
                catalogue::openForEdit(conn, QStringLiteral("Select * from TSysTableRelation Where 1=2 "));
            const auto text = [&keys](const char *column) {
                const QVariant value = keys->Field(QLatin1String(column)).Value();
                return value.isNull() ? QString() : value.toString();
            };
            // Writes one relation row per key column but lists each key once: a key over two
            // columns gives two rows in TSysTableRelation and one entry in drops.
            for (; !keys->Eof(); keys->MoveNext()) {
                rows->AddNew();
                rows->Field(QStringLiteral("MainTable")).setValue(text("PK_TABLE_NAME"));
                rows->Field(QStringLiteral("MainField")).setValue(text("PK_COLUMN_NAME"));
                rows->Field(QStringLiteral("SubTable")).setValue(text("FK_TABLE_NAME"));
                rows->Field(QStringLiteral("SubField")).setValue(text("FK_COLUMN_NAME"));
                rows->Field(QStringLiteral("RKey")).setValue(text("FK_NAME"));
                const std::pair<QString, QString> drop(text("FK_NAME"), text("FK_TABLE_NAME"));
                // Key name and table are compared together, so keys of the same name on different
                // tables both stay in the list.
                const bool listed = std::any_of(drops.cbegin(), drops.cend(), [&drop](const auto &known) {
                    return known.first.compare(drop.first, Qt::CaseInsensitive) == 0
                        && known.second.compare(drop.second, Qt::CaseInsensitive) == 0;
                });
                if (!listed)
                    drops << drop;
            }
            // Has to stay inside the transaction block: the added rows must be written before the
            // loop below starts dropping keys.
            rows->UpdateBatch();
        });
        // Only now that every relation is recorded do the keys go; the schema editor reports a drop
        // it cannot make, and that key simply stays in force.
        for (const auto &[name, table] : drops)
            gDBEdit->DeleteRelation(name, table);
        gDBBase->CloseConnection();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in MoveEachTableRala"), 1);
        PublicFunction_Bas::ShowMsg(QStringLiteral("关键错误,请联系托尔瓦论坛\u3000服务联系电话：") + ServiceContact::Telephone()
                                        + QStringLiteral("\u3000在线服务QQ：") + ServiceContact::ChatAccount()
                                        + QStringLiteral("  解决该问题"),
                                    48, QStringLiteral("关键错误"));
        gDBBase->CloseConnection();
        return false;
    }
}

// TTable_Cls::Rales() keeps its list after the first read, so a table does not notice changed
// relation rows until that list is dropped or read again. Call this after changing
// TSysTableRelation.
void TTables_cls::ForgetRelations()
{
    for (const std::shared_ptr<TTable_Cls> &table : m_tables)
        table->ForgetRelations();
}

// False means either that no table has this key or that its refresh failed.
bool TTables_cls::RefrechByName(const QString &Pname)
{
    const std::shared_ptr<TTable_Cls> table = Item(Pname);
    return table && table->RefreshBySysTable();
}

bool TTables_cls::RefrechByView(const QString &pViewName)
{
    const std::shared_ptr<TTable_Cls> table = GetTableByView(pViewName);
    return table && table->RefreshBySysTable();
}

// Searches the tables in collection order and returns the first field with this name. A column
// name used in several tables therefore yields the first table's field; GetFieldByName looks in
// one given table.
std::shared_ptr<TField> TTables_cls::FindtField(const QString &pFieldName) const
{
    const QString wanted = pFieldName.toUpper();
    for (const std::shared_ptr<TTable_Cls> &table : m_tables) {
        for (const std::shared_ptr<TField> &field : table->Fields_()) {
            if (field->Name_Str().toUpper() == wanted)
                return field;
        }
    }
    return nullptr;
}

// Works in one direction: tables and fields found only in pTables are added here, and those found
// only here are left alone. State 5 marks an added table or field, 6 a table already here that
// lacked a field. Returns true when something was added.
bool TTables_cls::CompareTables(const TTables_cls &pTables)
{
    bool added = false;
    for (const std::shared_ptr<TTable_Cls> &reference : pTables) {
        const std::shared_ptr<TTable_Cls> table = Item(reference->TableName_str);
        if (!table) {
            // The table object is shared between both collections, not copied, so the new state
            // also shows in pTables.
            reference->TableState_ = 5;
            AddItem(reference);
            added = true;
            continue;
        }
        for (const std::shared_ptr<TField> &field : reference->Fields_()) {
            if (table->HasFields(field->Name_Str()))
                continue;
            table->TableState_ = 6;
            if (table->Fields_().AddItem(*field, QString(), QString())) {
                // The field is fetched again by name so that the state is set on the entry this
                // table now holds, not on the reference field.
                table->Fields_().Item(field->Name_Str())->setField_State(5);
                added = true;
            }
        }
    }
    return added;
}

bool TTables_cls::SaveTables()
{
    bool allSaved = true;
    for (const std::shared_ptr<TTable_Cls> &table : m_tables)
        allSaved = table->SaveFieldsToDB() && allSaved;
    return allSaved;
}

bool TTables_cls::SaveTableToSysTable()
{
    bool allWritten = true;
    for (const std::shared_ptr<TTable_Cls> &table : m_tables)
        allWritten = table->SaveTableToSysTable(true) && allWritten;
    return allWritten;
}

// Finds the relations in which the table is on either side; the one bound value serves both uses
// of ?1. Gives null without a database object.
ado::RecordsetPtr TTables_cls::ReadTableRaletionS(const QString &PMaintable)
{
    if (!gDBBase)
        return nullptr;
    return ledger::catalogue::queryBound(
        QStringLiteral("SELECT * FROM TSysTableRelation WHERE MainTable = ?1 OR SubTable = ?1"), {PMaintable.trimmed()},
        false, QStringLiteral(" in [TTables_cls:ReadTableRaletionS] PMaintable=[") + PMaintable + QLatin1Char(']'));
}

// Appends to the caller's list without clearing it, so pass an empty one for a fresh read. If no
// set comes back, the list is left as it is and no error is raised.
void TTables_cls::ReadRelationsOf(const QString &table, DB_TbaleKeys &relations)
{
    const ado::RecordsetPtr rows = ReadTableRaletionS(table);
    if (!rows)
        return;
    const auto text = [&rows](const char *column) {
        return PublicFunction_Bas::NzValue(rows->Field(QLatin1String(column)).Value(), QString()).toString();
    };
    for (; !rows->Eof(); rows->MoveNext()) {
        auto relation = std::make_shared<DB_TbaleKey>();
        relation->Fkfield = text("SubField");
        relation->PKfield = text("MainField");
        relation->FkTable = text("subTable");
        relation->PkTable = text("MainTable");
        relation->Name = text("RKey");
        // Records the direction seen from the given table: with A as main and B as sub table,
        // reading for A gives 1 and for B gives 2. A relation from a table to itself gets 1.
        // TTable_Cls::GetRaleStr relies on these values to name the other table.
        relation->tType = relation->PkTable.compare(table, Qt::CaseInsensitive) == 0 ? 1 : 2;
        relations.AddItem(relation);
    }
}
