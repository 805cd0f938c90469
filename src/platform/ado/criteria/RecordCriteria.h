#pragma once

#include "platform/ado/AdoTypes.h"
#include "platform/ado/RowView_p.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// Filter, Find and Sort texts of client-side record sets, parsed once and evaluated per row.
namespace ado::criteria {

using RowValues = QList<QVariant>;
// The values of one row, wherever they are kept (a RowValues converts to it).
using RowView = detail::RowView;

struct ColumnRef
{
    QString name;
    DataTypeEnum type = adVarWChar;
};

// Orders two values the way record sets compare them: Null before everything, text without
// regard to case, numbers by value, dates by time, booleans false < true.
int compareValues(const QVariant &a, const QVariant &b);

// The text as a literal of a criterion: quoted, a quote inside doubled, so that a Find or Filter on
// it matches the text as written, whatever it holds.
QString textLiteral(const QString &text);

class RowFilter
{
public:
    RowFilter(); // matches every row
    ~RowFilter();
    RowFilter(const RowFilter &);
    RowFilter &operator=(const RowFilter &);

    // "Name op Value" clauses joined by And / Or, with parentheses. Throws TrappedError.
    static RowFilter parse(const QString &criteria, const QList<ColumnRef> &columns);
    // A single clause, as Find accepts. Throws TrappedError.
    static RowFilter parseFind(const QString &criterion, const QList<ColumnRef> &columns);

    bool matches(RowView row) const;
    bool isEmpty() const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

class RowOrder
{
public:
    // "a ASC, [b c] DESC"; an empty text is no order. Throws TrappedError.
    static RowOrder parse(const QString &sort, const QList<ColumnRef> &columns);

    int compare(RowView a, RowView b) const;
    bool isEmpty() const { return m_keys.isEmpty(); }

    // The column of each key, in order; `onKeys()` orders rows that hold just those values, in that
    // order, so that a sort can read each row's keys once.
    QList<int> keyColumns() const;
    RowOrder onKeys() const;

private:
    struct Key
    {
        int column = 0;
        bool descending = false;
    };
    QList<Key> m_keys;
};

} // namespace ado::criteria
