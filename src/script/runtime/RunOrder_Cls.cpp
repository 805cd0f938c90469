/*
 * Interprets single script statements: texts made of "#K..." markers, each followed by a value and
 * a "\view:" caption. Order_cls walks the script and calls in here for loops, conditions, changes,
 * new records and actions. Values are worked out by EvalValue and RunAccount, which call each
 * other; whereText turns condition items into SQL, while EvalCondition compares values in memory.
 * RVars must be set before a record set of the run is read: the first serves "Field_" references
 * and the second "TmpField_" ones. Malformed statements raise TrappedError, except in RunShow and
 * GetWhereSel, which show a message instead.
 */
#include "script/runtime/RunOrder_Cls.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "db/PubLicReadDB_Bas.h"
#include "db/SQLAction_Cls.h"
#include "forms/Frm_Temp.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/DBRESets_Cls.h"
#include "query/reminds_cls.h"
#include "script/Operation_Cls.h"
#include "script/Order_cls.h"
#include "script/runtime/ScriptRun.h"

#include <QObject>

#include <optional>

namespace {

const QString kViewPrefix = QStringLiteral("\\view:");

// Ignores letter case, unlike the search for most of the "#K" markers.
qsizetype findView(const QString &text, qsizetype from = 0)
{
    return text.indexOf(kViewPrefix, from, Qt::CaseInsensitive);
}

// The text after the first marker up to the next "\view:" (to the end when there is none and
// toEnd is set). A missing marker, or a missing "\view:" without toEnd, is a malformed item.
QString textAfterMarker(const QString &text, const QString &marker, bool toEnd = false)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        throw TrappedError::invalidCall();
    const qsizetype start = at + marker.size();
    const qsizetype end = findView(text, start);
    if (end < 0) {
        if (!toEnd)
            throw TrappedError::invalidCall();
        return text.mid(start);
    }
    return text.mid(start, end - start);
}

// The text up to and including the first "_"; empty when there is none.
QString prefixOf(const QString &text)
{
    const qsizetype underscore = text.indexOf(QLatin1Char('_'));
    return underscore < 0 ? QString() : text.left(underscore + 1);
}

// The body of a "<prefix>_<name>\view:<caption>" text: after the first "_", up to "\view:".
QString nameOf(const QString &text)
{
    // "Field_UseT.Qty\view:Amount" gives "UseT.Qty". Without an underscore the search result of -1
    // becomes 0, so the text is taken from its start.
    const qsizetype start = text.indexOf(QLatin1Char('_')) + 1;
    const qsizetype view = findView(text, start);
    return view < 0 ? text.mid(start) : text.mid(start, view - start);
}

// For these type codes BuildCondition lets an empty string count as no value, beside Null.
bool isTextType(qint16 type)
{
    return type == -2 || type == -3;
}

// The text after the first marker (any case) to the end; a missing marker is a malformed item.
QString textAfter(const QString &text, const QString &marker, qsizetype from = 0)
{
    const qsizetype at = text.indexOf(marker, from, Qt::CaseInsensitive);
    if (at < 0)
        throw TrappedError::invalidCall();
    return text.mid(at + marker.size());
}

// The table of the first "#KT_Tab<table>\view:" item.
QString tableOf(const QString &text)
{
    // "#KT_TabStock\view:Goods" gives "Stock": the three characters dropped are the "Tab" that the
    // editor puts before each table name.
    return textAfterMarker(text, QStringLiteral("#KT_")).mid(3);
}

// The actions whose window lets the user save records, and the save of the window's changes
// (DBSave), which asks first and tells a refused save: the run so far is committed before them, so
// that what the user saves is never taken back with the run, and no transaction holds the database
// while a question or a message waits on the user.
bool opensSavingWindow(const QString &action)
{
    // Compared exactly with the name workOutAction returns, which has no closing underscore. An
    // action that opens a window with a save of its own has to be added here, or it runs inside
    // the open transaction.
    static const QStringList kNames = {
        QStringLiteral("AddNew"),   QStringLiteral("DBUpdata"),    QStringLiteral("GAddNew"),
        QStringLiteral("DBInputV"), QStringLiteral("DBGridsheet"), QStringLiteral("KeyVyrShowSelectKey"),
        QStringLiteral("SubList"),  QStringLiteral("DBAllEdit"),   QStringLiteral("DBSave"),
    };
    return kNames.contains(action);
}

} // namespace

// "UseStock.Qty" gives "Qty", and "Field_USEStock.Qty" gives "USEStock.Qty". Other texts come back
// unchanged, so a plain column name may be passed too. The first test ignores letter case; the
// second needs "USE" in capitals.
QString RunOrder_Cls::GetFieldNameByStr(const QString &pStr) const
{
    const qsizetype dot = pStr.indexOf(QLatin1Char('.'));
    if (pStr.left(3).compare(QStringLiteral("Use"), Qt::CaseInsensitive) == 0 && dot >= 0)
        return pStr.mid(dot + 1);
    // "*Field_USE*.*": a table-qualified reference after "Field_", usable in SQL as it is.
    const QString field = QStringLiteral("Field_");
    const qsizetype at = pStr.indexOf(field + QStringLiteral("USE"));
    if (at >= 0 && pStr.indexOf(QLatin1Char('.'), at) >= 0)
        return pStr.mid(pStr.indexOf(field) + field.size());
    return pStr;
}

