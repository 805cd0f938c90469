#include "script/runtime/RunOrder_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "db/PubLicReadDB_Bas.h"
#include "ledger/TField.h"
#include "query/DBRESets_Cls.h"
#include "query/reminds_cls.h"
#include "script/Operation_Cls.h"

#include <QObject>

namespace {

const QString kView = QStringLiteral("\\view:");

qsizetype findView(const QString &text, qsizetype from = 0)
{
    return text.indexOf(kView, from, Qt::CaseInsensitive);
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
    const qsizetype start = text.indexOf(QLatin1Char('_')) + 1;
    const qsizetype view = findView(text, start);
    return view < 0 ? text.mid(start) : text.mid(start, view - start);
}

bool isTextType(qint16 type)
{
    return type == -2 || type == -3;
}

} // namespace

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

QString RunOrder_Cls::RunAccount(const QString &pStr, QObject *pHost)
{
    if (prefixOf(pStr) != QStringLiteral("VAut_"))
        return EvalValue(pStr, pHost);

    const QStringList parts = PublicFunction_Bas::SplitByOperators(nameOf(pStr));
    const Operation_Cls &operation = Operation_Cls::instance();
    QString result = EvalValue(parts.first().trimmed(), pHost);
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString op = parts.at(i).trimmed();
        const QString next = i + 1 < parts.size() ? EvalValue(parts.at(i + 1).trimmed(), pHost) : QString();
        if (vb::IsNumeric(result) && vb::IsNumeric(next))
            result = operation.AnumberRun(result, op, next);
        else if (vb::IsDate(result))
            result = operation.AdateRun(result, op, next);
        else
            result = operation.ATxtRun(result, op, next);
    }
    return result;
}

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

QString RunOrder_Cls::GetWhereSel(const QString &pStr, QObject *pHost)
{
    try {
        QString where;
        const auto items = PublicFunction_Bas::SplitToCollection(pStr, QStringLiteral("#KVirADD_"), true);
        for (const auto &entry : *items) {
            QString item = *entry;
            // The closing placeholder (or anything without a condition) ends the list.
            if (item.size() < kView.size() || item.startsWith(kView, Qt::CaseInsensitive))
                break;

            QString connector;
            const qsizetype view = findView(item);
            const qsizetype underscore = item.indexOf(QLatin1Char('_'));
            if (view >= 0 && (underscore < 0 || view < underscore)) {
                connector = item.left(view);
                const qsizetype condition = item.indexOf(QStringLiteral("#K"));
                if (condition < 0)
                    throw TrappedError::invalidCall();
                item = item.mid(condition);
            }

            const QString reference = nameOf(item);
            const QString fieldName = nameOf(reference);
            std::shared_ptr<TField> field;
            if (auto *sets = qobject_cast<DBRESets_Cls *>(pHost))
                field = sets->GetFieldByStr(fieldName);
            else
                field = PublicFunction_Bas::GetFieldByStr(fieldName);

            // "#KS_<code>\view:<caption>#KV_...": the operator's code and its caption.
            const QString operatorCode = textAfterMarker(item, QStringLiteral("#KS_"));
            const qsizetype captionAt = findView(item, item.indexOf(QStringLiteral("#KS_"))) + kView.size();
            const QString caption = PublicFunction_Bas::CutAtText(item.mid(captionAt), QStringLiteral("#K"), true);
            const QString valueItem = textAfterMarker(item, QStringLiteral("#KV_"));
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
    } catch (...) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("Err:GetWhereSel   脚本运行错误!"));
        return QString();
    }
}

ado::RecordsetPtr RunOrder_Cls::GetRunReset(qint32 position) const
{
    if (!RVars)
        throw TrappedError::objectNotSet();
    return RVars->ResetCol()->Item(position);
}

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
        if (pHost)
            return vb::CStr(CallByName(pHost, "GetFieldValue", {GetFieldNameByStr(name)}));
        const ado::RecordsetPtr reset = GetRunReset(1);
        if (reset->Eof() || reset->Bof())
            return QString();
        return currentFieldText(reset, GetFieldNameByStr(name));
    }
    if (prefix == QStringLiteral("TmpField_"))
        return currentFieldText(GetRunReset(2), GetFieldNameByStr(name));
    if (prefix == QStringLiteral("VAut_"))
        return RunAccount(item, pHost);
    if (prefix == QStringLiteral("Sys_") || prefix == QStringLiteral("SysVar_")) {
        const qsizetype view = findView(item);
        QString caption = view < 0 ? QString() : item.mid(view + kView.size());
        if (caption.isEmpty())
            caption = QString(item).remove(QStringLiteral("Sys_"));
        return PubLicReadDB_Bas::ReplaceDateUserMacro(caption);
    }
    return pItem;
}

QString RunOrder_Cls::BuildCondition(const std::shared_ptr<TField> &pField, const QString &pCaption,
                                     const QString &pValue) const
{
    if (!pField)
        throw TrappedError::objectNotSet();
    const QString column = pField->GetFullName2();
    const qint16 type = pField->Type_int();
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
    if (pCaption == QStringLiteral(" like (包含)"))
        return column + QStringLiteral(" like ") + literal(QStringLiteral("%") + pValue + QStringLiteral("%"));
    if (pCaption == QStringLiteral("not like(不包含)"))
        return column + QStringLiteral(" not like ") + literal(QStringLiteral("%") + pValue + QStringLiteral("%"));
    if (pCaption == QStringLiteral("In 在之中")) {
        const auto query = gReminds ? gReminds->FindSubByName(pValue.trimmed()) : nullptr;
        if (!query)
            throw TrappedError::objectNotSet();
        return column + QStringLiteral(" In ( ") + query->GetSQL(QString()) + QStringLiteral(")");
    }
    if (pCaption == QStringLiteral("为空(IsNUll) ")) {
        const QString orEmpty = isTextType(type) ? QStringLiteral(" OR ") + column + QStringLiteral("=''") : QString();
        return QStringLiteral("(") + column + QStringLiteral(" Is Null ") + orEmpty + QStringLiteral(")");
    }
    if (pCaption == QStringLiteral("不为空(Not NUll) ")) {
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
