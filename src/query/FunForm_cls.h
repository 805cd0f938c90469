#pragma once

#include "platform/ado/Recordset.h"

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

class DB_TbaleKey;
class DB_TbaleKeys;
class DefuleValue_Cls;
class ReportIni_Cls;
class RunVar_cls;
class TFieldUIProper;
class TTable_Cls;

// The run-time data object behind a window that shows the rows of one ledger or one saved query:
// the window's SQL parts, the read of one page of rows into DataSet, the column set SelTable, the
// count, and the user's data rights and reading setting applied on the way.
class FunForm_cls
{
public:
    // Origins (TypeFrom) and display modes (ViewMode).
    static constexpr qint32 TypeFromQuery = 6;
    static constexpr qint32 TypeFromLedger = 9;
    static constexpr qint32 ViewModeBrowse = 1;
    static constexpr qint32 ViewModeGrouped = 2;
    static constexpr qint32 ViewModeSelect = 3;
    static constexpr qint32 ViewModeEdit = 4;

    FunForm_cls();
    ~FunForm_cls();
    FunForm_cls(const FunForm_cls &) = delete;
    FunForm_cls &operator=(const FunForm_cls &) = delete;

    QString sName;       // the stored view's name: a ledger's caption or a saved query's name
    std::shared_ptr<TTable_Cls> SelTable; // the window's column set, built by the reads
    QString SSql;        // the last statement built
    QString ElseTables;  // related tables read with the main table, joined by "|"
    QString SQLSelect;   // select list (or a whole statement); empty: the stored view supplies it
    QString SQLHasWhere; // stored condition, with the user's data-right condition joined in
    QString IndexWhere;  // condition of the selected index-tree node
    QString InputWhere;  // condition of the find and filter dialogs
    QString PowWhere;    // the user's row filter of the main table
    QString SQLHasSort;  // stored ORDER BY list
    QString SqlSort;     // extra ORDER BY list of the window
    bool ReadOnly = false;
    qint32 ActionRow = 0;
    QString NotViewFields;   // hidden columns ("table.field|" or "field|"), rebuilt by every read
    QString HasNotViewField; // hidden columns stored in the view row
    QString SelSortIndex;    // index-tree field stored in the view row
    QPointer<QWidget> ViewForm; // the record window that shows this object
    bool SaveToRemind = false;  // from a saved query: the view lives in the query's row
    QString KeyStr;             // Sel_XH of the stored row
    qint32 TypeFrom = 0;
    std::shared_ptr<ReportIni_Cls> ReportInfo;
    QString GroupS;       // column list of the grouped view
    qint32 ViewMode = 0;
    ado::RecordsetPtr DataSet; // the rows of the last read
    // The count of the current conditions when the caller already holds it (-1: not known); a page
    // read past the first then needs no count of its own.
    qint32 KnownDataCount = -1;
    // A key condition that narrows a paged read to the rows of one page (set by the pager for the
    // one read); empty: the page is counted from the newest row.
    QString PageBound;