// Works out an automatic expression; any other item goes straight to EvalValue. The expression is
// taken strictly from left to right, without precedence: 2+3*4 is worked out as (2+3)*4.
QString RunOrder_Cls::RunAccount(const QString &pStr, QObject *pHost)
{
    if (prefixOf(pStr) != QStringLiteral("VAut_"))
        return EvalValue(pStr, pHost);

    // The parts alternate between operand and operator, which is why the loop starts at 1 and
    // steps by 2.
    const QStringList parts = PublicFunction_Bas::SplitByOperators(nameOf(pStr));
    const Operation_Cls &operation = Operation_Cls::instance();
    QString result = EvalValue(parts.first().trimmed(), pHost);
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString op = parts.at(i).trimmed();
        // An operator at the very end gets an empty operand, so the index never leaves the list.
        const QString next = i + 1 < parts.size() ? EvalValue(parts.at(i + 1).trimmed(), pHost) : QString();
        // The kind of calculation is chosen anew at each step from the result so far: numbers when
        // both sides are numeric, a date when the left side is one, text otherwise.
        if (vb::IsNumeric(result) && vb::IsNumeric(next))
            result = operation.AnumberRun(result, op, next);
        else if (vb::IsDate(result))
            result = operation.AdateRun(result, op, next);
        else
            result = operation.ATxtRun(result, op, next);
    }
    return result;
}

// This and the two methods below forward to the shared Operation_Cls instance, the same one
// RunAccount uses directly.
QString RunOrder_Cls::ATxtRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const
{
    return Operation_Cls::instance().ATxtRun(pProValue, pAccounSing, pNext);
}

QString RunOrder_Cls::AnumberRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const
{
    return Operation_Cls::instance().AnumberRun(pProValue, pAccounSing, pNext);
}

QString RunOrder_Cls::AdateRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const
{
    return Operation_Cls::instance().AdateRun(pProValue, pAccounSing, pNext);
}

// The variant for actions: an error ends in a message and a null string. GetCycReset and
// GetSelDBValue call whereText directly, so there a malformed condition stops the statement before
// any query is sent.
QString RunOrder_Cls::GetWhereSel(const QString &pStr, QObject *pHost)
{
    try {
        return whereText(pStr, pHost);
    } catch (...) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("Err:GetWhereSel   脚本运行错误!"));
        return QString();
    }
}

// Builds the text after "Where" from items separated by "#KVirADD_". Each item is taken apart into
// connector, field, operator and value, and becomes one condition in brackets. When no item holds
// a condition the result is empty.
QString RunOrder_Cls::whereText(const QString &pStr, QObject *pHost)
{
    {
        QString where;
        const auto items = PublicFunction_Bas::SplitToCollection(pStr, QStringLiteral("#KVirADD_"), true);
        for (const auto &entry : *items) {
            QString item = *entry;
            // The closing placeholder (or anything without a condition) ends the list.
            if (item.size() < kViewPrefix.size() || item.startsWith(kViewPrefix, Qt::CaseInsensitive))
                break;

            QString connector;
            // From the second item on, the text may start with the connector. In
            // "AND\view:And#KR_Field_..." the caption mark comes before the first underscore, so
            // "AND" is taken off and the item then starts at "#KR_". A first item that starts at
            // "#KR_" has its underscore first and no connector.
            const qsizetype view = findView(item);
            const qsizetype underscore = item.indexOf(QLatin1Char('_'));
            if (view >= 0 && (underscore < 0 || view < underscore)) {
                connector = item.left(view);
                const qsizetype condition = item.indexOf(QStringLiteral("#K"));
                if (condition < 0)
                    throw TrappedError::invalidCall();
                item = item.mid(condition);
            }

            // Two cuts lead to the field: "#KR_Field_UseT.Qty\view:Amount" first gives
            // "Field_UseT.Qty", and the next nameOf gives "UseT.Qty".
            const QString reference = nameOf(item);
            // A part left as the editor offers it, with neither a field nor a comparison chosen,
            // is no condition.
            if (reference.isEmpty() && textAfterMarker(item, QStringLiteral("#KS_"), true).isEmpty())
                continue;
            const QString fieldName = nameOf(reference);
            std::shared_ptr<TField> field;
            // A host that manages record sets resolves the name among its own fields; for another
            // host, or none, the general lookup is used.
            if (auto *sets = qobject_cast<DBRESets_Cls *>(pHost))
                field = sets->GetFieldByStr(fieldName);
            else
                field = PublicFunction_Bas::GetFieldByStr(fieldName);

            // "#KS_<code>\view:<caption>#KV_...": the operator's code and its caption.
            const QString operatorCode = textAfterMarker(item, QStringLiteral("#KS_"));
            // The caption and not the code selects the SQL operator. Its blanks are part of the
            // comparison in BuildCondition, so it must not be trimmed.
            const qsizetype captionAt = findView(item, item.indexOf(QStringLiteral("#KS_"))) + kViewPrefix.size();
            const QString caption = PublicFunction_Bas::CutAtText(item.mid(captionAt), QStringLiteral("#K"), true);
            const QString valueItem = textAfterMarker(item, QStringLiteral("#KV_"));
            // Decides where the value comes from: typed text and fields go through EvalValue, an
            // expression through RunAccount. A value without an underscore has no prefix and is
            // passed on as empty, which suits the tests for Null, as they do not look at it.
            const QString valuePrefix = prefixOf(valueItem);

            const QString lead = QStringLiteral("  ") + connector + QStringLiteral(" (");
            if (valuePrefix.isEmpty()) {
                where += lead + BuildCondition(field, caption, QString()) + QStringLiteral(") ");
            } else if (valuePrefix == QStringLiteral("VInput_") || valuePrefix == QStringLiteral("Field_")) {
                where += lead + BuildCondition(field, caption, EvalValue(valueItem, pHost)) + QStringLiteral(") ");
            } else if (valuePrefix == QStringLiteral("VAut_")) {
                where += lead + BuildCondition(field, caption, RunAccount(valueItem, pHost)) + QStringLiteral(")");
            } else if (valuePrefix == QStringLiteral("TmpField_")) {
                // Without a field the condition stays as written, for the caller to fill in.
                if (!field)
                    where += lead + reference + operatorCode + valueItem + QStringLiteral(") ");
                else
                    where += lead + BuildCondition(field, caption, QString()) + QStringLiteral(") ");
            }
        }
        return where;
    }
}

