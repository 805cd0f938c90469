#pragma once

#include "platform/ado/Recordset.h"
#include "widgets/Frm_Bar.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class AnlySumData;
class TTable_Cls;
class UIFont_Cls;

namespace spread {
class SheetView;
}

// One statistic (a row of TSysDBSelect with SType '8'): a cross table over one ledger. The rows of
// the table are the values of the grouping fields, its columns the values of the column field (the
// twelve months for a date field), each cell the number of ledger rows of its row and column or the
// sum of the measured field over them.
//
// Fields are written as field references: "table.column", several joined by "," without blanks; the
// bare name is the text after the first full stop (the whole text when there is none).
class AnalyzeData_Cls
{
public:
    AnalyzeData_Cls();
    ~AnalyzeData_Cls();
    AnalyzeData_Cls(const AnalyzeData_Cls &) = delete;
    AnalyzeData_Cls &operator=(const AnalyzeData_Cls &) = delete;

    QString InputWhere;  // SSelInput: the fields the statistic window offers filter boxes for
    qint32 DAMaxCOl = 0; // fields of the last cross table built
    qint32 DAMaxRow = 0; // rows of the last cross table built
    QString UserWhere;   // the window's filter for the next read; never stored
    // The signed-in user's row condition of his data rights on the statistic, joined into every
    // read; set by the window before each read, never stored.
    QString RightsWhere;

    QString id;            // Sel_XH as text; empty while never stored
    QString Name;          // SName; also the list key, "Sum" followed by it
    QString MainTable;     // SMainTable, the ledger the statistic counts
    QString ElseTable;     // the tables the definition names, derived again on every read and write
    QString GroupColNames; // SumGroupCols: the grouping fields, the rows of the cross table
    QString GroupCols;     // in memory only; nothing reads it
    QString SumCol;        // SumCol: the measured field
    // SumToCol: the column field. Setting a table-qualified field also takes its type from the
    // ledger catalogue; a ledger or field the catalogue lacks leaves the type as it was.
    QString ToColName() const { return m_toColName; }
    void setToColName(const QString &value);
    QString SqlWhere;      // SSQLWhere: a fixed condition; may be empty
    ado::RecordsetPtr DataSource; // the source rows of the last read
    qint32 State = 0;      // 1 saved, 5 new, 6 changed

    // The back reference to a list; reading it while none is set makes a new empty list.
    std::shared_ptr<::AnlySumData> AnlySumData();
    void setAnlySumData(const std::shared_ptr<::AnlySumData> &list) { m_anlySumData = list; }

    // "Sum" followed by Name.
    QString GetIndexKey() const { return QStringLiteral("Sum") + Name; }

    // Fills the statistic from the current TSysDBSelect row (Null texts as empty).
    void GetByReset(const ado::RecordsetPtr &pReset);
    // Reads the statistic's row of that id; without a row nothing changes.
    void ReadSeting(const QString &pId);
    // Stores the statistic by State: 5 inserts a row (id then holds its number), 6 updates its row,
    // any other state writes nothing. True on success; a failure is logged and shown, and leaves
    // State, id and ElseTable as they were.
    bool WriteSeting();
    // Deletes the statistic's row; false without an id or when the delete fails.
    bool Del();
    // An independent copy of the definition (no data, no filter, no results).
    std::shared_ptr<AnalyzeData_Cls> Clone() const;
    QStringList InputWhereFields() const;
    QString SumColFileName() const;
    QString ToColNameFieldName() const;

    // --- the cross table ---------------------------------------------------------------------
    // Reads the ledger again and builds the cross table: sums of the measured field (issum) or
    // numbers of rows. Null, after a balloon to the user, when nothing could be read or no row was.
    ado::RecordsetPtr GetSumData(bool issum);
    // Reads the statistic's source rows (kept in DataSource): input filter fields, grouping fields,
    // column field and measured field, sorted by the grouping fields and then the column field
    // descending. Null after a failure, which the user is told of; DataSource is then empty.
    ado::RecordsetPtr ReadData();
    // The bare names of the grouping fields, in order.
    QStringList GetGroups() const;
    // Sorts the elements (0, l) .. (0, r) in place by their upper-cased text (Null as empty text),
    // character code by character code.
    static void QuickSort(QList<QVariantList> &MyArray, qint32 l, qint32 r);
    // The field type code of the column field and of the measured field; 0 when the lookup fails.
    qint32 GetTOColType() const;
    qint32 GetSumColType() const;

    // The statement ReadData runs, and the one the cross table reads its grouped rows with (group
    // fields, column value, the rows' count and, summing a measure that is neither text nor date,
    // their sum). A main ledger missing from the catalogue raises an error.
    QString ReadDataStatement() const;
    QString GroupedDataStatement(bool issum) const;

    // --- the grid of the last cross table ---------------------------------------------------
    // Adds the total column DAMaxCOl + 1 and the total row DAMaxRow + 1 to the grid showing the
    // cross table, as live formulas: 113 totals, 114 averages, 115 each total's share of the grand
    // total (percentages, which replace the formulas when that total is above 0). Other actions do
    // nothing. Calling it again writes over the same column and row.
    void SetViewSum(spread::SheetView &pFps, qint32 pAction);
    // The signed-in user's font of this statistic's grid, kept under the statistic's name; a font
    // with nothing set when none is stored.
    UIFont_Cls TableFont() const;
    void setTableFont(const UIFont_Cls &font);

    // The progress window of the builds; null until the first build.
    Frm_Bar *progressWindow() const { return mvarBar; }

    friend struct AnalyzeDataTestAccess;

private:
    ado::RecordsetPtr ReadGroupedData(bool issum);
    ado::RecordsetPtr readSource(bool grouped, bool issum);
    QString sourceJoins() const;
    QString applyConditions(QString sql) const;
    ado::RecordsetPtr BuildSumTable(const ado::RecordsetPtr &source, bool issum);
    ado::RecordsetPtr buildSumTable(const ado::RecordsetPtr &source, bool issum);
    QStringList GetColValues(const ado::RecordsetPtr &source, const QString &field);
    void ReadCellRows(double &sum, double &count, const ado::RecordsetPtr &source);
    void AddCellValue(double &sum, double &count, const QVariant &value, double rows) const;
    QString GetDatePart(const QVariant &value, const QString &part) const;
    void deriveElseTable();
    void advanceProgress(qint32 rows);

    QString m_toColName;
    std::shared_ptr<::AnlySumData> m_anlySumData;

    qint32 mvarToColType = 0;    // type of the column field
    QString mvarToColField;      // bare name of the column field
    QString mvarSumColField;     // bare name of the measured field
    qint32 mvarSumColType = 0;   // type of the measured field
    bool mvarIsSum = false;      // the last cross table summed
    std::shared_ptr<TTable_Cls> mvarDataTable; // captions and types of the source's columns
    QPointer<Frm_Bar> mvarBar;   // the builds' progress window

    // The source in hand is grouped, its date column by month numbers.
    bool m_monthNumbers = false;
    // Indexes of the source's columns during a build.
    QList<int> m_groupColumns;
    int m_toColumn = -1;
    int m_sumColumn = -1;
    int m_countColumn = -1;
    bool m_toColIsDate = false;  // the column field's type in the source table is date
    qint32 m_progressCount = 0;
    qint32 m_progressShown = -1;
};
