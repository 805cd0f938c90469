#pragma once

#include "platform/ado/Recordset.h"
#include "script/RunVars_Cls.h"

#include <QString>

#include <memory>

class Order_cls;
class QObject;
class TField;

// The run object of a script node: evaluates the node's value items and formulas and builds the
// WHERE text of its conditions. The host is the window the script runs for, the data sets of a
// designed form (DBRESets_Cls), or null; without a host, fields are read from the run record sets
// of RVars (item 1 the newest, item 2 the one before).
class RunOrder_Cls
{
public:
    // The run variables of the current run; the runner sets them at the start of each run.
    std::shared_ptr<RunVars_Cls> RVars;
    // The node whose line runs; the runner sets it before the end of a save-to-file block. Not owned.
    Order_cls *ROrder = nullptr;

    // Writes the value (evaluated once more as a value item) to the target item: a "Field_" target
    // through the host's SetFieldsValue, or into run record set 1 without a host; a "TmpField_"
    // target with a host into run record set 2 when there is one (an empty value as Null). Other
    // targets are not written. True when something was written.
    bool SetValue(const QString &pTarget, const QString &pValue, QObject *pHost);

    // The column a field reference names: after the first "." for "USE<...>.<column>" (any case),
    // "<table>.<column>" after "Field_" in a longer reference, otherwise the reference itself.
    QString GetFieldNameByStr(const QString &pStr) const;
    // The formula of the line's first "#KV_" item before "#KWhere_".
    QString GetFieldValue(const QString &pLine, QObject *pHost);
    // The value a "DBSelect_" text reads from the database: the first column of the first row, Null
    // as the empty text. A text without "DBSelect_", or a condition that cannot be built, raises.
    QString GetSelDBValue(const QString &pStr, QObject *pHost);
    // The value of a "VAut_" formula (worked out left to right, without precedence) or of a
    // single value item, as text. Errors of the items reach the caller.
    QString RunAccount(const QString &pStr, QObject *pHost);
    QString ATxtRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;
    QString AnumberRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;
    QString AdateRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;

    // The WHERE text (without the word) of the conditions "#KR_ ... #KS_ ... #KV_ ..." separated by
    // "#KVirADD_". A fault is shown as a script error and answers the empty text.
    QString GetWhereSel(const QString &pStr, QObject *pHost);

    // The record set a loop (type 1) or a save-to-file start (type 17) walks: a run record set by its
    // "#KList_" key, or a query of the "#KSel_" table and conditions (`opened` then set). A key that
    // names no run record set, or conditions that cannot be built, raise; a query the database
    // refuses gives null.
    ado::RecordsetPtr GetCycReset(const QString &pLine, QObject *pHost, bool &opened, qint32 pType);
    // The truth of a condition line: its comparisons taken strictly left to right, "AND" and "OR"
    // evaluating the next one only when it can change the result. Faults raise.
    bool RunIFStr(const QString &pLine, QObject *pHost);

    // A modify line: with `write` the computed value goes to the target (true when written);
    // without, it is handed back in `value` and the answer is false.
    bool RunUpdata(const QString &pLine, QObject *pHost, QString &value, bool write);
    // An add line: one new record in the line's table, every value as text, an empty one Null
    // except in text columns, which keep their default. A record that cannot be added raises and
    // leaves the table as it was.
    QString RunAddStr(const QString &pLine);
    // Delete and the row-item statements have no effect.
    bool RunDeldata(const QString &) { return false; }
    void RunAddReset(const QString &) {}
    // An action line: the action name, its argument and where text handed to the host's
    // ActionOrder (with the record set, which the host may replace, when one is given). A fault
    // shows the script error and the run goes on. Without a host nothing is called.
    void RunShow(const QString &pLine, QObject *pHost, ado::RecordsetPtr *pReset);

    // The comparison of two values by the operator text (its code before "\view:"): "=" and "<>"
    // compare texts ignoring case; ordering compares numbers as doubles, else texts.
    static bool CompareValues(const QString &pLeft, const QString &pOperator, const QString &pRight);

private:
    // The run record set at that position of RVars->ResetCol().
    ado::RecordsetPtr GetRunReset(qint32 position) const;
    ado::RecordsetPtr GetRunReset(const QString &key) const;
    // The value of one item: a literal ("VInput_"), a field of the host or of a run record set
    // ("Field_", "TmpField_"), a formula ("VAut_"), a date or user placeholder ("Sys_", "SysVar_");
    // any other text as it is.
    QString EvalValue(const QString &pItem, QObject *pHost);
    // As GetWhereSel, raising its faults.
    QString whereText(const QString &pStr, QObject *pHost);
    // The truth of one comparison, or the answer to a question item ("#KMsgbox_").
    bool EvalCondition(const QString &pStr, QObject *pHost);
    // The text of the action and the work out of its argument and where (RunShow without the call).
    void workOutAction(const QString &pLine, QObject *pHost, ado::RecordsetPtr *pReset, QString &name,
                       QString &argument, QString &where);
    // The table and "key column,autonumber value" of the end of a save-to-file block.
    void workOutSaveToFileEnd(const ado::RecordsetPtr *pReset, QString &argument, QString &where);
    // One SQL condition on the field by the operator's caption, the value as a literal of the
    // field's type.
    QString BuildCondition(const std::shared_ptr<TField> &pField, const QString &pCaption, const QString &pValue) const;
    // The field of the current record of the record set, Null as the empty text.
    static QString currentFieldText(const ado::RecordsetPtr &reset, const QString &name);
};
