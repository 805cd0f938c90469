#pragma once

#include "ledger/DB_TbaleKeys.h"
#include "ledger/TFields.h"

#include <QString>
#include <memory>

namespace ado {
class Fields;
}

// One table definition held in memory: a user ledger, a system table, a view, or the column
// list of a record set. It carries the table's name, caption, kind and edit state and its fields,
// and, read on first use, its relations and the number of its default view.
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

    // The fields, in their order.
    TFields &Fields_() { return m_fields; }
    const TFields &Fields_() const { return m_fields; }

    // --- properties ----------------------------------------------------------------------
    QString TableCaption() const { return m_caption; }
    // Stores the caption; a table that has no name yet is named "USE" + the local time as
    // YYYYMMDDHHMMSS (a new ledger). A named table keeps its name.
    void setTableCaption(const QString &value);

    // The table's relations (TSysTableRelation rows where it is the main or the sub table), read
    // on first use and kept; tType 1 where this table is the parent, 2 where it is the child.
    // A relation name read twice raises error 457.
    DB_TbaleKeys &Rales();

    // --- operations ----------------------------------------------------------------------
    // Files a copy of the field, keyed by its name, its owning table unchanged.
    void addField_byField(const TField &Field_pm);
    // Every field's ToString, each followed by a separator line; for error position texts.
    QString Fields_ToString() const;
    // The related ledgers in relation order, joined by "|": the parent of a relation where this
    // table is the child, the child of one where it is the parent.
    QString GetRaleStr();
    // True when a field has that column name, compared without regard to case.
    bool HasFields(const QString &pmFieldName) const;
    // The number (Sel_XH) of the ledger's default view row, as text; "0" when it has none (asked
    // again next time). Read once, errors ignored.
    QString ReadSelKey();
    // Adds one field per column of a record set's Fields: name, the schema editor's type code,
    // defined size, key flag; state 1.
    void SetTFieldsByField(const ado::Fields &pFields);

    // Applies the edit states to the database through the schema editor and to the catalogue:
    // a table in 2, 4 or 5 is created; otherwise fields in 2, 4, 5 are added, in 6 or 18
    // altered (renamed from Tag when that is set), then written to the catalogue, and fields in
    // 7 dropped, last first. True when every schema step succeeded; errors are logged.
    bool SaveFieldsToDB();
    // Writes the table's TSysTables row when no row has its name and caption, and a TSysFields
    // row for every field: inserted when missing, updated when present unless DotChangeOld. In
    // one transaction; errors are logged and give false.
    bool SaveTableToSysTable(bool DotChangeOld);

private:
    TFields m_fields;
    QString m_caption;
    std::unique_ptr<DB_TbaleKeys> m_relations; // read on first use
    qint32 m_selKey = 0;                       // 0: not read yet
};