    // --- reading ------------------------------------------------------------------------------
    // Builds and runs the window's SELECT: the stored view when SQLSelect is empty, the user's
    // field cut, row conditions, row filter and reading setting, key columns (pEdit), joins of the
    // related tables, then a page (pEachPageCount rows of page pCurrPage, newest first; page 0:
    // unpaged, in the stored order). Answers DataSet; null when nothing could be read, and then
    // DataSet holds nothing either.
    // Every row under the window's conditions in the order its pages show them, without touching
    // DataSet or the last statement; null when the read failed.
    ado::RecordsetPtr ReadEveryRow(const QString &sKey);
    ado::RecordsetPtr GetData(bool pEdit, qint32 pEachPageCount, qint32 pCurrPage, const QString &sKey);
    // The rows under the current conditions (as GetData reads them); -1 on failure.
    qint32 GetDataCount();
    // The same count when it is at most pLimit, pLimit + 1 when there are more (at most that many
    // rows are visited); -1 on failure.
    qint32 GetDataCountUpTo(qint32 pLimit);
    // The statement GetDataCount runs, for a count on another connection; empty when it cannot be
    // built.
    QString CountStatement();
    // One value over the first pCurrCount rows under the current conditions, ordered by pOrder:
    // " select pGetSQl From (select top pCurrCount pKeyField from ...)"; "-1" on failure.
    QString GetDataBySQLpart(qint64 pCurrCount, const QString &pKeyField, const QString &pGetSQl,
                             const QString &pOrder);
    // " Where " and the current conditions, or empty.
    // " Where 1=2" while the conditions are refused.
    QString GetCurrWhere();
    // The stored sort, then the window's extra sort.
    QString GetOrder() const;
    // Joins the user's data-right condition of the function (sfKey: the text after its last ",")
    // into SQLHasWhere, once. Always false.
    bool GetUserCondisionSql(const QString &sfKey);
    // Why the current conditions and sort cannot be read, as the message the user is shown; empty
    // when they can. Each condition must stand as one parenthesised group of its own (its
    // parentheses pair outside literals and comments, no ";", nothing left open); for a user whose
    // rights narrow the reads, the window's filter, index condition and sort must name no field he
    // may not see.
    QString ConditionRefusal();
    // Whether the signed-in user may see the column ("field", "table.field" or "table.[field]") of
    // the window's tables; always for the super user.
    bool FieldVisible(const QString &column);
    // The distinct values of a column of the window's main or related tables, highest first, read
    // under the stored condition, the user's data-right condition and row filter (the window's own
    // filter and index condition left out). Null for a column the user may not see, a table the
    // window does not read, refused conditions (told to the user) or a failed read.
    ado::RecordsetPtr GetDistinctValues(const QString &table, const QString &column);
    // The stored condition, the user's data-right condition and row filter, bracketed, for reads
    // of a column's values (the window's own filter and index condition left out); " 1=2" while
    // they are refused, empty when there is none.
    QString RowsCondition();
    // Runs SSql again into DataSet; false when SSql is empty.
    bool ReFalshData();
    // Empties the object for reuse (KeyStr, TypeFrom, GroupS, ViewMode, SelSortIndex and
    // ReportInfo stay).
    void ResetPrame();
    // Reads the main table's relations anew. Always true.
    bool GetRaleTables();

    QString Caption();
    void setCaption(const QString &value) { mvarCaption = value; }
    QString MainTable() const { return mvarMainTable; }
    // Sets the main table and takes the logged-in user's row filter of it into PowWhere (" 1=2"
    // while the user's filters could not be read).
    void setMainTable(const QString &value);
    // The relations of the main table, read on first use.
    std::shared_ptr<DB_TbaleKeys> Rales();

    // --- the stored view --------------------------------------------------------------------------
    // Reads the ledger's view row of that name into the object (nothing for a saved query); a
    // missing row is inserted first. Answers SQLSelect.
    QString GetSelectSQL(const QString &pType);
    // Stores the select list, related tables, condition, user and sort: into the ledger's view row
    // (inserted when missing) or the saved query's row (then its object in gReminds reads it
    // again). What is stored is the designer's: the select list and condition as read, not cut
    // or narrowed for the current user, unless the window set new ones.
    bool WriteSelectSQL();
    // Stores only the condition, in the row numbered KeyStr.
    bool WriteOnlyWhere();
    // Stores only the index-tree field.
    bool WriteIndexSortSQL();