// Positions count from 1. Run variables that are not set raise an error here and are never taken
// for a missing record.
ado::RecordsetPtr RunOrder_Cls::GetRunReset(qint32 position) const
{
    if (!RVars)
        throw TrappedError::objectNotSet();
    return RVars->ResetCol()->Item(position);
}

// The key is the text a loop line names in its "#KList_" item.
ado::RecordsetPtr RunOrder_Cls::GetRunReset(const QString &key) const
{
    if (!RVars)
        throw TrappedError::objectNotSet();
    return RVars->ResetCol()->Item(key);
}

// Turns one value item into text, guided by the part up to its first underscore. An item without
// an underscore, or with another prefix, comes back exactly as passed, leading blanks included:
// "5" gives "5", and so does "VInput_5\view:five".
QString RunOrder_Cls::EvalValue(const QString &pItem, QObject *pHost)
{
    const QString item = vb::LTrim(pItem);
    const QString prefix = prefixOf(item);
    if (prefix.isEmpty())
        return pItem;
    const QString name = nameOf(item);

    if (prefix == QStringLiteral("VInput_"))
        return name;
    if (prefix == QStringLiteral("Field_")) {
        // With a host the value comes from what the host holds for the field; without one, from
        // the current record of the first set.
        if (pHost)
            return vb::CStr(CallByName(pHost, "GetFieldValue", {GetFieldNameByStr(name)}));
        const ado::RecordsetPtr reset = GetRunReset(1);
        // With no current record the value is empty, where reading the field would fail.
        if (reset->Eof() || reset->Bof())
            return QString();
        return currentFieldText(reset, GetFieldNameByStr(name));
    }
    // Reads the second record set even when there is a host.
    if (prefix == QStringLiteral("TmpField_"))
        return currentFieldText(GetRunReset(2), GetFieldNameByStr(name));
    if (prefix == QStringLiteral("VAut_"))
        return RunAccount(item, pHost);
    if (prefix == QStringLiteral("Sys_") || prefix == QStringLiteral("SysVar_")) {
        const qsizetype view = findView(item);
        // System values are named by their caption, in which the macros are replaced. An item
        // without a caption uses its own text, less "Sys_".
        QString caption = view < 0 ? QString() : item.mid(view + kViewPrefix.size());
        if (caption.isEmpty())
            caption = QString(item).remove(QStringLiteral("Sys_"));
        return PubLicReadDB_Bas::ReplaceDateUserMacro(caption);
    }
    return pItem;
}

// Writes one comparison in SQL for a column. The captions must equal those of the editor's
// comparison list to the last blank, such as the two blanks in " <=  (不大于)", so a change there has
// to be made here too. A null field raises an error.
QString RunOrder_Cls::BuildCondition(const std::shared_ptr<TField> &pField, const QString &pCaption,
                                     const QString &pValue) const
{
    if (!pField)
        throw TrappedError::objectNotSet();
    const QString column = pField->GetFullName2();
    const qint16 type = pField->Type_int();
    // Writes the value as an SQL literal that fits the column's type, so the same text can come
    // out differently for a number and a text column.
    auto literal = [type](const QString &value) { return gDBEdit->toSQLstrByType(value, type); };

    if (pCaption == QStringLiteral(" = (等于)"))
        return column + QStringLiteral(" = ") + literal(pValue);
    if (pCaption == QStringLiteral(" <> (不等于)"))
        return column + QStringLiteral(" <> ") + literal(pValue);
    if (pCaption == QStringLiteral(" < (小于)"))
        return column + QStringLiteral(" < ") + literal(pValue);
    if (pCaption == QStringLiteral(" >= (不小于)"))
        return column + QStringLiteral(" >= ") + literal(pValue);
    if (pCaption == QStringLiteral(" >  (大于)"))
        return column + QStringLiteral(" > ") + literal(pValue);
    if (pCaption == QStringLiteral(" <=  (不大于)"))
        return column + QStringLiteral(" <= ") + literal(pValue);
    // The value is matched literally: its wildcards and quotes cannot change the pattern.
    if (pCaption == QStringLiteral(" like (包含)"))
        return PublicFunction_Bas::ContainsCondition(column, pValue);
    if (pCaption == QStringLiteral("not like(不包含)"))
        return QStringLiteral("Not ") + PublicFunction_Bas::ContainsCondition(column, pValue);
    if (pCaption == QStringLiteral("In 在之中")) {
        // The value is the name of a saved query, whose SQL becomes the list to search in. An
        // unknown name raises an error, since there would be nothing to put in the brackets.
        const auto query = gReminds ? gReminds->FindSubByName(pValue.trimmed()) : nullptr;
        if (!query)
            throw TrappedError::objectNotSet();
        return column + QStringLiteral(" In ( ") + query->GetSQL(QString()) + QStringLiteral(")");
    }
    if (pCaption == QStringLiteral("为空(IsNUll) ")) {
        // A text column T.Name gives "(T.Name Is Null  OR T.Name='')"; for other types the second
        // half is left out. The brackets keep the OR together when further conditions follow.
        const QString orEmpty = isTextType(type) ? QStringLiteral(" OR ") + column + QStringLiteral("=''") : QString();
        return QStringLiteral("(") + column + QStringLiteral(" Is Null ") + orEmpty + QStringLiteral(")");
    }
    if (pCaption == QStringLiteral("不为空(Not NUll) ")) {
        // The exact opposite of the test above: a text column must be neither Null nor an empty
        // string.
        const QString andFilled =
            isTextType(type) ? QStringLiteral(" And ") + column + QStringLiteral("<>''") : QString();
        return QStringLiteral("(") + column + QStringLiteral(" Is not Null ") + andFilled + QStringLiteral(")");
    }
    return column;
}

