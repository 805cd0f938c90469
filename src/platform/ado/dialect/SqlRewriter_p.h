#pragma once

// Private: the one rewriter behind every engine's dialect. It applies the rewrites all engines
// share and, where engines differ, the choices of the engine it is given.

#include "platform/ado/dialect/SqlDialect.h"
#include "platform/ado/dialect/SqliteDialect.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace ado::dialect {
class SqlTokenList;
}

namespace ado::dialect::detail {

// An engine's own type for a column type written in the file database's names.
struct ColumnType
{
    QString type;
    bool identity = false; // an autonumber: the column also becomes the identity key
};
// `name` is the written type's name (one word or more, "Double Precision"), brackets stripped;
// `arguments` is its "(...)" as written, or empty. nullopt keeps the type as it is written.
using ColumnTypeMap = std::function<std::optional<ColumnType>(QStringView name, QStringView arguments)>;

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
    // When set: column types of CREATE TABLE / ALTER TABLE ... ADD go through it.
    ColumnTypeMap columnType;
    // The server's table statements: COLLATE NOCASE goes (the engine's text type ignores case),
    // IDENTITY and AUTOINCREMENT make identity columns, every column defined gets a comment holding
    // its name and type as written, and ALTER TABLE ... ALTER COLUMN c type becomes the server's
    // change of type (COUNTER: of identity).
    bool serverTableDdl = false;
    // Record the written case of select-list aliases.
    bool recordAliases = false;
    // A derived table ("FROM (SELECT ...)") must have a name: one without gets "AS derived_N".
    bool nameDerivedTables = false;
    // ORDER BY keys need NULLS FIRST (ascending) / NULLS LAST (descending) to sort Nulls as the
    // file database does: below every value.
    bool nullsSortLow = false;
    // The operators of the engine's registered pattern match, which knows the program's wildcards
    // ([...] sets, #) and is used for a LIKE whose pattern has them or is known only when it runs.
    QString likeOperator;
    QString notLikeOperator;
};

struct RewrittenSql
{
    QString sql;
    QHash<QString, QString> nameCase; // alias in lower case -> alias as written
};

// Throws TrappedError for a date literal that is no date and for TOP n PERCENT.
RewrittenSql rewriteSql(const QString &sql, const DialectChoices &choices);

// The statement of `tokens` that starts at `first` when it is ALTER TABLE t ALTER [COLUMN] c type,
// alone in its statement; `last` gets its last significant token.
std::optional<ColumnAlteration> columnAlteration(const SqlTokenList &tokens, qsizetype first, qsizetype *last);

} // namespace ado::dialect::detail