    // --- editing, relations, grouped rows ------------------------------------------------------
    // Writes defaults into the current row: each field's current value, or the pairs of the given
    // defaults.
    void SetFieldValue(DefuleValue_Cls *pDeflueValue = nullptr);
    // The audit rows of the changed rows (the ledger's "TableFieldChangeS" setting); null when
    // there is no setting or no watched column changed.
    ado::RecordsetPtr Intendancechangefield();
    // Saves DataSet (with its audit rows, in one transaction) and logs it; false when it failed.
    bool SaveAll();
    // Whether a report of that kind ("LReport", "RReport", "MReport") is attached.
    bool HasReport(const QString &pType);
    // A one-row copy of the current row; null without one.
    ado::RecordsetPtr CloneCurrDataset();
    // Stores a binary value of the current row's field in the blob store and puts its reference
    // (or the bytes themselves when short) into the field.
    bool SetBuffe(const QString &Pname, const QByteArray &pBuffe, bool pClose);
    // The binary value of the current row's field: its stored bytes, or the field's own bytes.
    QByteArray GetBuffe(const QString &Pname);
    // The relation that names the table, or null.
    std::shared_ptr<DB_TbaleKey> FindRale(const QString &Ptable);
    // Saves DataSet; keepQuiet: a failure is only kept in gLastError.
    bool ResetSave(bool keepQuiet = false);
    bool NextRow();
    bool PrvRow();
    bool LastRow();
    bool FirstRow();
    // Always false.
    bool FindRow(const QString &field, const QVariant &value);
    // The grouped rows of GroupS with their counts ("数量").
    ado::RecordsetPtr GetGroupData(bool pEdit);
    // The rows of a grid cell's input prompt list, narrowed by the typed text.
    ado::RecordsetPtr GetPromptDataByCellPro(const TFieldUIProper &pCellPro, const QString &pLikeStr);
    // The window's run variables for scripts: the system variables, one per column, and DataSet.
    std::shared_ptr<RunVar_cls> GetRunValueIndex();
    // The stored condition as the designer set it, without the user's data-right condition.
    QString DesignerWhere() const { return designWhere(); }
    // Sets the designer's condition; a user's data-right condition joined in before stays joined,
    // so a new condition never widens the user's rows.
    void SetDesignerWhere(const QString &where);

private:
    // Reads the ledger's change-audit setting once; true when it has one.
    bool ReadChangeConfig();
    // The statement with the key columns (unless skipKeys) and the joins of the related tables;
    // rebuilds NotViewFields when rebuildHidden.
    QString addKeysAndJoins(QString statement, bool skipKeys, bool rebuildHidden);
    bool IsColumnSelected(const QString &statement, const QString &column, const QString &table) const;
    QString GetJoinText(const QString &table);
    std::shared_ptr<class TField> FindModelField(const QString &column) const;
    static QString DefaultOrderColumn(const QString &statement);
    // The keys of the first `rows` rows under the conditions (and `extra`, when given) in `order`.
    QString rowsAhead(qint64 rows, const QString &keyColumn, const QString &order,
                      const QString &extra = QString());
    // The bracketed condition; with the reading setting's " 1=2" part when asked, and without the
    // window's filter and index condition when not windowParts.
    QString conditions(bool withEmptyFirstRead, bool windowParts = true) const;
    // ConditionRefusal, told to the user when tell; true when refused.
    bool refused(bool tell);
    // The same without the window's own filter, index condition and sort.
    bool rowsRefused(bool tell);
    // The main ledger and the other ledgers of the window.
    QStringList windowTables() const;
    // The qualified items ("table.[field]", lower case) the user may not see in the window's
    // tables; read once per question.
    QSet<QString> hiddenItems();
    // The caption of a hidden column as written, for a refusal: the field caption of the ledger it
    // names, or of the first of the window's ledgers that hides it; the column as written when the
    // catalogue gives none.
    QString hiddenCaption(const QSet<QString> &hidden, const QString &column) const;
    bool visibleIn(const QSet<QString> &hidden, const QString &column) const;
    // The select list (or a whole statement's list) less the items that name a field the user may
    // not see; empty when none is left.
    QString cutHiddenItems(const QString &list);
    // The statement that counts the rows under the current conditions.
    QString countStatement();
    // The count the statement gives; -1 when it failed (kept quietly).
    static qint32 countOf(const QString &statement);
    // The designer's select list and condition, for the writers of the stored view.
    QString designSelect() const;
    QString designWhere() const;
    void fillColumnSet();
    void markHiddenColumns();

    QString mvarCaption;
    QString mvarMainTable;
    std::shared_ptr<DB_TbaleKeys> mvarRales;
    qint32 LastBuilder = 0; // 1 GetData, 2 GetGroupData
    std::shared_ptr<DefuleValue_Cls> ChangeConfig;
    QString LastSelectList;
    bool LastSelectListSet = false;
    bool FirstReadDone = false;
    bool m_emptyFirstRead = false; // this read applies the reading setting's " 1=2"

    // What the designer stored, before the current user's cut and conditions.
    QString m_viewSelect;       // the select list as read from the view or set by the window
    QString m_selectAfterRead;  // SQLSelect as the last read left it
    QString m_whereBeforeUser;  // SQLHasWhere before the user's condition was joined in
    QString m_whereWithUser;    // SQLHasWhere right after it was
    QString m_userCondition;    // the user's data-right condition joined in
    QString m_rightsRefusal;    // why a piece of that join cannot stand as a group of its own
};