QString RunOrder_Cls::currentFieldText(const ado::RecordsetPtr &reset, const QString &name)
{
    return vb::CStr(PublicFunction_Bas::NzValue(reset->Field(name).Value()));
}

// Writes a value to the place its target names and tells whether there was one. Without a host
// only "Field_" can be written, into the first record set. With a host, "Field_" goes to the host
// and "TmpField_" to the second set.
bool RunOrder_Cls::SetValue(const QString &pTarget, const QString &pValue, QObject *pHost)
{
    const QString target = vb::LTrim(pTarget);
    const QString prefix = prefixOf(target);
    const QString column = GetFieldNameByStr(nameOf(target));
    if (!pHost) {
        if (prefix != QStringLiteral("Field_"))
            return false;
        // The value is evaluated once more here; a result without an underscore, such as "12",
        // passes through unchanged.
        GetRunReset(1)->Field(column).setValue(EvalValue(pValue, nullptr));
        return true;
    }
    if (prefix == QStringLiteral("Field_")) {
        CallByName(pHost, "SetFieldsValue", {column, EvalValue(pValue, pHost)});
        return true;
    }
    if (prefix == QStringLiteral("TmpField_")) {
        // A missing second set is answered with false, where GetRunReset would raise an error.
        if (!RVars || RVars->ResetCol()->Count() < 2)
            return false;
        // Evaluated without the host on purpose of the target: a "Field_" value is read from the
        // first record set, not from the window.
        const QString value = EvalValue(pValue, nullptr);
        // An empty text is written as an empty QVariant, so the column receives no value instead
        // of an empty string.
        GetRunReset(2)->Field(column).setValue(value.isEmpty() ? QVariant() : QVariant(value));
        return true;
    }
    return false;
}

// Only the part before "#KWhere_" is searched, and there all the text after its first "#KV_" is
// worked out as the value.
QString RunOrder_Cls::GetFieldValue(const QString &pLine, QObject *pHost)
{
    const auto pieces = PublicFunction_Bas::SplitToCollection(pLine, QStringLiteral("#KWhere_"), true);
    return RunAccount(textAfter(*pieces->Item(1), QStringLiteral("#KV_")), pHost);
}

// Builds and runs the query behind a value taken from a table. Table, "#KWhere_" and the first
// condition are looked for one after the other, each from where the last was found, so they have
// to stand in this order.
QString RunOrder_Cls::GetSelDBValue(const QString &pStr, QObject *pHost)
{
    if (!pStr.contains(QStringLiteral("DBSelect_"), Qt::CaseInsensitive))
        throw TrappedError::invalidCall();
    const QString table = tableOf(pStr);
    const qsizetype whereAt = pStr.indexOf(QStringLiteral("#KWhere_"), findView(pStr, pStr.indexOf(QStringLiteral("#KT_"))));
    if (whereAt < 0)
        throw TrappedError::invalidCall();
    const qsizetype conditionsAt = pStr.indexOf(QStringLiteral("#KR_"), whereAt);
    if (conditionsAt < 0)
        throw TrappedError::invalidCall();
    // Uses the variant that raises errors, so a condition that cannot be read never leads to a
    // query without it.
    const QString where = whereText(pStr.mid(conditionsAt), pHost);

    QString sql;
    // With "#KMode_" the query asks for one aggregate, such as SUM over the column named by the
    // first "#KR_" behind the mode. Without it the whole row is selected, and SQLBakValue gives
    // the value.
    const qsizetype modeAt = pStr.indexOf(QStringLiteral("#KMode_"));
    if (modeAt >= 0) {
        const QString aggregate = textAfterMarker(pStr.mid(modeAt), QStringLiteral("#KMode_"));
        const qsizetype referenceAt = pStr.indexOf(QStringLiteral("#KR_"), modeAt);
        if (referenceAt < 0)
            throw TrappedError::invalidCall();
        const QString reference = textAfterMarker(pStr.mid(referenceAt), QStringLiteral("#KR_"));
        sql = QStringLiteral(" SELECT  ") + aggregate + QStringLiteral("(") + GetFieldNameByStr(reference)
              + QStringLiteral(") FROM ") + table + QStringLiteral(" Where ") + where;
    } else {
        sql = QStringLiteral(" SELECT * FROM ") + table + QStringLiteral(" Where ") + where;
    }
    return vb::CStr(PublicFunction_Bas::NzValue(gSQLAction->SQLBakValue(sql, true)));
}

