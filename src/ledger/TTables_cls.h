#pragma once

#include "common/KeyedCollection.h"
#include "ledger/TTable_Cls.h"

#include <QString>
#include <memory>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
} // namespace ado

// A catalogue of tables: TTable_Cls in insertion order, keyed by table name (compared without
// regard to case), reached by key or by position from 1. A table may sit in several catalogues
// at once. The database object holds two for the whole run: the system tables and views, and
// every other table.
class TTables_cls
{
public:
    using const_iterator = KeyedCollection<TTable_Cls>::const_iterator;

    // Builds a NEW catalogue from the rows of TSysFields joined with TableViewname and
    // SysTableType of TSysTables, ordered by table name: each run of equal Tablename values
    // (compared exactly) becomes one table with its fields in row order. An empty catalogue
    // without a record set. A table without a TSysTables row (Null kind) is loaded as kind 0
    // with an empty caption. Errors reach the caller.
    [[nodiscard]] static std::shared_ptr<TTables_cls> LetByRecordset(const ado::RecordsetPtr &pReset);

    // Files the table under its TableName_str and returns it; a name already present raises
    // error 457.
    std::shared_ptr<TTable_Cls> AddItem(const std::shared_ptr<TTable_Cls> &pTtable);
    // A new table holding these rows and fields (shared, not copied), with the state, kind and
    // name, filed under sKey, or without a key (reached by position only) when sKey is empty.
    std::shared_ptr<TTable_Cls> Add(std::shared_ptr<TRows> rows, std::shared_ptr<TFields> fields, qint32 state,
                                    qint32 kind, const QString &name, const QString &sKey);
    // The table of that name or position; null when there is none (no error).
    std::shared_ptr<TTable_Cls> Item(const QString &key) const;
    std::shared_ptr<TTable_Cls> Item(qint32 position) const;
    qint32 Count() const { return m_tables.Count(); }
    // Missing keys and positions raise an error to the caller.
    void Remove(const QString &key) { m_tables.Remove(key); }
    void Remove(qint32 position) { m_tables.Remove(position); }

    const_iterator begin() const { return m_tables.begin(); }
    const_iterator end() const { return m_tables.end(); }

    // True when a table's TableName_str equals the name without regard to case.
    bool HasTable(const QString &pTableName) const;
    // The first table whose caption equals the text (letter case ignored); null when none has.
    std::shared_ptr<TTable_Cls> GetTableByView(const QString &pTableCaption) const;
    // A copy (TTable_Cls::CloneTable) of the table GetTableByView finds; null when none.
    std::shared_ptr<TTable_Cls> CloneTableByView(const QString &pTableCaption) const;
    // "table.column": the table name before the first ".", the column name all after it; null
    // without a ".", or when the table or the column is missing.
    std::shared_ptr<TField> GetFieldByName(const QString &Pname) const;
    // The caption of the table's column (names compared without regard to case); empty when the
    // catalogue has no such table or column, or the column no caption.
    QString FieldCaption(const QString &table, const QString &column) const;
    // A column name (pISView false) or a field caption (true) not yet in use. Column names: a
    // numeric candidate gets "G" in front and special characters become "H" (the cleaned
    // candidate is written back to Pname); the catalogue's column names that are the candidate or
    // the candidate followed by one to three digits (letter case ignored) give the next number
    // after the longest, then highest, of them, in its stored letter case. Captions: each table
    // in turn makes the name one its fields do not carry. A failed query gives the candidate.
    QString GetOlnyName(QString &Pname, bool pISView) const;
    // Reloads the fields of the table of that name, or caption, from the catalogue rows
    // (TTable_Cls::RefreshBySysTable); false when there is no such table.
    bool RefrechByName(const QString &Pname);
    bool RefrechByView(const QString &pViewName);
    // The field of that column name in the first table, in catalogue order, that has one; null
    // when none has.
    std::shared_ptr<TField> FindtField(const QString &pFieldName) const;

    // Merges a reference catalogue into this one by name: a missing table is taken over itself
    // in state 5; for a table present in both, each reference field whose name it lacks is
    // copied in with state 5 and the table here goes to state 6. Nothing is compared or
    // removed. True when anything was added.
    bool CompareTables(const TTables_cls &pTables);

    // Drops the ledger of that name with its TSysTables and TSysFields rows, in one transaction,
    // logs it after the commit and takes it out of the catalogue. False, with table, rows and
    // entry as they were, when the name is missing or a step fails.
    bool ReMoveAndClearDB(const QString &PKEy);
    // Applies every table's edit states (TTable_Cls::SaveFieldsToDB), in catalogue order. True
    // when every table reported success.
    bool SaveTables();
    // Writes every table's catalogue rows, leaving existing rows alone. True when every table
    // reported success.
    bool SaveTableToSysTable();

    // Every table of the catalogue reads its relations again on their next use.
    void ForgetRelations();

    // Every stored relation (tType 0), keyed by name; an empty set after any error (a second row of
    // a name included), which is logged and shown. ok, when given, tells a read that failed from a
    // table without rows.
    static std::shared_ptr<DB_TbaleKeys> ReadRelation(bool *ok = nullptr);
    // Stores one relation from the parent table and column to the child table and column, named
    // parent + "_" + child (DB_TbaleKey::SavetoDB); its result.
    static bool CreateRelation(const QString &pOwnerTable, const QString &pOwnerField, const QString &phypoTable,
                               const QString &phypoField);
    // Deletes every TSysTableRelation row; true when the delete ran.
    static bool DeletAllRala();
    // Moves the foreign keys the database holds into TSysTableRelation rows (one per column pair,
    // named after the key) and drops them from the database, so relations live in the catalogue
    // alone. The rows are stored first, in one transaction; a key whose drop then fails (the schema
    // editor reports it) stays, with its row recorded. False, after the error and a message, when
    // the keys could not be read or the rows not stored; then nothing is dropped.
    static bool MoveEachTableRala();
    // The TSysTableRelation rows in which the table (blanks around its name removed) is the main
    // or the sub table; null after an error, which is shown and logged.
    static ado::RecordsetPtr ReadTableRaletionS(const QString &PMaintable);
    // Adds the relations of the table (ReadTableRaletionS) to the list, each seen from it (tType 1
    // when it is the parent, 2 the child), keyed by name; nothing when the rows cannot be read. A
    // name held twice raises error 457 to the caller, the relations read until then staying.
    static void ReadRelationsOf(const QString &table, DB_TbaleKeys &relations);

private:
    KeyedCollection<TTable_Cls> m_tables;
};
