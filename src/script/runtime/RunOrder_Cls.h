#pragma once

#include "platform/ado/Recordset.h"
#include "script/RunVars_Cls.h"

#include <QString>

#include <memory>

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

    // The column a field reference names: after the first "." for "USE<...>.<column>" (any case),
    // "<table>.<column>" after "Field_" in a longer reference, otherwise the reference itself.
    QString GetFieldNameByStr(const QString &pStr) const;
    // The value of a "VAut_" formula (worked out left to right, without precedence) or of a
    // single value item, as text. Errors of the items reach the caller.
    QString RunAccount(const QString &pStr, QObject *pHost);
    QString ATxtRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;
    QString AnumberRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;
    QString AdateRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;

    // The WHERE text (without the word) of the conditions "#KR_ ... #KS_ ... #KV_ ..." separated by
    // "#KVirADD_". A fault is shown as a script error and answers the empty text.
    QString GetWhereSel(const QString &pStr, QObject *pHost);

private:
    // The run record set at that position of RVars->ResetCol().
    ado::RecordsetPtr GetRunReset(qint32 position) const;
    // The value of one item: a literal ("VInput_"), a field of the host or of a run record set
    // ("Field_", "TmpField_"), a formula ("VAut_"), a date or user placeholder ("Sys_", "SysVar_");
    // any other text as it is.
    QString EvalValue(const QString &pItem, QObject *pHost);
    // One SQL condition on the field by the operator's caption, the value as a literal of the
    // field's type.
    QString BuildCondition(const std::shared_ptr<TField> &pField, const QString &pCaption, const QString &pValue) const;
    // The field of the current record of the record set, Null as the empty text.
    static QString currentFieldText(const ado::RecordsetPtr &reset, const QString &name);
};