// Supplies the record set for a loop or a save-to-file block. A line with "#KSel_" is queried from
// its table; any other names, under "#KList_", a set the run already holds. The caller hands only
// a newly opened set to the run variables, so "opened" has to be right.
ado::RecordsetPtr RunOrder_Cls::GetCycReset(const QString &pLine, QObject *pHost, bool &opened, qint32 pType)
{
    opened = false;
    if (!pLine.contains(QStringLiteral("#KSel_"), Qt::CaseInsensitive))
        return GetRunReset(textAfterMarker(pLine, QStringLiteral("#KList_")));

    const QString table = tableOf(pLine);
    // The search for conditions starts behind the table's caption, so a "#KR_" earlier in the line
    // is not taken for one.
    const qsizetype tableView = findView(pLine, pLine.indexOf(QStringLiteral("#KT_")));
    qsizetype conditionsAt = pLine.indexOf(QStringLiteral("#KR_"), tableView);
    // The first "#KR_" of a save-to-file start names the key column its end uses.
    if (pType == ScriptNodeType::SaveToFileStart && conditionsAt >= 0)
        conditionsAt = pLine.indexOf(QStringLiteral("#KR_"), conditionsAt + 1);
    if (conditionsAt < 0)
        throw TrappedError::invalidCall();
    const QString sql =
        QStringLiteral(" SELECT * FROM ") + table + QStringLiteral(" Where ") + whereText(pLine.mid(conditionsAt), pHost);
    // Reports that a query was made, not that it succeeded: the callers still test the returned
    // set for null.
    opened = true;
    return gSQLAction->SQLOpenReSet(sql, true);
}

// Evaluates the conditions from left to right, without giving AND precedence: "A OR B AND C" is
// decided as (A OR B) AND C.
bool RunOrder_Cls::RunIFStr(const QString &pLine, QObject *pHost)
{
    if (pLine.contains(QStringLiteral("#KR_DBSelect_"), Qt::CaseInsensitive)) {
        // The condition compares a value from a table. The part before the first "#KVirADD_"
        // describes the query, the part behind it the comparison.
        const auto parts = PublicFunction_Bas::SplitOnce(pLine, QStringLiteral("#KVirADD_"), false);
        if (parts->Count() < 2)
            throw TrappedError::invalidCall();
        const QString value = GetSelDBValue(*parts->Item(1), pHost);
        // The queried value is put in as if it had been typed: 12 gives "#KR_VInput_12\view:..."
        // followed by the operator and right side, which EvalCondition reads like any other
        // condition.
        return EvalCondition(QStringLiteral("#KR_VInput_") + value + kViewPrefix + QStringLiteral("查询值") + *parts->Item(2),
                             pHost);
    }

    const auto items = PublicFunction_Bas::SplitToCollection(pLine, QStringLiteral("#KVirADD_"), true);
    // The first item has no connector, so its outcome is the starting value.
    bool result = EvalCondition(*items->Item(1), pHost);
    for (qint32 i = 2; i <= items->Count(); ++i) {
        const QString &item = *items->Item(i);
        const qsizetype view = findView(item);
        if (view < 0)
            throw TrappedError::invalidCall();
        // Compared in capitals, so "and" works like "AND". A piece that starts with "\view:" has
        // an empty connector and leaves the result as it is.
        const QString connector = item.left(view).toUpper();
        if (connector == QStringLiteral("AND")) {
            // Evaluated only while it can still change the result. This matters for a message box
            // condition: its question is not asked when the outcome is already settled.
            if (result)
                result = EvalCondition(item, pHost);
        } else if (connector == QStringLiteral("OR")) {
            if (!result)
                result = EvalCondition(item, pHost);
        }
    }
    return result;
}

// Splits one condition at "#KS_" and "#KV_" into left side, operator and right side. A message box
// on the left is answered by the user; other conditions are worked out on both sides and compared.
bool RunOrder_Cls::EvalCondition(const QString &pStr, QObject *pHost)
{
    const qsizetype operatorAt = pStr.indexOf(QStringLiteral("#KS_"));
    if (operatorAt < 0)
        throw TrappedError::invalidCall();
    // Taking the text behind "#KR_" also removes a connector that stands before it.
    QString left = textAfter(pStr.left(operatorAt), QStringLiteral("#KR_"));
    // The 4 is the length of the marker "#KS_", as it is of "#KV_" below.
    const QString second = pStr.mid(operatorAt + 4);
    const qsizetype valueAt = second.indexOf(QStringLiteral("#KV_"), 0, Qt::CaseInsensitive);
    if (valueAt < 0)
        throw TrappedError::invalidCall();
    const QString operatorText = second.left(valueAt);
    const QString right = second.mid(valueAt + 4);

    if (left.contains(QStringLiteral("#KMsgbox_"), Qt::CaseInsensitive)) {
        if (left.startsWith(kViewPrefix, Qt::CaseInsensitive))
            left = left.mid(kViewPrefix.size());
        // Starts at 1 so that a "#K" at the very beginning is passed over and the item behind it
        // is found.
        const qsizetype item = left.indexOf(QStringLiteral("#K"), 1);
        if (item < 0)
            throw TrappedError::invalidCall();
        left = left.mid(item);
        const qsizetype underscore = left.indexOf(QLatin1Char('_'));
        const qsizetype view = findView(left);
        if (view < underscore)
            throw TrappedError::invalidCall();
        // The question is the text between that item's first underscore and its caption. It is
        // evaluated as well, so it may be a field or an expression.
        const QString question = EvalValue(left.mid(underscore + 1, view - underscore - 1), pHost);
        const qsizetype expectedEnd = findView(right);
        const QString expected = expectedEnd < 0 ? right : right.left(expectedEnd);
        const int answer = PublicFunction_Bas::ShowMsg(question, 68, QStringLiteral("系统提示"));
        // Answer 6 counts as YES and all others as NO. The expected text is put in capitals, so
        // the editor's key "Yes" matches.
        const QString answerText = answer == 6 ? QStringLiteral("YES") : QStringLiteral("NO");
        return answerText == expected.toUpper();
    }
    return CompareValues(RunAccount(left, pHost), operatorText, RunAccount(right, pHost));
}

