#include "query/reminds_cls.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_ClsRows_p.h"
#include "rights/CUser_cls.h"

namespace {

// The parts of a saved query a reminder counts through.
struct CountedQuery
{
    QString name;
    QString elseTables;
    QString select;
    QString mainTable;
    QString where;
    QString sort;
};

// The records of the query under its stored condition and the signed-in user's row filter, set up
// as a saved-query window sets up its function object; -1 when counting failed.
qint32 recordCount(const CountedQuery &query)
{
    FunForm_cls counter;
    counter.SaveToRemind = true;
    counter.setCaption(query.name);
    counter.ElseTables = query.elseTables;
    counter.SQLSelect = query.select;
    counter.setMainTable(query.mainTable);
    counter.SQLHasWhere = query.where;
    counter.SQLHasSort = query.sort;
    return counter.GetDataCount();
}

// The message with the count in every placeholder; a failed count says so in front.
QString countedMessage(const QString &message, qint32 count)
{
    QString text = message;
    text.replace(gCountPlaceholder, QString::number(count), Qt::CaseSensitive);
    if (count == -1)
        text.prepend(QStringLiteral("[失败]   "));
    return text;
}

const reminds_cls &allQueries()
{
    if (!gReminds)
        throw TrappedError::objectNotSet();
    return *gReminds;
}

} // namespace

qint32 reminds_cls::ApplCount() const
{
    // Counted at every call: the pane lays out its grid by it, and designers add and remove
    // reminders while the program runs.
    qint32 count = 0;
    for (const auto &item : allQueries()) {
        if (item->rApply != 0)
            ++count;
    }
    return count;
}

QString reminds_cls::ReadNextAction(qint16 pIndex, QString &pTitle, QString &pID, bool pRestar, qint32 &pCount)
{
    Q_UNUSED(pIndex)
    if (pRestar)
        m_lastShown = QStringLiteral("-1");
    const reminds_cls &queries = allQueries();
    if (!gCurrUser)
        throw TrappedError::objectNotSet();

    bool past = m_lastShown == QLatin1String("-1");
    for (const auto &item : queries) {
        if (!past) {
            past = item->RemindID == m_lastShown;
            continue;
        }
        // A reminder without a message is returned all the same: its empty text comes with its id,
        // which tells it from the end of the walk.
        if (item->rApply == 0 || gCurrUser->GetSELPow(item->RemindID) <= 0)
            continue;
        pTitle = item->RemindName;
        pID = item->RemindID;
        pCount = recordCount(
            {item->RemindName, item->RSQLRela, item->RSQLTxt, item->rMainTable, item->RSQlWhere, item->RSQlSort});
        m_lastShown = item->RemindID;
        return countedMessage(item->RInfo, pCount);
    }
    return QString();
}

QString reminds_cls::ReadCountBackStr(qint16 pIndex, QString &pTitle, QString &pID)
{
    using query::rows::text;
    if (pIndex > m_rCount)
        return QString();
    if (!m_dataReset)
        throw TrappedError::objectNotSet();
    ado::Recordset &row = *m_dataReset;
    if (pIndex == 1)
        row.MoveFirst();
    while (!row.Eof() && text(row, QStringLiteral("ApplyOK")).trimmed() != QLatin1String("1"))
        row.MoveNext();
    if (row.Eof())
        return QString();
    const CountedQuery query{text(row, QStringLiteral("SName")),     text(row, QStringLiteral("SElseTable")),
                             text(row, QStringLiteral("SSQL")),      text(row, QStringLiteral("SMainTable")),
                             text(row, QStringLiteral("SSQlWhere")), text(row, QStringLiteral("SSQlSort"))};
    const QString message = text(row, QStringLiteral("ShowInfo"));
    pTitle = query.name;
    pID = text(row, QStringLiteral("SEL_XH"));
    row.MoveNext();
    return countedMessage(message, recordCount(query));
}
