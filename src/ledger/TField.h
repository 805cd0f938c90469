#pragma once

#include "ledger/FieldInput.h"
#include "ledger/TFieldValue.h"

#include <QString>
#include <memory>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
} // namespace ado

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
    ~TField();
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    // --- public variables ----------------------------------------------------------------
    QString Unique_Str;  // a condition text of the column (a computed column's own WHERE)
    QString Tag;         // free slot; while a column is renamed, its previous name
    QString Exp_str;     // explanation of a computed column
    QString SQLpara;     // parameter pairs of a computed column ("inner=outer,...")
    QString SameGroup;   // selection group of a computed column
    bool NotView = false; // kept from users: column choosers, finders and grids skip it
    QString FatherTable; // name of the owning table; empty for a free-standing field

    // --- members in the order of the class's interface -----------------------------------
    // The caption of the owning table in the ledger catalogue; empty when there is none.
    QString GetTableName() const;
    // The SQL of a computed column: its prompt SQL with its own condition Unique_Str and the
    // caller's condition pPara, translated through SQLpara ("inner=outer,...") with the clauses
    // that no parameter maps dropped.
    QString getSelect(const QString &pPara) const;
    // The column's distinct values, highest first; null for a field without name and table, or
    // when the query fails (which is reported).
    ado::RecordsetPtr ReadDistinctList();
    // A copy with the definition, Tag, NotView, the owning table and a copy of the input settings;
    // not the computed-column texts, the width or the value.
    [[nodiscard]] std::unique_ptr<TField> Clone();
    // The column name as a [name], with a "]" inside it written twice so that the name ends
    // where it ends.
    static QString Bracketed(const QString &name);
    // "<prefix>.<name>" with the given prefix or, when it is empty, the owning table; the bare name
    // without either. GetFullName2 brackets the name: "<prefix>.[<name>]".
    QString GetFullName2(const QString &pFathName = QString()) const;
    QString GetFullName(const QString &pFathName = QString()) const;
    // "<name>=<literal>" ("<FatherTable>.<name>=<literal>" with pHasFather; empty then without an
    // owning table), the literal being pValue, or the current value's text when pValue is empty,
    // written for the column's type by the schema editor (binary and flag columns have none).
    QString GetWhereSQL(bool pHasFather, const QString &pValue);
    // "总数量【<rows>】其中空【<empty>】" of the column in its table; empty for a free-standing field
    // and after a failure, which is logged. Binary and flag columns count no empty values.
    QString GetDataInfo(bool pCloseconn);
    // The rows of the column's prompt list whose first column contains the typed fragment (all
    // rows for an empty fragment, and for a fixed list of TSysInputData); null for a free-standing
    // field without an input-settings query, or when the query fails.
    ado::RecordsetPtr GetPromptData(const QString &pLikeStr);

    // Writes this column's TSysFields row of table pTableName by its state: 2, 3, 5, 12 and 18
    // insert the row, or update it when it exists (with DotChangeOld an existing row is left
    // alone); 7 deletes it; other states write nothing. Errors are logged; false then, and when
    // a statement changed no row.
    bool WriteToSysTable(const QString &pTableName, bool DotChangeOld);
    // The field's properties, one " Name=[value]" item per line (CR LF), closed by a "|+|" line;
    // for error position texts.
    QString ToString() const;

    QString cSelecr_Prompt_str() const { return m_promptSql; } // prompt SQL of the input list
    void setcSelecr_Prompt_str(const QString &value) { m_promptSql = value; }
    bool cMustInput_bol() const { return m_mustInput; } // SysMustInput
    void setcMustInput_bol(bool value) { m_mustInput = value; }
    QString cViewName_str() const { return m_viewName; } // caption, SysFiledViewName
    void setcViewName_str(const QString &value) { m_viewName = value; }
    bool Unique_bol() const { return m_unique; }
    void setUnique_bol(bool value) { m_unique = value; }
    bool Bullable_bol() const { return m_nullable; }
    void setBullable_bol(bool value) { m_nullable = value; }
    bool NotNull_bol() const { return m_notNull; }
    void setNotNull_bol(bool value) { m_notNull = value; }
    QString DefaultValue_string() const { return m_default; } // ElseAction
    void setDefaultValue_string(const QString &value) { m_default = value; }
    bool IsKey_bol() const { return m_isKey; }
    void setIsKey_bol(bool value) { m_isKey = value; }
    qint32 Size_Int() const { return m_size; } // declared size; 0 for none
    void setSize_Int(qint32 value) { m_size = value; }
    qint16 Type_int() const { return m_type; } // FieldTypeCode
    void setType_int(qint16 value) { m_type = value; }
    // The display name of the type code.
    QString TypeTostr() const;
    QString Name_Str() const { return m_name; } // TSysFields.SysFiledName
    void setName_Str(const QString &value) { m_name = value; }

    // Loads this field from the first TSysVFields row of the key; without one the field is left as
    // it was. Returns the field itself.
    TField &GetVFieldByKEy(const QString &pKeyStr);
    // Loads this field from the current TSysVFields row: a Null text gives empty text, a Null type
    // or column kind counts as 0; the unique flag is set exactly when the column kind is 1.
    void LoadVFieldRow(ado::Recordset &rs);

    qint32 Field_State() const { return m_state; }
    // Stores the state, except that 6 on a field in 12, or 12 on a field in 6, stores 18.
    void setField_State(qint32 value);

    // The column's input settings, read from TSysInputMsg on first use; the set replaces them.
    void setFieldInputt(std::unique_ptr<FieldInput> value);
    FieldInput &FieldInputt();

    // The column's current value, created empty on first use. The set keeps the field's own value
    // object (or gives it a new empty one) whatever it is handed, so that copies made from a field
    // never share its value.
    TFieldValue &Value();
    void setValue(const TFieldValue &value);

    // The signed-in user's grid width of the column, read once (10 when the user has none stored)
    // and kept; while nobody is signed in, 10 without keeping it. The let keeps the width and
    // stores it for the signed-in user.
    qint32 Width();
    void setWidth(qint32 value);

private:
    // The distinct values of the column, highest first.
    QString distinctValuesSql() const;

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
    std::unique_ptr<FieldInput> m_input;
    std::unique_ptr<TFieldValue> m_value;
    qint32 m_width = 0; // 0: not read yet
};