// Compares in memory by the operator's code, where BuildCondition goes by the caption. An unknown
// code gives false.
bool RunOrder_Cls::CompareValues(const QString &pLeft, const QString &pOperator, const QString &pRight)
{
    const qsizetype view = findView(pOperator);
    const QString code = view < 0 ? pOperator : pOperator.left(view);
    // Equality is decided on the text, ignoring letter case: "5" and "5.0" are not equal, although
    // ">=" finds them equal as numbers.
    const int text = QString::compare(pLeft, pRight, Qt::CaseInsensitive);
    if (code == QStringLiteral("="))
        return text == 0;
    if (code == QStringLiteral("<>"))
        return text != 0;
    // An empty right side is contained in every text, so this is then true and "not Like" false.
    if (code == QStringLiteral("Like"))
        return pLeft.contains(pRight, Qt::CaseInsensitive);
    if (code == QStringLiteral("not Like"))
        return !pLeft.contains(pRight, Qt::CaseInsensitive);
    // Looks at the left side alone; the right side plays no part in this test or the next.
    if (code == QStringLiteral("IsNUll"))
        return pLeft.isEmpty();
    if (code == QStringLiteral("NotNull"))
        return !pLeft.isEmpty();

    // Ordering: numbers as numbers (whole doubles: no rounding, no 32-bit limit), else texts.
    int order = text;
    // Both sides have to be numeric. "10" is then greater than "9", which a comparison as text
    // would turn round.
    if (vb::IsNumeric(pLeft) && vb::IsNumeric(pRight)) {
        const double left = vb::CDbl(pLeft);
        const double right = vb::CDbl(pRight);
        order = left < right ? -1 : (left > right ? 1 : 0);
    }
    if (code == QStringLiteral(">"))
        return order > 0;
    if (code == QStringLiteral("<"))
        return order < 0;
    if (code == QStringLiteral(">="))
        return order >= 0;
    if (code == QStringLiteral("<="))
        return order <= 0;
    return false;
}

// Works out an assignment. With write set, the value goes to its target and the result tells
// whether SetValue found one. Otherwise the value is only handed back through the parameter and
// the result is false.
bool RunOrder_Cls::RunUpdata(const QString &pLine, QObject *pHost, QString &value, bool write)
{
    // "#KO_" divides the line: the target stands before it and the value behind it.
    const auto pieces = PublicFunction_Bas::SplitToCollection(pLine, QStringLiteral("#KO_"), true);
    if (pieces->Count() < 2)
        throw TrappedError::invalidCall();
    const QString target = textAfter(*pieces->Item(1), QStringLiteral("#KR_"));
    QString valueText = textAfter(*pieces->Item(2), QStringLiteral("#KV_"));
    // The editor's template ends the line with an add placeholder, which would otherwise be read
    // as part of the value.
    const qsizetype placeholder = valueText.indexOf(QStringLiteral("#KVir_"));
    if (placeholder >= 0)
        valueText = valueText.left(placeholder);
    const QString computed = RunAccount(valueText, pHost);
    if (write)
        return SetValue(target, computed, pHost);
    value = computed;
    return false;
}

// Adds one record to the named table and fills it from the items of the line. The returned text is
// always null; a failure is raised as an error.
QString RunOrder_Cls::RunAddStr(const QString &pLine)
{
    const qsizetype tableAt = pLine.indexOf(QStringLiteral("#KT_"), 0, Qt::CaseInsensitive);
    if (tableAt < 0)
        throw TrappedError::invalidCall();
    // The marker was found in any letter case, but textAfterMarker compares exactly, so the four
    // characters are taken from the line itself.
    const QString table = textAfterMarker(pLine.mid(tableAt), pLine.mid(tableAt, 4)).mid(3);
    // The condition 1=2 is never true: the set arrives with the table's columns but without
    // records, ready for the new one.
    const ado::RecordsetPtr reset =
        gSQLAction->SQLOpenReSet1(QStringLiteral(" Select * From ") + table + QStringLiteral(" Where 1=2 "), false);
    if (!reset)
        throw TrappedError::runtime(3021, QStringLiteral("The table %1 cannot be opened").arg(table));

    reset->AddNew();
    const auto pieces = PublicFunction_Bas::SplitToCollection(pLine, QStringLiteral("#KVirADD_"), true);
    for (const auto &entry : *pieces) {
        const QString &piece = *entry;
        // A piece without a marker is the closing placeholder and ends the list.
        if (!piece.contains(QStringLiteral("#K"), Qt::CaseInsensitive))
            break;
        const QString reference = textAfterMarker(piece, QStringLiteral("#KR_"));
        const qsizetype referenceView = findView(piece, piece.indexOf(QStringLiteral("#KR_")));
        const qsizetype valueAt = piece.indexOf(QStringLiteral("#KV_"), referenceView);
        if (valueAt < 0)
            throw TrappedError::invalidCall();
        const QString valueItem = textAfterMarker(piece.mid(valueAt), QStringLiteral("#KV_"));
        // "Field_UseStock.Qty" becomes "UseStock.Qty" and then the column "Qty".
        const QString column = GetFieldNameByStr(nameOf(reference));
        // No host is passed, so fields are read from the run's record sets and not from a window.
        const QString value = EvalValue(valueItem, nullptr);
        ado::Field field = reset->Field(column);
        // An empty value is written as no value, except in columns whose mapped type is -2: these
        // stay as AddNew left them.
        if (!value.isEmpty())
            field.setValue(value);
        else if (gDBEdit->toSysType(qint32(field.Type()), field.DefinedSize()) != -2)
            field.setValue(QVariant());
    }
    // The new record alone; an update that fails leaves the table as it was.
    reset->UpdateBatch(ado::adAffectCurrent);
    reset->Close();
    return QString();
}

