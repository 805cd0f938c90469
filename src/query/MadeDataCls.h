#pragma once

#include "platform/ado/Recordset.h"

#include <QPointer>
#include <QString>

#include <memory>

class Frm_Bar;
class QWidget;
class TFields;

// The report data builder: from a composed selection (its TSysVDBSelect row and the computed
// columns filed under its number in TSysVFields) it builds an in-memory data set of text columns,
// one row per group of the source, and fills it by the selection's kind: 1 takes each column
// group's values from one dynamic query filtered per group row, 2 runs every computed column's SQL
// per group row. Any other kind fills nothing.
//
// Data-set columns: the computed columns, then the group query's columns (the group columns and
// "数量A", the number of source rows in the group). Values longer than the 255 characters of a
// column are cut to 255.
//
// Reading, building and filling trap no errors of their own: a missing definition, a failed
// statement or a broken definition raises a TrappedError to the caller.
class MadeDataCls
{
public:
    MadeDataCls();
    ~MadeDataCls();
    MadeDataCls(const MadeDataCls &) = delete;
    MadeDataCls &operator=(const MadeDataCls &) = delete;

    ado::RecordsetPtr DBResource; // the data set
    ado::RecordsetPtr MainReset;  // the group rows
    QString GroupNames;           // the group columns joined by ",", each may carry a table prefix
    QString InputFieds;
    QString WhereStr;             // the selection's own condition on the source rows
    qint16 mtype = 0;             // the kind
    // The computed columns (IsKey_bol false), then the group-row columns (IsKey_bol true).
    std::shared_ptr<TFields> Cols;

    // Appends the computed columns filed under the key to Cols (made when missing); of two columns
    // with one name only the first is kept.
    void GetColsRow(const QString &pKey);
    // Builds the data set again, restricted to the groups of pGroupWhere, and fills it by the kind;
    // the computed columns' SQL receives pWhere. The calling window is not used.
    void SetDataTOReset(const QString &pWhere, const QString &pGroupWhere, QWidget *pForm = nullptr);
    // Reads the group rows (under the argument and the selection's own condition) and the computed
    // columns, and makes a new empty data set of their columns, which it returns.
    ado::RecordsetPtr BuildReset(const QString &pWhere);
    // The rows of the SQL with the condition inserted (when not empty); the connection is closed
    // afterwards.
    ado::RecordsetPtr ReadSubReset(const QString &pSQL, const QString &pWhere);
    // The group rows: the group columns and their row count "数量A" from the source, under the
    // condition (" Where " is put in front unless it holds one).
    ado::RecordsetPtr ReadGroupReset(const QString &pGroups, const QString &pWhere);
    // The definition is written by the composed selections and the reports: writes nothing, false.
    bool WriterConfig();
    // Loads the definition of the selection number.
    void ReadConfig(const QString &pID);

    QString dCoption() const { return m_caption; }
    void setdCoption(const QString &value) { m_caption = value; }
    qint32 dID() const { return m_id; }
    void setdID(qint32 value) { m_id = value; }
    QString dName() const { return m_source; }
    void setdName(const QString &value) { m_source = value; }

private:
    void SetGroupDataToReset(const QString &pWhere, const QString &pGroupWhere);
    void SetColsDataToReset(const QString &pWhere, const QString &pGroupWhere);
    // The current data-set row's group values as a record-set filter ("a='x' And b=Null").
    QString GetRowFilter();
    // The same as an SQL condition on the prefixed group columns ("t.a='x' And t.b is Null").
    QString GetRowWhere();
    // "<column>=<literal> And " or the Null form, for each group column, last "And " cut.
    QString rowCondition(bool forSql);
    // The progress window, made on first use, owned by the main window when there is one.
    Frm_Bar &progressWindow();

    QString m_caption;
    qint32 m_id = 0;
    QString m_source;
    QPointer<Frm_Bar> m_bar;
};
