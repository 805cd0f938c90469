#include "query/RecordPager.h"

#include "query/FunForm_cls.h"
#include "query/QueryServices_p.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Field.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// The main table's key: the qualified column the pages are ordered by, its name in the rows read,
// and its type for literals.
struct PageKey
{
    QString column;
    QString name;
    qint16 type = 0;
};

PageKey keyOf(const FunForm_cls &form)
{
    const std::shared_ptr<TTable_Cls> main =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(form.MainTable().trimmed()) : nullptr;
    const std::shared_ptr<TField> key = main ? main->TKeyField() : nullptr;
    if (!key)
        throw TrappedError::objectNotSet();
    return {form.MainTable() + QLatin1Char('.') + key->Name_Str(), key->Name_Str(), key->Type_int()};
}

// A key value as a literal of the key's type: a value read back from the database still never
// changes what the statement does.
QString literalOf(const PageKey &key, const QVariant &value)
{
    const QString text = value.toString();
    if (value.isNull() || text.isEmpty())
        throw TrappedError::runtime(94, QStringLiteral("Invalid use of Null"));
    return PublicFunction_Bas::FormatSqlValue(text, key.type, key.column);
}

QVariant valueOf(const QString &statement)
{
    PublicFunction_Bas::ClearLastError();
    const QVariant value = query::action().SQLBakValue(statement, true, true);
    if (gLastError.Number != 0)
        throw TrappedError::runtime(gLastError.Number, gLastError.Description);
    return value;
}

// The rows under the form's conditions that also meet `bound`.
qint64 countWhere(FunForm_cls &form, const QString &bound)
{
    const QString statement = form.CountStatement();
    if (statement.isEmpty())
        throw TrappedError::objectNotSet();
    return valueOf(query::analyser().InsertWhere(statement, bound)).toLongLong();
}

// The rows under the form's conditions that also meet `bound`, counted no further than `limit`: a
// turn needs to know how far the rows reach past the page shown only up to the page it turns to, so
// it never counts the whole ledger.
qint64 countWhereUpTo(FunForm_cls &form, const QString &bound, qint64 limit)
{
    static const QString head = QStringLiteral(" select count(*) from ");
    QString inner = form.CountStatement();
    if (!inner.startsWith(head, Qt::CaseInsensitive))
        throw TrappedError::objectNotSet();
    inner = QStringLiteral("SELECT  Top ") + QString::number(std::max<qint64>(1, limit))
            + QStringLiteral(" 1 AS OneRow from ") + inner.mid(head.size());
    inner = query::analyser().InsertWhere(inner, bound);
    return valueOf(QStringLiteral("select count(*) from (") + inner + QStringLiteral(") BoundedRows")).toLongLong();
}

// The key farthest from the page shown among the first `rows` rows that meet `bound`, walking away
// from it: downwards (newest first) or upwards.
QVariant edgeKey(FunForm_cls &form, const PageKey &key, const QString &bound, qint64 rows, bool downwards)
{
    static const QString head = QStringLiteral(" select count(*) from ");
    QString inner = form.CountStatement();
    if (!inner.startsWith(head, Qt::CaseInsensitive))
        throw TrappedError::objectNotSet();
    inner = QStringLiteral("SELECT  Top ") + QString::number(rows) + QLatin1Char(' ') + key.column
            + QStringLiteral(" AS PageKey from ") + inner.mid(head.size());
    inner = query::analyser().InsertWhere(inner, bound);
    inner += QStringLiteral(" Order By ") + key.column + (downwards ? QStringLiteral(" Desc") : QStringLiteral(" Asc"));
    return valueOf(QStringLiteral("select ") + (downwards ? QStringLiteral("Min") : QStringLiteral("Max"))
                   + QStringLiteral("(PageKey) from (") + inner + QStringLiteral(") PageRows"));
}

} // namespace

void RecordPager::reset()
{
    m_page = 0;
    m_rowsBefore = 0;
    m_rowsShown = 0;
    m_firstKey = QVariant();
    m_lastKey = QVariant();
}

qint32 RecordPager::pageCount(qint64 total) const
{
    if (m_pageSize <= 0 || total < 0)
        return 0;
    if (m_page < 1)
        return total <= m_pageSize ? 0 : qint32((total + m_pageSize - 1) / m_pageSize);
    const qint64 after = std::max<qint64>(0, total - m_rowsBefore - m_rowsShown);
    return qint32(m_page + (after + m_pageSize - 1) / m_pageSize);
}