// Works out an action and has the host carry it out through its ActionOrder method. Every
// exception ends in a message here, so a failing action does not stop the script or roll it back.
void RunOrder_Cls::RunShow(const QString &pLine, QObject *pHost, ado::RecordsetPtr *pReset)
{
    try {
        QString name;
        QString argument;
        QString where;
        workOutAction(pLine, pHost, pReset, name, argument, where);
        // A null name is the sign that workOutAction has already dealt with the statement, for
        // instance by telling the user that no form was found.
        if (!pHost || name.isNull())
            return; // no host, or an action that stopped itself
        // Created just for the listed actions. It lives to the end of the block, so the pause
        // covers the whole call to the host.
        std::optional<ScriptRun::WindowPause> pause;
        if (opensSavingWindow(name))
            pause.emplace();
        // Only the end of a save-to-file block passes a record set. The host gets a pointer to the
        // caller's variable, which is valid just for the duration of the call.
        if (pReset)
            CallByName(pHost, "ActionOrder", {name, argument, where, QVariant::fromValue(pReset)});
        else
            CallByName(pHost, "ActionOrder", {name, argument, where});
    } catch (...) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("脚本运行错误,请检查脚本设置!"), 64);
    }
}

// Translates an action line into the name, argument and condition for ActionOrder. What the last
// two hold depends on the action: a table, an id, a text, a column or an SQL condition. A null
// name on return means that there is nothing to call.
void RunOrder_Cls::workOutAction(const QString &pLine, QObject *pHost, ado::RecordsetPtr *pReset,
                                 QString &name, QString &argument, QString &where)
{
    qsizetype restAt = 0;
    const qsizetype idAt = pLine.indexOf(QStringLiteral("#KAID_"), 0, Qt::CaseInsensitive);
    if (idAt >= 0) {
        // The 6 is the length of "#KAID_". "#KAID_DBReport_..." gives the name "DBReport".
        const qsizetype start = idAt + 6;
        restAt = pLine.indexOf(QLatin1Char('_'), start);
        if (restAt < 0)
            throw TrappedError::invalidCall();
        name = pLine.mid(start, restAt - start);
    } else {
        // A line without an action id is named by its first marker, "#K" included:
        // "#KVyrSaveToFileE_..." gives "#KVyrSaveToFileE".
        const qsizetype hash = pLine.indexOf(QLatin1Char('#'));
        restAt = pLine.indexOf(QLatin1Char('_'), hash);
        if (hash < 0 || restAt < 0)
            throw TrappedError::invalidCall();
        name = pLine.mid(hash, restAt - hash);
    }
    // The underscore is put back, so the tests below use the keys as the action list has them.
    const QString key = name + QLatin1Char('_');
    argument = QString(""); // empty, not null: the action is worked out
    where = QString("");

    const qsizetype conditionAt = pLine.indexOf(QStringLiteral("#KR_"), restAt, Qt::CaseInsensitive);
    // Without a condition only the actions named here take an argument; for others both texts stay
    // empty.
    if (conditionAt < 0) {
        auto afterItem = [&](const QString &marker, qsizetype skip) {
            const qsizetype at = pLine.indexOf(marker);
            const qsizetype view = at < 0 ? -1 : findView(pLine, at);
            if (view < 0)
                throw TrappedError::invalidCall();
            // Runs to the end of the line and starts after the caption mark. For the two saving
            // actions it starts a further two characters on.
            return pLine.mid(view + skip);
        };
        if (key == QStringLiteral("ActSelSave_"))
            argument = afterItem(QStringLiteral("#KActSelSave_"), kViewPrefix.size() + 2);
        else if (key == QStringLiteral("ActSaveArea_"))
            argument = afterItem(QStringLiteral("#KActSaveArea_"), kViewPrefix.size() + 2);
        else if (key == QStringLiteral("RunSQL_"))
            argument = afterItem(QStringLiteral("VAut_"), kViewPrefix.size());
        else if (key == QStringLiteral("#KVyrSaveToFileE_"))
            workOutSaveToFileEnd(pReset, argument, where);
        return;
    }

    const QString conditions = pLine.mid(conditionAt);
    // A comparison in the line makes the text an SQL condition. Failing that, a field reference
    // gives just its column name: "Field_UseStock.ID\view:" gives "ID".
    if (pLine.indexOf(QStringLiteral("#KS_"), restAt, Qt::CaseInsensitive) >= 0) {
        where = GetWhereSel(conditions, pHost);
        argument = pLine.contains(QStringLiteral("#KT_")) ? tableOf(pLine) : QString("");
    } else if (conditions.contains(QStringLiteral("Field_"))) {
        const qsizetype fieldAt = conditions.indexOf(QStringLiteral("Field_")) + 6;
        const qsizetype view = findView(conditions);
        if (view < fieldAt)
            throw TrappedError::invalidCall();
        where = GetFieldNameByStr(conditions.mid(fieldAt, view - fieldAt));
    }

    // The editor's prefixes are cut off again: "Rep7" gives "7" and "SEl12" gives "12". A form key
    // was stored without one and is taken whole.
    if (key == QStringLiteral("DBReport_"))
        argument = textAfterMarker(pLine, QStringLiteral("#KReport_")).mid(3);
    else if (key == QStringLiteral("DBInputV_"))
        argument = textAfterMarker(pLine, QStringLiteral("#KShowSel_")).mid(3);
    else if (key == QStringLiteral("DBGridsheet_"))
        argument = textAfterMarker(pLine, QStringLiteral("#KShowGridSheet_"));
    else if (key == QStringLiteral("KeyVyrShowSelectKey_")) {
        // The keyword is worked out from the host's current record and decides which forms are
        // offered.
        const QString selectKey = GetFieldValue(pLine, pHost);
        // An empty value carries no keyword: no form is related to the record (the host would be
        // asked to open a form without an id).
        std::shared_ptr<UIGrids_Cls::Forms> forms;
        if (!selectKey.isEmpty()) {
            if (!gUIGrids)
                PublicFunction_Bas::LoadUIGrids();
            forms = gUIGrids->GetUIGridsBySelKey(selectKey);
            // A single match is opened without asking; the chooser below is for several.
            if (forms->Count() == 1) {
                argument = forms->Item(1)->IDKey();
                return;
            }
        }
        if (!forms || forms->Count() == 0) {
            MessageHandler::current().showNotice(QStringLiteral("没有找到匹配的表单文件，请检查关联关键字！"), 2, QString(),
                                                 false, QString());
            name = QString(); // nothing to call
            return;
        }
        // The host becomes the dialog's parent only if it is a widget; the isWidgetType test is
        // what makes the cast valid.
        Frm_Temp chooser(pHost && pHost->isWidgetType() ? static_cast<QWidget *>(pHost) : nullptr);
        chooser.FTCol = forms;
        chooser.FTType = 1;
        chooser.exec();
        // Closed without a choice, the dialog leaves no form, and the action ends with a notice
        // and a null name.
        if (chooser.FTUIGrid && !chooser.FTUIGrid->IDKey().isEmpty()) {
            argument = chooser.FTUIGrid->IDKey();
            return;
        }
        MessageHandler::current().showNotice(QStringLiteral("没有找到匹配的表单文件！"), 2, QString(), false, QString());
        name = QString();
    }
}

