#pragma once

// The system tables that the program builds beyond the base set, and the column sets that later
// database versions added to system tables: one declarative list that the builders of
// buildsysTable_Cls apply. Columns are listed in creation order; a table's first column is its
// autonumber key.

#include <QList>
#include <QString>

#include <utility>

struct SystemColumn
{
    SystemColumn(QString name_, QString caption_, qint16 type_, QString defaultValue_ = QString())
        : name(std::move(name_)), caption(std::move(caption_)), type(type_), defaultValue(std::move(defaultValue_))
    {
    }

    QString name;
    QString caption;
    qint16 type = 0;       // field type code: -6 autonumber, -2 text, -3 memo, 0 integer, -1 double,
                           // -4 binary, -5 date and time, -7 flag
    QString defaultValue;  // the one column with a default is TSysDBSelect.SCreatTime
};

struct SystemTable
{
    QString name;
    QString caption;
    QList<SystemColumn> columns;
};

// Columns that a column-adding update appends to an existing table; only the first is tested.
struct SystemColumnSet
{
    QString operation;
    QString table;
    QList<SystemColumn> columns;
};

namespace SystemTableList {

const QList<SystemTable> &tables();
const QList<SystemColumnSet> &columnSets();
// The table or column set of that name (tables without regard to case); raises error 9 when the
// list has none, which only a programming slip can cause.
const SystemTable &table(const QString &name);
const SystemColumnSet &columnSet(const QString &operation);

} // namespace SystemTableList
