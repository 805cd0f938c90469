#include "platform/ado/dialect/SqliteDialect.h"

#include "platform/ado/dialect/SqlRewriter_p.h"
#include "platform/ado/dialect/SqlTokenizer.h"

// SQLite's own forms, besides the rewrites every engine shares (SqlRewriter.cpp):
//   #date#                            -> 'YYYY-MM-DD HH:MM:SS', the stored date text
//   a compound member with TOP n      -> SELECT * FROM (<member> LIMIT n)
//   SELECT list INTO t FROM ...       -> CREATE TABLE t AS SELECT list FROM ...
//   DEFAULT Now() / GetDate() / Date() in CREATE / ALTER TABLE -> a strftime default
//   Left( Right( IsNull(               -> "Left"( ...: SQLite reads the bare words as keywords.
//   x [NOT] LIKE p needing the program's wildcards -> x [NOT] MATCH p: SQLite turns MATCH into a
//                                        call of the match() function that the connection
//                                        registers (sqlfunctions), with no need to find where x
//                                        begins.
//   column types of CREATE TABLE / ALTER TABLE ... ADD -> what the caller's StorageType gives.
// [names] and "names" stay: SQLite reads both as names. A [name] holding "]" (written "]]") becomes
// a "name": SQLite's brackets cannot hold one.

namespace ado::dialect {

namespace {

const detail::DialectChoices &sqliteChoices()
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
        .columnType = {},
        .serverTableDdl = false,
        .recordAliases = false,
        .nameDerivedTables = false,
        .nullsSortLow = false, // SQLite's own order
        .likeOperator = QStringLiteral("MATCH"),
        .notLikeOperator = QStringLiteral("NOT MATCH"),
    };
    return choices;
}

} // namespace

QString toSqlite(const QString &sql, StorageType storageType)
{
    if (!storageType)
        return detail::rewriteSql(sql, sqliteChoices()).sql;
    detail::DialectChoices choices = sqliteChoices();
    choices.columnType = [storageType](QStringView name, QStringView arguments) -> std::optional<detail::ColumnType> {
        const QString written = name.toString() + arguments.toString();
        QString stored = storageType(written);
        if (stored == written)
            return std::nullopt;
        return detail::ColumnType{std::move(stored), false};
    };
    return detail::rewriteSql(sql, choices).sql;
}

std::optional<ColumnAlteration> columnAlteration(const QString &sql)
{
    // Asked of every statement the program runs: most are no ALTER, and need no tokens for that.
    if (!QStringView(sql).trimmed().startsWith(u"ALTER", Qt::CaseInsensitive))
        return std::nullopt;
    const SqlTokenList tokens(sql);
    qsizetype last = -1;
    std::optional<ColumnAlteration> change = detail::columnAlteration(tokens, tokens.nextSignificant(-1), &last);
    // One statement only: a trailing ";" may end it.
    qsizetype after = change ? tokens.nextSignificant(last) : tokens.size();
    if (after < tokens.size() && tokens[after].isPunct(u";"))
        after = tokens.nextSignificant(after);
    return after < tokens.size() ? std::nullopt : change;
}

} // namespace ado::dialect