ado::RecordsetPtr RecordPager::readPage(FunForm_cls &form, qint32 page, const QString &windowKey)
{
    page = std::max(1, page);
    if (!form.SqlSort.isEmpty() && page > 1 && m_pageSize > 0) {
        // Sorted pages stand where their number puts them; a page past the end is the last.
        const qint64 total = form.KnownDataCount >= 0 ? form.KnownDataCount : form.GetDataCount();
        page = qint32(std::clamp<qint64>((total + m_pageSize - 1) / m_pageSize, 1, page));
        form.KnownDataCount = qint32(total);
        const auto forget = qScopeGuard([&form] { form.KnownDataCount = -1; });
        const ado::RecordsetPtr rows = form.GetData(true, m_pageSize, page, windowKey);
        settle(form, rows, qint64(page - 1) * m_pageSize);
        return rows;
    }
    const ado::RecordsetPtr rows = form.GetData(true, m_pageSize, page, windowKey);
    settle(form, rows, page <= 1 ? 0 : -1);
    return rows;
}

ado::RecordsetPtr RecordPager::turnTo(FunForm_cls &form, qint32 page, const QString &windowKey)
{
    // A sorted window's pages are not bounded by keys: each is read where it stands in the sort.
    if (m_page < 1 || m_firstKey.isNull() || m_lastKey.isNull() || m_pageSize <= 0 || !form.SqlSort.isEmpty())
        return readPage(form, page, windowKey);
    page = std::max(1, page);
    try {
        const PageKey key = keyOf(form);
        const QString first = literalOf(key, m_firstKey);
        const QString last = literalOf(key, m_lastKey);
        QString bound = key.column + QStringLiteral(" <= ") + first; // the page shown, read again
        if (page > m_page) {
            const QString below = key.column + QStringLiteral(" < ") + last;
            // Rows enough for the pages passed over and one more: a count past that changes nothing.
            const qint64 after = countWhereUpTo(form, below, qint64(page - m_page - 1) * m_pageSize + 1);
            if (after > 0) {
                // Whole pages passed over; past the end, the last page.
                const qint64 skipped = std::min<qint64>(page - m_page - 1, (after - 1) / m_pageSize) * m_pageSize;
                bound = skipped > 0 ? key.column + QStringLiteral(" < ")
                                          + literalOf(key, edgeKey(form, key, below, skipped, true))
                                    : below;
            }
        } else if (page < m_page) {
            const QString above = key.column + QStringLiteral(" > ") + first;
            const qint64 before = countWhereUpTo(form, above, qint64(m_page - page) * m_pageSize + 1);
            if (before > 0) {
                // Pages back from the one shown; the first page holds what is left over at the top.
                const qint64 back = std::min<qint64>(m_page - page, (before + m_pageSize - 1) / m_pageSize);
                const QString lower =
                    back == 1 ? first : literalOf(key, edgeKey(form, key, above, (back - 1) * m_pageSize, false));
                bound = key.column + QStringLiteral(" > ") + lower;
                if (back * m_pageSize < before)
                    bound += QStringLiteral(" And ") + key.column + QStringLiteral(" <= ")
                             + literalOf(key, edgeKey(form, key, above, back * m_pageSize, false));
            }
        }
        return readBounded(form, bound, windowKey);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [RecordPager:turnTo] sSQL=[") + form.SSql + QLatin1Char(']'),
                                     2);
        form.DataSet.reset();
        reset();
        return nullptr;
    }
}

ado::RecordsetPtr RecordPager::readBounded(FunForm_cls &form, const QString &bound, const QString &windowKey)
{
    form.PageBound = bound;
    const auto unbound = qScopeGuard([&form] { form.PageBound.clear(); });
    const ado::RecordsetPtr rows = form.GetData(true, m_pageSize, 1, windowKey);
    settle(form, rows, -1);
    return rows;
}

void RecordPager::settle(FunForm_cls &form, const ado::RecordsetPtr &rows, qint64 rowsBefore)
{
    if (!rows || rows->State() != ado::adStateOpen) {
        reset();
        return;
    }
    m_rowsShown = rows->RecordCount();
    m_firstKey = QVariant();
    m_lastKey = QVariant();
    if (m_rowsShown > 0) {
        try {
            const PageKey key = keyOf(form);
            rows->MoveFirst();
            m_firstKey = rows->Field(key.name).Value();
            rows->MoveLast();
            m_lastKey = rows->Field(key.name).Value();
            rows->MoveFirst();
            if (rowsBefore < 0 && form.SqlSort.isEmpty())
                rowsBefore = countWhere(form, key.column + QStringLiteral(" > ") + literalOf(key, m_firstKey));
        } catch (const TrappedError &) {
            // Without its edges the next turn counts from the newest row again.
            m_firstKey = QVariant();
            m_lastKey = QVariant();
        }
    }
    const qint64 size = std::max<qint32>(1, m_pageSize);
    if (rowsBefore < 0)
        rowsBefore = m_page > 0 ? qint64(m_page - 1) * size : 0;
    m_rowsBefore = rowsBefore;
    m_page = qint32((rowsBefore + size - 1) / size) + 1;
}
