/*
 * Looks up the parts of a table description by name, translates index names between program and
 * database, and folds foreign keys into relations. The lookups share one linear search that
 * returns the first match or -1, so callers test for a negative index before using it.
 */
#include "platform/ado/schema/SchemaCatalog.h"

#include "platform/ado/DeclaredType_p.h"

namespace ado::schema {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <typename T, typename Name>
qsizetype find(const QList<T> &items, const QString &name, Name nameOf)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (sameName(nameOf(items.at(i)), name))
            return i;
    }
    return -1;
}

} // namespace

DataTypeEnum Column::type() const
{
    // The declared type is parsed afresh on each call, so a changed declaredType shows at once.
    // The detail:: qualifier is needed because the member of the same name hides the function.
    return detail::declaredType(declaredType).type;
}

qint32 Column::definedSize() const
{
    return detail::declaredType(declaredType).definedSize;
}

bool Column::isText() const
{
    return detail::declaredType(declaredType).kind == detail::ValueKind::Text;
}

qsizetype Table::columnIndex(const QString &column) const
{
    return find(columns, column, [](const Column &c) { return c.name; });
}

qsizetype Table::indexIndex(const QString &index) const
{
    return find(indexes, index, [](const Index &i) { return i.name; });
}

qsizetype Table::relationIndex(const QString &relation) const
{
    return find(relations, relation, [](const Relation &r) { return r.name; });
}

qsizetype Table::primaryKeyIndex() const
{
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        if (indexes.at(i).primaryKey)
            return i;
    }
    return -1;
}

bool Table::hasUniqueIndexOn(const QString &column) const
{
    // Only the leading column counts: a unique index on (A, B) gives true for A and false for B.
    for (const Index &index : indexes) {
        if ((index.unique || index.primaryKey) && !index.columns.isEmpty() && sameName(index.columns.first(), column))
            return true;
    }
    return false;
}

QString storedIndexName(const QString &table, const QString &index)
{
    return table + QLatin1Char('$') + index;
}

QString programIndexName(const QString &table, const QString &stored)
{
    // For table "orders" the stored name "Orders$ByDate" loses its first 7 characters and gives
    // "ByDate".
    const QString prefix = table + QLatin1Char('$');
    return stored.startsWith(prefix, Qt::CaseInsensitive) ? stored.mid(prefix.size()) : stored;
}

} // namespace ado::schema

#include "platform/ado/schema/SchemaCatalog_p.h"

namespace ado::schema {

// Each key entry carries one column pair, so a two-column constraint arrives as two entries with
// one name: the first creates the relation, the second only adds its columns. Pairs stay aligned
// by position in both lists. A second call with the same keys would append the columns again.
void addRelations(Table &table, const QList<detail::ForeignKey> &keys)
{
    for (const detail::ForeignKey &fk : keys) {
        if (fk.childTable.compare(table.name, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype at = table.relationIndex(fk.name);
        if (at < 0) {
            Relation r;
            r.name = fk.name;
            r.relatedTable = fk.parentTable;
            r.updateRule = fk.updateRule;
            r.deleteRule = fk.deleteRule;
            table.relations.append(r);
            at = table.relations.size() - 1;
        }
        table.relations[at].columns << fk.childColumn;
        table.relations[at].relatedColumns << fk.parentColumn;
    }
}

} // namespace ado::schema
