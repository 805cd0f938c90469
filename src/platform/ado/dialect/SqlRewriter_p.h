#pragma once

// Private: the one rewriter behind every engine's dialect. It applies the rewrites all engines
// share and, where engines differ, the choices of the engine it is given.

#include "platform/ado/dialect/SqlDialect.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace ado::dialect::detail {

// An engine's own type for a column type written in the file database's names.
struct ColumnType
{
    QString type;
    bool identity = false; // an autonumber: the column also becomes the identity key
};
// `name` is the first word of the written type, brackets stripped; `arguments` is its "(...)" as
// written, or empty.
using ColumnTypeMap = std::optional<ColumnType> (*)(QStringView name, QStringView arguments);

struct DialectChoices
{
    // Names, dates and literals are written as this engine's dialect object spells them.
    EngineKind engine = EngineKind::Sqlite;
    // "x" is a text literal and becomes 'x'; otherwise it is a quoted name and stays.
    bool quotedTextIsText = false;
    // [Name] becomes the engine's quoted name (folded as the engine folds bare names); otherwise it
    // stays, unless it holds a "]".
    bool foldBracketNames = false;
    // SELECT list INTO t FROM ... becomes CREATE TABLE t AS SELECT list FROM ...
    bool selectIntoAsCreateTable = false;
    // Functions whose names the engine reads as keywords: a call has its name quoted.
    QStringList keywordFunctions;
    // Opens the group that keeps a compound member's own LIMIT; ")" closes it.
    QString compoundMemberOpen;
    // The column defaults that stand for DEFAULT Now() / GetDate() and DEFAULT Date().
    QString nowDefault;
    QString todayDefault;
    // When set: column types of CREATE TABLE / ALTER TABLE ... ADD become the engine's, COLLATE
    // NOCASE goes (the engine's text type ignores case), and every column defined gets a comment
    // holding its name and type as written.
    ColumnTypeMap columnType = nullptr;
    // Record the written case of select-list aliases.
    bool recordAliases = false;
    // A derived table ("FROM (SELECT ...)") must have a name: one without gets "AS derived_N".
    bool nameDerivedTables = false;
};

struct RewrittenSql
{
    QString sql;
    QHash<QString, QString> nameCase; // alias in lower case -> alias as written
};

// Throws TrappedError for a date literal that is no date and for TOP n PERCENT.
RewrittenSql rewriteSql(const QString &sql, const DialectChoices &choices);

} // namespace ado::dialect::detail
