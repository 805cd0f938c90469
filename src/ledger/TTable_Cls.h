#pragma once

#include "common/KeyedCollection.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TFields.h"
#include "ledger/TRows.h"
#include "ledger/TTableSQL_Cls.h"

#include <QString>
#include <memory>

class TTables_cls;
class UIFont_Cls;

namespace ado {
class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;
class Fields;
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
} // namespace ado

// One table definition held in memory: a user ledger, a system table, a view, or the column
// list of a record set. It carries the table's name, caption, kind and edit state and its fields,
// and, read on first use, its relations, continuation rules and settings and the number of its
// default view.
//
// TableTypeCode (TableType_int): 0 other table, 1 system table, 2 user ledger, 4 system view,
// 5 other view, 6 the column list of a data window (never stored).
// EditState (TableState_): 1 saved; 2, 4, 5 to be created; 6 fields new or changed; 11 read from
// the base schema file; 12 created, catalogue rows still to be written.
class TTable_Cls
{
public:
    // --- public variables ----------------------------------------------------------------
    QString TableName_str;    // the table's name in the database; its key in a catalogue
    qint32 TableType_int = 0; // TableTypeCode
    qint32 TableState_ = 0;   // EditState
    // For a table that mirrors a saved query: the query's number (set by the data set that opened
    // it); empty otherwise.
    QString IndexKey_;

    // The fields, in their order.
    TFields &Fields_() { return *m_fields; }
    const TFields &Fields_() const { return *m_fields; }
    // Puts the given collection in place of the fields (shared, not copied); null gives an empty one.
    void setFields_(std::shared_ptr<TFields> fields);
    // The rows read into memory for saving; shared like the fields.
    TRows &Rows_() { return *m_rows; }
    const TRows &Rows_() const { return *m_rows; }
    void setRows_(std::shared_ptr<TRows> rows);

    // --- properties ----------------------------------------------------------------------
    QString TableCaption() const { return m_caption; }
    // Stores the caption; a table that has no name yet is named "USE" + the local time as
    // YYYYMMDDHHMMSS (a new ledger). A named table keeps its name.
    void setTableCaption(const QString &value);

    // The key field: the first field flagged as key or typed autonumber (-6) that this table
    // owns (FatherTable equal to its name, exactly). Remembered once found, until the fields are
    // replaced; null while none is.
    std::shared_ptr<TField> TKeyField();
    // RightLevel, the signed-in user's level on the table: 4 for the super user or a level mask of
    // 8 or more, 3 with delete, 2 with modify, 1 with view, else 0. Without a name the last level
    // stays (4 on a new table). Any failure, nobody signed in included, gives 0: no rights.
    qint32 pow();
    // The table's grid font, kept as the signed-in user's text setting "PR" + "Font" + table name.
    UIFont_Cls TableFont() const;
    void setTableFont(const UIFont_Cls &font);

    // --- operations ----------------------------------------------------------------------
    // "R" + IndexKey_: the key of the mirrored saved query in the list of saved queries.
    QString GetMyIndexKey() const { return QStringLiteral("R") + IndexKey_; }
    QString GetIndexKey() const { return TableName_str; }
    // The first field typed autonumber (-6); null when there is none.
    std::shared_ptr<TField> AutoField() const;
    // Puts new, empty field and row collections in place of the present ones.
    void ClearFieldsAndRows();
    // Files the field object itself under its name; a field of that name already present stays.
    void AddField(const std::shared_ptr<TField> &pField);
    // Fills the fields with those describing the record set's columns: the catalogue table of this
    // name's field (system catalogue for "TSys..." names), else the first ledger field of that
    // column name, else a field built from the column (state 1). Names present already stay.
    void LoadByReset(const ado::RecordsetPtr &pReset);
    // Replaces the fields by this table's TSysFields rows (state 1, owned by this table). True,
    // also when no record set came back (the fields then stay); false after an error, which is
    // logged and shown.
    bool RefreshBySysTable();
    // One new table (a ledger, kind 2, with its catalogue caption) per owning table of the fields,
    // holding those field objects; fields without an owner are left out.
    std::shared_ptr<TTables_cls> ToTables() const;
    // A copy with this table's caption, name, state and kind and a copy of each field.
    std::shared_ptr<TTable_Cls> CloneTable() const;
    // The field with that caption (letter case ignored); "ledger caption.field caption" finds only
    // a field owned by the ledger of that caption in the user catalogue. Null when none matches.
    std::shared_ptr<TField> GetFieldByView(const QString &pmFieldViewName) const;
    // True when a field has that caption, compared without regard to case.
    bool HasFieldsView(const QString &pmFieldViewName) const;
    // A column name (pISView false) or caption (true) that no field has: the name itself when
    // free, else its stem followed by the first free number from its own number plus 1.
    QString GetOlnyName(const QString &Pname, bool pISView) const;
    // Files a copy of the field, keyed by its name, its owning table unchanged.
    void addField_byField(const TField &Field_pm);
    // Every field's ToString, each followed by a separator line; for error position texts.
    QString Fields_ToString() const;
    // True when a field has that column name, compared without regard to case.
    bool HasFields(const QString &pmFieldName) const;
    // The number (Sel_XH) of the ledger's default view row, as text; "0" when it has none (asked
    // again next time). Read once, errors ignored.
    QString ReadSelKey();
    // Adds one field per column of a record set's Fields: name, the schema editor's type code,
    // defined size, key flag; state 1.
    void SetTFieldsByField(const ado::Fields &pFields);

