#include "platform/ado/dialect/SqliteDialect.h"

#include "platform/ado/dialect/SqlRewriter_p.h"

// SQLite's own forms, besides the rewrites every engine shares (SqlRewriter.cpp):
//   #date#                            -> 'YYYY-MM-DD HH:MM:SS', the stored date text
//   a compound member with TOP n      -> SELECT * FROM (<member> LIMIT n)
//   SELECT list INTO t FROM ...       -> CREATE TABLE t AS SELECT list FROM ...
//   DEFAULT Now() / GetDate() / Date() in CREATE / ALTER TABLE -> a strftime default
//   Left( Right( IsNull(               -> "Left"( ...: SQLite reads the bare words as keywords.
// [names] and "names" stay: SQLite reads both as names. A [name] holding "]" (written "]]") becomes
// a "name": SQLite's brackets cannot hold one.

namespace ado::dialect {

QString toSqlite(const QString &sql)
{
    static const detail::DialectChoices choices{
        .engine = EngineKind::Sqlite,
        .quotedTextIsText = false,
        .foldBracketNames = false,
        .selectIntoAsCreateTable = true,
        .keywordFunctions = {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("IsNull")},
        .compoundMemberOpen = QStringLiteral("SELECT * FROM ("),
        .nowDefault = QStringLiteral("(strftime('%Y-%m-%d %H:%M:%S','now','localtime'))"),
        .todayDefault = QStringLiteral("(strftime('%Y-%m-%d 00:00:00','now','localtime'))"),
        .columnType = nullptr,
        .recordAliases = false,
    };
    return detail::rewriteSql(sql, choices).sql;
}

} // namespace ado::dialect