// Finds the record that the block has just saved and describes it as a table name and a
// "column,id" pair. Run variables play no part: all comes from the start line and the passed
// record set.
void RunOrder_Cls::workOutSaveToFileEnd(const ado::RecordsetPtr *pReset, QString &argument, QString &where)
{
    // The block's own start line, the node just before this end: it names the table and, in its
    // first "#KR_" item, the key column, wherever the block stands in the script.
    if (!ROrder || !ROrder->FatherOrder)
        throw TrappedError::objectNotSet();
    // While the siblings are walked, "previous" trails by one node, so it is the start line when
    // the end is reached. An end that comes first has no previous node and is rejected below, like
    // one that follows another kind of statement.
    const Order_cls *start = nullptr;
    const Order_cls *previous = nullptr;
    for (const auto &node : *ROrder->FatherOrder->Orders()) {
        if (node.get() == ROrder) {
            start = previous;
            break;
        }
        previous = node.get();
    }
    if (!start || start->OType != ScriptNodeType::SaveToFileStart)
        throw TrappedError::invalidCall();
    const QString &text = start->OrderStr;
    const QString table = tableOf(text);
    const qsizetype tableView = findView(text, text.indexOf(QStringLiteral("#KT_")));
    const qsizetype keyAt = text.indexOf(QStringLiteral("#KR_"), tableView);
    // Each search starts where the last one ended and passes a failure on as -1, so one test at
    // the end covers them all. "#KR_Field_UseT.ID\view:" gives the key column "ID".
    const qsizetype dot = keyAt < 0 ? -1 : text.indexOf(QLatin1Char('.'), keyAt);
    const qsizetype keyView = dot < 0 ? -1 : findView(text, dot);
    if (keyView < 0)
        throw TrappedError::invalidCall();
    const QString keyColumn = text.mid(dot + 1, keyView - dot - 1);

    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TField> autoField = gDBBase->UserTable->Item(table)->AutoField();
    // The record set is null when no start statement of this list has supplied one; the error then
    // shows as the message of RunShow.
    if (!autoField || !pReset || !*pReset)
        throw TrappedError::objectNotSet();
    // For key column ID and a record whose automatic field holds 42, the condition text is
    // "ID,42".
    argument = table;
    where = keyColumn + QLatin1Char(',') + vb::CStr((*pReset)->Field(autoField->Name_Str()).Value());
}