    // Applies the edit states to the database through the schema editor and to the catalogue:
    // a table in 2, 4 or 5 is created together with its catalogue rows, in one transaction (when
    // the rows fail, nothing is left, the state stays and the answer is false); otherwise fields in 2, 4, 5 are added, in 6 or 18
    // altered (renamed from Tag when that is set), then written to the catalogue, and fields in
    // 7 dropped, last first. True when every schema step succeeded; errors are logged.
    bool SaveFieldsToDB();
    // Writes the table's TSysTables row when no row has its name, and a TSysFields row for every
    // field: inserted when missing, updated when present unless DotChangeOld. In one transaction;
    // errors are logged and give false.
    bool SaveTableToSysTable(bool DotChangeOld);
    // Writes the table's TSysTables row when no row has its name; true when one exists or was
    // written.
    bool WriteTableToSystable();
    // Deletes the table's TSysTables row and all its TSysFields rows; true when both deletes ran.
    bool ClearSysTable();
    // Deletes every row of the real table, logs it and restarts its autonumber at 1 (the file
    // database: when the catalogue ledger has an autonumber field; the server: its identity
    // column). True when the rows were deleted.
    bool ClearDBData(bool pmCloseConn);
    // Stores a new caption in the table's TSysTables row and in its default view row's name; false,
    // and the view row left alone, when the first update fails. The caption in memory is the
    // caller's to change.
    bool changeViewTableName(const QString &pNewName);

    // --- views, relation lookups and ledger settings ------------------------------------------
    // The ledger's default view row is its TSysDBSelect row of SType '9'; its Sextend2 holds the
    // settings text "LReport=..;RReport=..;mReport=..;LReportTxt=..;RReportTxt=..;MReportTxt=..;
    // RReportImdy=..;RReportWhere=..;RReportChangeField=..".

    // Adds one field per computed column recorded for the key in TSysVFields, in row order (a
    // name already present keeps its field), and answers this table. A query that fails is
    // logged and shown, and raises error 91 to the caller.
    TTable_Cls &GetVTableByKEy(const QString &pKeyStr);
    // A new, empty, open record set in memory with one column per field, named by its caption,
    // or "ledger caption.caption" for a field owned by a catalogue ledger; typed by the schema
    // editor, size 100. A column that cannot be made (a caption taken, an unknown type or owner)
    // is left out. Null for a table without fields.
    ado::RecordsetPtr GetVReset() const;
    // Writes the ledger's default view row (caption, table name, the select list or " * ", the
    // signed-in user's name) when it has none: "True" or "False" for the insert, empty when a
    // row was there already (or could not be counted). Failures are logged and shown.
    QString WriteDefuleSQLToDB(const QString &pSQL);
    // The SQL text of the first continuation rule of this ledger of that kind; empty when none
    // is. The rules are read from TSysGoOn at the first call only. A number held by two rules
    // raises error 457 to the caller.
    QString GetRsql(qint32 pSqlType);
    // The table's relations (TSysTableRelation rows where it is the main or the sub table), read
    // on first use and kept; tType 1 where this table is the parent, 2 where it is the child. A
    // read that fails (a relation name read twice) is logged and shown and keeps the relations
    // read until then.
    DB_TbaleKeys &Rales();
    // Drops the relations read so far: the next use reads the stored ones again (after the
    // relations were changed).
    void ForgetRelations() { m_relations.reset(); }
    // The first relation in which the table is the parent or the child (letter case ignored);
    // null when there is none.
    std::shared_ptr<DB_TbaleKey> FindRaleByTable(const QString &Ptable);
    // The related ledgers in relation order, joined by "|": the parent of a relation where this
    // table is the child, the child of one where it is the parent.
    QString GetRaleStr();
    // The join condition " on parent.[column]=child.[column] " of the first relation with that
    // table (FindRaleByTable); empty when there is none.
    QString GetRaleByTable(const QString &Ptable);
    // Puts the collection itself in place of the settings list; nothing is written.
    void SetConFigList(std::shared_ptr<KeyedCollection<QString>> pColl);
    // The settings list, read (ReadConfig) while the table has none; null for a table without a
    // name.
    std::shared_ptr<KeyedCollection<QString>> GetConfigList();
    // Reads the settings list from the default view row: the trimmed "key=value" items of its
    // text, or, for a missing row or text, the nine settings with their defaults. Nothing happens
    // for a table without a name; a key stored twice raises error 457 to the caller.
    void ReadConfig();
    // Writes the settings text, the nine items in their order (a setting missing from the list
    // with its default), into the default view row. Without that row, or after any failure,
    // nothing is written and the error is logged and shown.
    void WriteConfig();
    // One setting (key case ignored), the list being read first when there is none. A key the
    // list lacks, or a table without a name, raises an error to the caller.
    QString Config(const QString &PKEy);
    // Stores the value under the key in the list only; WriteConfig writes it.
    void setConfig(const QString &PKEy, const QString &value);
    // A text held with the table object; it is not written anywhere.
    QString SQLDefule() const { return m_sqlDefault; }
    void setSQLDefule(const QString &value) { m_sqlDefault = value; }
    // The signed-in user's default related table of this ledger, held once read; empty while
    // nobody is signed in. Setting it stores it for the user and drops the held value.
    QString RaleTableDefule();
    void setRaleTableDefule(const QString &value);

