#pragma once

// The data set of one selection: the rows of a saved query or of one selection of a designed
// form's data source, or of a table the caller names, together with the SQL parts they were read
// with and a column description of them (tTable).

#include "ledger/DB_TbaleKey.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

class DefuleValue_Cls;
class RemindSub_Cls;
class TField;

class DB_TableData
{
public:
    DB_TbaleKey UseRela;           // the relation to a parent data set; kept for the record editors
    ado::RecordsetPtr DataSource;  // the open rows; callers may replace or drop it
    QString ElseTables;            // tables joined to the main one, separated by "," or "|"
    QString SqlWhere;              // the selection's stored condition, without WHERE
    QString SqlSel;                // the select list, or a whole SELECT statement
    QString InputWhere;            // the condition of filter inputs and of the find dialog, added last
    QString DbSelID;               // the selection's number, as text
    QString SqlSort;               // ORDER BY items
    bool ShowAllToUI = false;      // set by a designed form once it laid out every row

    // --- opening -------------------------------------------------------------------------------
    // Builds the select from the SQL parts, the current values of RuleFields (each an equality),
    // pWhere, InputWhere and SqlSort, and opens it detached (static, batch-optimistic). pSQL
    // replaces "Select * from " + MainTable when SqlSel is empty; pMoreTable prefixes the rule
    // fields with their table; pAddKey puts the main table's key column in front when it is not
    // selected. Null when the statement failed (tTable then has no fields).
    ado::RecordsetPtr GetData(const QString &pSQL, bool pMoreTable, bool pAddKey, const QString &pWhere);
    // Takes the selection's SQL parts and opens its rows with GetData (key column added).
    std::shared_ptr<TTable_Cls> OPenDBBySel(const RemindSub_Cls &sel, const QString &pWhere);
    // Takes the selection's SQL parts with the given order and reads its rows through the selection
    // itself (its stored where when pWhere is empty; no ORDER BY).
    std::shared_ptr<TTable_Cls> GetDBBySel(const RemindSub_Cls &sel, const QString &pWhere, const QString &pOrder);
    // A data set taken from a selection (OPenDBBySel, GetDBBySel) reads for the signed-in user: for
    // anyone but the super user, the select list leaves out every item that names a field his data
    // rights hide in the tables it reads ("*" stands for the fields of those tables), so such a
    // value never reaches the rows, nor a column of tTable. A list of hidden fields only reads the
    // main table's key column. When the user's rights cannot be read, nothing is read.
    bool ReadsForUser() const { return m_readsForUser; }
    // A select list or whole statement over the main table and the other tables ("a,b" or "a|b"),
    // less the items that name a field the signed-in user's data rights hide; unchanged for the
    // super user. Empty when none of its items may be read; a failure to read the rights passes on.
    static QString VisibleToUser(const QString &select, const QString &mainTable, const QString &otherTables);

    // The selection's columns without rows.
    std::shared_ptr<TTable_Cls> GetTableBySel(const RemindSub_Cls &sel);

    // --- values of the rows ----------------------------------------------------------------------
    // The sum of the field over all rows (Null as 0); 0 without rows or for a field not in tTable.
    double GetSum(const QString &pFieldName);
    // The smallest or largest value of the field (numbers, dates by day, texts without regard to
    // case); empty without rows, for a field not in tTable or of another type. The current row is
    // kept.
    QVariant GetMin(const QString &pFieldName);
    QVariant GetMax(const QString &pFieldName);
    // The bookmark of the first row holding the field's largest value; empty as GetMax.
    QVariant GotoMaxDataRowBookmark(const QString &pFieldName);
    // The distinct values of the field (dates as year-and-month texts, newest first), from its
    // table, under SqlWhere when pAddWhere. Null when the statement failed.
    ado::RecordsetPtr GetDistinctFieldDB(const TField &pField, bool pAddWhere);
    // The RowMark of the current row: key name, "=", the key value as an SQL literal of the key's
    // type (the empty text's literal without a current row).
    QString GetKeyValueSQL();
    // The current row's key value as text; empty without a current row.
    QString GetKeyValue();
    QString GetSelIndex2() const { return QStringLiteral("R") + DbSelID; }
    QString GetSelIndex() const { return QStringLiteral("Sel") + DbSelID; }

    // --- changing the rows (nothing is saved until Updata or ResetSave) --------------------------
    bool ResetSave(qint32 pSaveMode);
    // Saves every row; the operation log gets a line when the save succeeded.
    bool Updata();
    // True when some field of RuleFields holds a value.
    bool HasWhereValue();
    bool NextRow();
    bool PrvRow();
    void LastRow();
    void FirstRow();
    bool FindRow(const TField &pField, const QVariant &pValue) const;
    // Deletes the current row and moves to the next one (the first when it was the end).
    bool DelCurr();
    // Fills a new current row: the values of pDeflueValue's plain pairs, or, without it, the
    // current values of RuleFields (only when pNotRale or RuleFields exists).
    void SetFieldValue(const DefuleValue_Cls *pDeflueValue, bool pNotRale);
    // Long binary values of the current row, kept in TSysFiles under MainTable + field + key value.
    bool SetBuffe(const QString &pFieldName, const QByteArray &pBuffe, bool pClose);
    QByteArray GetBuffe(const QString &pFieldName, QString &pKey);

    // --- properties ------------------------------------------------------------------------------
    QString Coption() const { return m_caption; }
    void setCoption(const QString &value) { m_caption = value; }
    // Created empty on first read.
    std::shared_ptr<TTable_Cls> RuleFields();
    void setRuleFields(std::shared_ptr<TTable_Cls> fields) { m_ruleFields = std::move(fields); }
    bool hasRuleFields() const { return m_ruleFields != nullptr; }
    QString MainTable() const { return m_mainTable; }
    void setMainTable(const QString &value) { m_mainTable = value; }
    QString SQLLast() const { return QString(); }
    // Created on first read, named MainTable and captioned Coption.
    std::shared_ptr<TTable_Cls> tTable();

private:
    void loadColumns();
    QVariant extremeValue(const QString &pFieldName, int wanted, QVariant *bookmark);
    std::shared_ptr<TField> mainKeyField() const;

    // The select list (or whole statement) less its items that the signed-in user may not see;
    // unchanged for the super user and for a data set not taken from a selection.
    QString visibleSelect(const QString &select, const QString &otherTables) const;

    QString m_caption;
    QString m_mainTable;
    bool m_readsForUser = false;
    std::shared_ptr<TTable_Cls> m_ruleFields;
    std::shared_ptr<TTable_Cls> m_table;
};
