#pragma once

#include "platform/ado/AdoTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

// The live structure of one table as the schema editors read and change it: columns with their
// properties, the primary key, the indexes and the foreign keys (relations) the table holds.
namespace ado::schema {

struct Column
{
    QString name;
    QString declaredType;   // as written at creation ("VarWChar(255)", "MEMO", "Integer" ...)
    bool nullable = true;
    QString defaultSql;     // the default as SQL text; empty for none
    bool autoIncrement = false;
    bool allowZeroLength = true; // an empty text may be stored (NULL always may, when nullable)

    DataTypeEnum type() const;
    qint32 definedSize() const;
    bool isText() const;
};

struct Index
{
    QString name;           // the name the program gave, without the table prefix of storage
    QString storedName;     // the name in the database
    bool unique = false;
    bool primaryKey = false;
    QStringList columns;
};

struct Relation
{
    QString name;
    QString relatedTable;   // the owner table
    QStringList columns;    // in this (the child) table
    QStringList relatedColumns;
    QString updateRule;     // "CASCADE", "NO ACTION", ...
    QString deleteRule;
};

struct Table
{
    QString name;
    QList<Column> columns;
    QList<Index> indexes;   // the primary key first, when there is one
    QList<Relation> relations;

    // Names compare without regard to case, as the databases do.
    qsizetype columnIndex(const QString &column) const;
    qsizetype indexIndex(const QString &index) const;
    qsizetype relationIndex(const QString &relation) const;
    qsizetype primaryKeyIndex() const;
    // The first unique index (primary key included) whose first column is `column`.
    bool hasUniqueIndexOn(const QString &column) const;
};

// Index names are per database on both engines but per table in the program: they are stored as
// "<table>$<name>".
QString storedIndexName(const QString &table, const QString &index);
// The program's name of a stored index of `table`; a name without the prefix stays as it is.
QString programIndexName(const QString &table, const QString &stored);

} // namespace ado::schema