    // --- rows and row saving -------------------------------------------------------------
    // A row holds one cell per field, keyed by column name, with the value as text (a null as
    // empty). Built rows have state 0 and cells in 2; the owner sets 5 (insert), 6 (update) or 7
    // (delete) before a save. Positions count from 1. A record set lacking a field's column is an
    // error for the caller of the reading members.

    // The row of Rows_ holding the current record's key value (compared ignoring case), appended
    // from the record when none does; null when the table has no key field.
    std::shared_ptr<tRow> GetRow_ByRecoredSet(const ado::RecordsetPtr &pCurrRow);
    // Appends a row built from the current record; true.
    bool AddRow_ByRecoredSet(const ado::RecordsetPtr &pCurrRow);
    // Appends the row object itself, without a key; true when it was added (a null row is not).
    bool AddRow_ByRow(const std::shared_ptr<tRow> &pRow);
    // Appends an empty row and, with a record set, starts a new record in it (AddNew); true.
    bool InitNewRow(const ado::RecordsetPtr &pActionReset = nullptr);
    // Copies the current record into the row at the position: each cell whose text differs takes
    // the record's text and goes to 6, and the row to 6 unless it is new (5). False beyond the
    // last row.
    bool GetRowValueByReset(qint32 pRowIndex, const ado::RecordsetPtr &pReset);
    // Writes the row to table Ptable through this table's key field, by the row's state: 5 inserts,
    // 6 updates, each writing the cells in 6 typed by their field (an emptied date as null); 7
    // deletes. Only fields owned by Ptable take part. A save leaves the row and its written cells
    // in 1 and every autonumber cell holding the database's value, and shows the same in
    // pViewData's current record (deleted there for a delete) without writing it a second time.
    // False for any other state, without a key field (logged and shown) and when a statement
    // fails; row, cells and pViewData then stay as they were. pCloseDb closes the connection.
    bool SaveRowToDB1(tRow &pRow, const QString &Ptable, bool pCloseDb, const ado::RecordsetPtr &pViewData);
    // SaveRowToDB1 for the row at the position (false beyond the last row, nothing else done),
    // first taking pViewData's current record into it when ByResetValue is set. Cells are written
    // as their text, an empty date as null. A delete needs pViewData and also removes the stored
    // binary values of the row's binary columns; a balloon tells when that fails. The first error
    // stops the save, is logged quietly and gives false.
    bool SaveRowToDB(qint32 pIndex, const QString &Ptable, bool pCloseDb, const ado::RecordsetPtr &pViewData,
                     bool ByResetValue);

private:
    // Reads the relations into place of the held ones (Rales); false after an error.
    bool GetRaleTables();
    // Adds the table's TSysTables row when no row has its name; true when it added one.
    bool writeTableRow(const ado::ConnectionPtr &conn) const;
    // The key field of the table of that name (this one's when empty).
    std::shared_ptr<TField> FindKeyField(const QString &tableName) const;
    // Deletes the stored binary values kept under the key in TSysFiles; false after logging.
    bool DELObjectValue(const QString &key, bool pmCloseConn);

    std::shared_ptr<TFields> m_fields = std::make_shared<TFields>();
    std::shared_ptr<TRows> m_rows = std::make_shared<TRows>();
    QString m_caption;
    std::shared_ptr<DB_TbaleKeys> m_relations; // read on first use
    std::unique_ptr<KeyedCollection<TTableSQL_Cls>> m_rules; // continuation rules by number; read once
    std::shared_ptr<KeyedCollection<QString>> m_config;     // the settings list; read on first use
    QString m_sqlDefault;
    QString m_raleTable; // the user's default related table, once read
    qint32 m_selKey = 0;                       // 0: not read yet
    std::shared_ptr<TField> m_keyField;        // found on first request
    qint32 m_rightLevel = 4;                   // the last level pow computed
};
