#pragma once

#include <QString>

// One column of a table definition held in memory: of a ledger, a system table, a view or the
// column list of a record set. Owned by a TFields collection (usually a TTable_Cls's Fields_).
//
// FieldTypeCode (Type_int): 0 integer, -1 double, -2 text of up to 255 characters, -3 memo,
// -4 binary, -5 date and time, -6 autonumber key, -7 flag.
//
// EditState (Field_State): 1 saved; 2, 4, 5 new (the column is to be added); 3 a new catalogue
// row; 6 changed (to be altered); 7 to be dropped; 12 applied to the database but the catalogue
// row still to be written; 18 both 6 and 12.
class TField
{
public:
    TField();

    // --- public variables ----------------------------------------------------------------
    QString Unique_Str;  // a condition text of the column (a computed column's own WHERE)
    QString Tag;         // free slot; while a column is renamed, its previous name
    QString Exp_str;     // explanation of a computed column
    QString SQLpara;     // parameter pairs of a computed column ("inner=outer,...")
    QString SameGroup;   // selection group of a computed column
    QString FatherTable; // name of the owning table; empty for a free-standing field

    // --- properties ----------------------------------------------------------------------
    QString Name_Str() const { return m_name; } // TSysFields.SysFiledName
    void setName_Str(const QString &value) { m_name = value; }
    QString cViewName_str() const { return m_viewName; } // caption, SysFiledViewName
    void setcViewName_str(const QString &value) { m_viewName = value; }
    qint16 Type_int() const { return m_type; } // FieldTypeCode
    void setType_int(qint16 value) { m_type = value; }
    qint32 Size_Int() const { return m_size; } // declared size; 0 for none
    void setSize_Int(qint32 value) { m_size = value; }
    bool IsKey_bol() const { return m_isKey; }
    void setIsKey_bol(bool value) { m_isKey = value; }
    QString DefaultValue_string() const { return m_default; } // ElseAction
    void setDefaultValue_string(const QString &value) { m_default = value; }
    bool NotNull_bol() const { return m_notNull; }
    void setNotNull_bol(bool value) { m_notNull = value; }
    bool Bullable_bol() const { return m_nullable; }
    void setBullable_bol(bool value) { m_nullable = value; }
    bool Unique_bol() const { return m_unique; }
    void setUnique_bol(bool value) { m_unique = value; }
    bool cMustInput_bol() const { return m_mustInput; } // SysMustInput
    void setcMustInput_bol(bool value) { m_mustInput = value; }
    QString cSelecr_Prompt_str() const { return m_promptSql; } // prompt SQL of the input list
    void setcSelecr_Prompt_str(const QString &value) { m_promptSql = value; }

    qint32 Field_State() const { return m_state; }
    // Stores the state, except that 6 on a field in 12, or 12 on a field in 6, stores 18.
    void setField_State(qint32 value);

    // --- operations ----------------------------------------------------------------------
    // The field's properties, one " Name=[value]" item per line (CR LF), closed by a "|+|" line;
    // for error position texts.
    QString ToString() const;

    // Writes this column's TSysFields row of table pTableName by its state: 2, 3, 5, 12 and 18
    // insert the row, or update it when it exists (with DotChangeOld an existing row is left
    // alone); 7 deletes it; other states write nothing. Errors are logged; false then, and when
    // a statement changed no row.
    bool WriteToSysTable(const QString &pTableName, bool DotChangeOld);

private:
    QString m_name;
    QString m_viewName;
    qint16 m_type = 0;
    qint32 m_size = 0;
    bool m_isKey = false;
    QString m_default;
    bool m_notNull = false;
    bool m_nullable = false;
    bool m_unique = false;
    bool m_mustInput = false;
    QString m_promptSql;
    qint32 m_state = 0;
};
