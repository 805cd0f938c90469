#include "platform/ado/dialect/PostgresDialect.h"

#include "platform/ado/dialect/SqlRewriter_p.h"

#include <algorithm>

// PostgreSQL's own forms, besides the rewrites every engine shares (SqlRewriter.cpp):
//   #date#                  -> TIMESTAMP 'YYYY-MM-DD HH:MM:SS'
//   a compound member with TOP n -> (<member> LIMIT n)
//   [Name]                  -> "name": lower case, as the server folds bare names, so that both
//                              spellings of a name meet; bare names stay as they are.
//   "text"                  -> 'text': the program writes names in brackets, so its double
//                              quotes hold texts.
//   SELECT list INTO t      -> stays; the server has it.
//   CREATE TABLE, ALTER TABLE ... ADD [COLUMN]: the file database's column types become the
//                              server's (see columnType below); autonumbers become identity keys;
//                              COLLATE NOCASE goes (citext ignores case); DEFAULT Now() /
//                              GetDate() -> LOCALTIMESTAMP(0), DEFAULT Date() -> CURRENT_DATE.
//                              Each column defined gets, after the statement,
//                                COMMENT ON COLUMN "table"."column" IS E'Name\tType'
//                              with the name and the type as written (brackets stripped), from
//                              which the engine reports field names and file-database types.
//   ALTER TABLE t ALTER [COLUMN] c type -> ALTER COLUMN c TYPE <server type> USING CAST(c AS ...)
//                              and the column's comment; COUNTER [(seed, step)] makes c an
//                              identity that goes on at the seed, or after the highest key.
//   ORDER BY key [ASC]      -> key [ASC] NULLS FIRST; key DESC -> key DESC NULLS LAST: the server
//                              sorts Nulls as the highest value, the file database as the lowest.
//   x [NOT] LIKE p needing the program's wildcards -> x ~~~ p / x !~~~ p, the operators that the
//                              functions script creates over its pattern match.
//   AS Name, AS [Name] in a select list: recorded in nameCase (the server returns "name").
// Function calls stay as written: every function name the program calls parses as a plain call
// in the server's grammar (Left, Right, IsNull, Date, Convert, Format, Year ... included), and the
// functions are created under the program's names.

namespace ado::dialect {

namespace {

std::optional<detail::ColumnType> columnType(QStringView written, QStringView arguments)
{
    // The first word decides: "Double Precision" is a double.
    const QStringView name = written.left(written.indexOf(u' ') < 0 ? written.size() : written.indexOf(u' '));
    struct Row
    {
        std::initializer_list<QStringView> names;
        QStringView type;
        bool identity;
    };
    static const Row rows[] = {
        {{u"Integer", u"Long", u"Int", u"Short", u"SmallInt", u"Byte"}, u"integer", false},
        {{u"Counter", u"AutoIncrement"}, u"integer", true},
        {{u"Double", u"Float", u"Real", u"Single"}, u"double precision", false},
        {{u"Currency", u"Money"}, u"numeric(19,4)", false},
        {{u"Decimal", u"Numeric"}, u"numeric", false},
        {{u"VarWChar", u"VarChar", u"NVarChar", u"Char", u"NChar", u"WChar", u"Character", u"Text", u"MEMO",
          u"LongText", u"LongChar", u"LongVarChar", u"LongVarWChar", u"NText", u"String", u"BSTR", u"CIText"},
         u"citext", false},
        {{u"OLEOBJECT", u"LongBinary", u"Image", u"Binary", u"VarBinary", u"BLOB"}, u"bytea", false},
        {{u"Date", u"DateTime", u"Time", u"SmallDateTime"}, u"timestamp(0)", false},
        {{u"Bit", u"YesNo", u"Boolean"}, u"smallint", false},
        {{u"GUID"}, u"uuid", false},
    };
    for (const Row &row : rows) {
        const bool match = std::any_of(row.names.begin(), row.names.end(), [&](QStringView n) {
            return name.compare(n, Qt::CaseInsensitive) == 0;
        });
        if (!match)
            continue;
        // A decimal keeps the precision and scale it was given.
        if (row.type == u"numeric")
            return detail::ColumnType{arguments.isEmpty() ? QStringLiteral("numeric(19,4)")
                                                          : QStringLiteral("numeric") + arguments.toString(),
                                      false};
        return detail::ColumnType{row.type.toString(), row.identity};
    }
    return std::nullopt;
}

} // namespace

PostgresStatement toPostgres(const QString &sql)
{
    static const detail::DialectChoices choices{
        .engine = EngineKind::Postgres,
        .quotedTextIsText = true,
        .foldBracketNames = true,
        .selectIntoAsCreateTable = false,
        .keywordFunctions = {},
        .compoundMemberOpen = QStringLiteral("("),
        .nowDefault = QStringLiteral("LOCALTIMESTAMP(0)"),
        .todayDefault = QStringLiteral("CURRENT_DATE"),
        .columnType = columnType,
        .serverTableDdl = true,
        .recordAliases = true,
        .nameDerivedTables = true,
        .nullsSortLow = true,
        .likeOperator = QStringLiteral("~~~"),
        .notLikeOperator = QStringLiteral("!~~~"),
    };
    detail::RewrittenSql out = detail::rewriteSql(sql, choices);
    return {std::move(out.sql), std::move(out.nameCase)};
}

} // namespace ado::dialect
