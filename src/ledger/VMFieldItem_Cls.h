#pragma once

#include "common/KeyedCollection.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class TField;

// One virtual classification field ("虚拟字段"): a level of a data source's index tree whose values
// come from a sub-select over some ledger, stored as a row of TSysVMField.
//
// Text forms, written so by the designer, keywords found case-sensitively:
//   VMFieldSubSQL  "select " + column + " from " + table [+ " where " + condition]
//   VMFieldRelSql  mainTable + ".[" + mainColumn + "][" + label + "]" + sourceTable + ".[" + refColumn + "]"
// where label is one of the comparison labels that GetSQLStr knows, kept with its own blanks.
//
// VMFieldFType / VMFieldTopType: 2 a ledger, 3 a saved query, 6 a real column, 1 another item.
// VMFieldState (EditState): 1 saved, 5 new, 6 changed.
class VMFieldItem_Cls
{
public:
    // Texts keyed by tree-node key (without regard to case), in insertion order.
    using Texts = KeyedCollection<QString>;

    void setVMFieldSubSupSql(const QString &value) { m_subSupSql = value; }
    QString VMFieldSubSupSql() const { return m_subSupSql; } // VMF_Expandfour
    void setVMFieldSupperSql(const QString &value) { m_supperSql = value; }
    QString VMFieldSupperSql() const { return m_supperSql; } // VMF_Expandthree; "[FormatFieldStr]" is the value
    void setVMFieldInfoCol(const QStringList &value) { m_infoCol = value; }
    // The designer's description, built anew: main table caption, name, source table caption,
    // display column caption, sub-select condition, relation, extra condition (the last three with
    // columns shown as captions), reference column caption and the two templates; "【无】" for
    // each empty one.
    QStringList VMFieldInfoCol();
    void setVMFieldValueCol(std::shared_ptr<Texts> value) { m_valueCol = std::move(value); }
    std::shared_ptr<Texts> VMFieldValueCol() const { return m_valueCol; } // null until the first AddFieldValue

    // Whether a value is kept under the node key; false on any failure.
    bool HasFieldValue(const QString &fKey) const;
    // Keeps the value under the node key (without a key when it is empty) unless one is kept there
    // already. Always false; failures are ignored.
    bool AddFieldValue(const QString &vValue, const QString &sKey);
    // The main column of the relation in the user catalogue; null when the relation is empty or
    // names no catalogued table and column.
    std::shared_ptr<TField> GetmTableField() const;
    // The condition that selects the records of the chosen value; empty for an empty relation.
    QString GetSQLStr(const QString &FieldvalueT) const;
    // The relation by which the index tree classifies: the stored one; for an item without one
    // whose values are a column of its own main table, that column equal to the value; else empty.
    QString ClassifyingRelSql() const;
    // The column whose value a node of the item stands for under ClassifyingRelSql.
    QString ClassifyingValueFieldKey() const;
    // A node's own condition for its value: the classifying relation's comparison with the data
    // condition and the additional condition; empty when the item has none of the three.
    QString NodeCondition(const QString &value) const;
    // The comparison label of the relation, blanks kept.
    QString GetSintStr() const;
    void setVMFieldRelSql(const QString &value) { m_relSql = value; }
    QString VMFieldRelSql() const { return m_relSql; } // VMF_Expandtwo
    void setVMFieldMTableKey(const QString &value) { m_mTableKey = value; }
    QString VMFieldMTableKey() const { return m_mTableKey; } // VMF_Expandone
    // A new field that stands for the level in the field chooser; the caller owns it.
    [[nodiscard]] std::unique_ptr<TField> ChangeField() const;
    QString GetmTableKey() const { return QString(); }
    // The type code of the display column in the source table; 0 for an item without top and
    // parent key, or without source table and display column.
    qint16 GetDataType() const;
    QString GetSelTableKey() const;
    std::shared_ptr<TField> GetSelRefField() const;
    std::shared_ptr<TField> GetSelField() const;
    QString GetSelRefFieldKey() const;
    QString GetSelFieldKey() const;
    QString GetSelValueFieldKey() const;
    void setVMFieldDataType(qint16 value) { m_dataType = value; }
    qint16 VMFieldDataType() const { return m_dataType; }
    void setVMFieldState(qint32 value) { m_state = value; }
    qint32 VMFieldState() const { return m_state; }
    // Delete and write the item's row, found by its key; false after any failure. The state stays.
    bool DelFromDB() const;
    bool SavetoDB() const;
    void setVMFieldTopType(qint32 value) { m_topType = value; }
    qint32 VMFieldTopType() const { return m_topType; } // VMF_TopType
    void setVMFieldId(const QString &value) { m_id = value; }
    QString VMFieldId() const { return m_id; } // VMF_XH as text
    void setVMFieldKey(const QString &value) { m_key = value; }
    QString VMFieldKey() const { return m_key; } // VMF_Key
    void setVMFieldTopKey(const QString &value) { m_topKey = value; }
    QString VMFieldTopKey() const { return m_topKey; } // VMF_TopKey
    void setVMFieldFType(qint32 value) { m_fType = value; }
    qint32 VMFieldFType() const { return m_fType; } // VMF_fType
    qint32 VMFieldType() const { return m_type; } // VMF_type
    void setVMFieldType(qint32 value) { m_type = value; }
    void setVMFieldSubSQL(const QString &value) { m_subSql = value; }
    QString VMFieldSubSQL() const { return m_subSql; } // VMF_SubSql
    void setVMFieldSQL(const QString &value) { m_sql = value; }
    QString VMFieldSQL() const { return m_sql; } // VMF_Sql, added to every condition of the level
    void setVMFieldFKey(const QString &value) { m_fKey = value; }
    QString VMFieldFKey() const { return m_fKey; } // VMF_fKey
    void setVMFieldName(const QString &value) { m_name = value; }
    QString VMFieldName() const { return m_name; } // VMF_Name

    // The text with every "table.[column]" of the catalogued table (or "table.column" when the
    // first comma-separated part has no "["), upper-cased, written as "caption.[view name]",
    // upper-cased; letters compared exactly. Unchanged for an empty text or an unknown table.
    static QString GetViewText(const QString &tableKey, const QString &text);

    // The first day and the last second of the month written "2008年5月", as the connected
    // database's date literals; the last second keeps times on the last day inside the month.
    static std::pair<QString, QString> MonthRangeLiterals(const QString &yearMonth);

private:
    static std::shared_ptr<TField> mainFieldOf(const QString &relSql);
    QString conditionWith(const QString &relSql, const QString &value) const;
    QString GetValueSQLStr(const TField &column, const QString &label, const QString &value) const;
    QString GetDateSQLStr(const QString &column, const QString &label, const QString &value) const;

    QString m_subSupSql;
    QString m_supperSql;
    QStringList m_infoCol;
    std::shared_ptr<Texts> m_valueCol;
    QString m_relSql;
    QString m_mTableKey;
    qint16 m_dataType = 0;
    qint32 m_state = 0;
    qint32 m_topType = 0;
    QString m_id;
    QString m_key;
    QString m_topKey;
    qint32 m_fType = 0;
    qint32 m_type = 0;
    QString m_subSql;
    QString m_sql;
    QString m_fKey;
    QString m_name;
};
