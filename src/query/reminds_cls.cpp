/*
 * Holds the saved queries in memory and loads them from TSysDBSelect. GetActionSQL turns each row
 * into a query through Add, which files it under its key; a search by name walks the list, while
 * access by key goes through listKey first. The row count and the record set kept by a repeated
 * load are what ReadCountBackStr later walks.
 */
#include "query/reminds_cls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

std::shared_ptr<RemindSub_Cls> reminds_cls::FindSubByName(const QString &Pname) const
{
    for (const auto &item : m_items) {
        if (item->RemindName == Pname)
            return item;
    }
    return nullptr;
}

void reminds_cls::AddItem(const std::shared_ptr<RemindSub_Cls> &Premind)
{
    m_items.Add(Premind, Premind->RemindKey());
}

std::shared_ptr<RemindSub_Cls> reminds_cls::Add(qint32 number, const QString &RemindName, const QString &RSQLRela,
                                                const QString &RSQLTxt, const QString &RSQlUser,
                                                const QDateTime &RCreatTime, const QString &RSQlWhere,
                                                const QString &RSQlSort, const QString &RInfo, qint16 rApply,
                                                const QString &rMainTable, const QString &pInputField,
                                                bool pCanInput, const QString &pSIndexField, const QString &sKey,
                                                const QString &pGroupStr)
{
    auto query = RemindSub_Cls::make(number, RemindName, RSQLRela, RSQLTxt, RSQlUser, RCreatTime, RSQlWhere, RSQlSort,
                                     RInfo, rApply, rMainTable, pInputField, pCanInput, pSIndexField);
    // make is given no group, so it is set here, before the query becomes reachable through the
    // list.
    query->GroupStr = pGroupStr;
    m_items.Add(query, sKey.isEmpty() ? query->RemindKey() : sKey);
    return query;
}

QString reminds_cls::listKey(const QString &key)
{
    // "12" becomes "R12"; "r12" passes as it is, which works because the collection compares keys
    // without regard to case.
    if (key.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        return key;
    return QLatin1Char('R') + key;
}

bool reminds_cls::GetActionSQL()
{
    using PublicFunction_Bas::NzValue;
    // The earlier result is dropped before anything can fail, so a failed call leaves no stale
    // rows or count.
    m_rCount = 0;
    m_dataReset.reset();
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr rows =
        gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysDBSelect Where  SType='11'"), false);
    if (!rows)
        return false;
    // Set before the branch because both paths report it; ReadCountBackStr also uses it as the
    // limit for its index.
    m_rCount = rows->RecordCount();
    if (m_items.Count() > 0) {
        // Loaded already: a second call never reloads or doubles the list.
        m_dataReset = rows;
        return false;
    }
    ado::Recordset &row = *rows;
    // Null columns read as empty text unless another value is named: SCreatTime falls back to
    // 1900-1-1 and ApplyOK to 0, so a null there does not reach the conversions.
    const auto value = [&row](const char *column, const QVariant &nullReadsAs = QString()) {
        return NzValue(row.Field(QLatin1String(column)).Value(), nullReadsAs);
    };
    const auto text = [&value](const char *column) { return value(column).toString(); };
    for (; !row.Eof(); row.MoveNext()) {
        // The report-attachment settings are left to each query's first use of them.
        Add(vb::CLng(row.Field(QStringLiteral("SEL_XH")).Value()), text("SName"), text("SElseTable"), text("SSQL"),
            text("SUser"), vb::CDate(value("SCreatTime", QStringLiteral("1900-1-1"))), text("SSQlWhere"),
            text("SSQlSort"), text("ShowInfo"), vb::CInt(value("ApplyOK", 0)), text("SMainTable"), text("SSelInput"),
            text("Sextend1") == QLatin1String("1"), text("SIndexField"), QString(), text("SGroup"));
    }
    return false;
}
