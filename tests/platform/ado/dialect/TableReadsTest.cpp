// A SELECT reads each limited table through its view, wherever a FROM or a JOIN names it, and
// every other statement stays as written.

#include "platform/ado/dialect/TableReads.h"

#include <gtest/gtest.h>

using ado::dialect::narrowTableReads;

namespace {

// USE7 is limited; every other table is read whole.
std::optional<QString> staffOnly(const QString &table)
{
    if (table.compare(QStringLiteral("USE7"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("V");
    return std::nullopt;
}

TEST(TableReads, EveryPlaceThatNamesTheTableReadsItsView)
{
    struct Case
    {
        const char *sql;
        const char *narrowed;
    };
    const Case cases[] = {
        {"SELECT * FROM USE7", "SELECT * FROM (V) USE7"},
        {"select XM from [USE7] where BM='a'", "select XM from (V) [USE7] where BM='a'"},
        {"SELECT a.XM FROM use7 AS a", "SELECT a.XM FROM (V) AS a"},
        {"SELECT a.XM FROM USE7 a ORDER BY a.XM", "SELECT a.XM FROM (V) a ORDER BY a.XM"},
        {"SELECT * FROM USE8, USE7 WHERE USE8.K = USE7.K", "SELECT * FROM USE8, (V) USE7 WHERE USE8.K = USE7.K"},
        {"SELECT * FROM USE8 LEFT JOIN USE7 ON USE8.K = USE7.K", "SELECT * FROM USE8 LEFT JOIN (V) USE7 ON USE8.K = USE7.K"},
        {"SELECT * FROM (USE7 INNER JOIN USE8 ON USE7.K = USE8.K) INNER JOIN USE9 ON USE9.K = USE8.K",
         "SELECT * FROM ((V) USE7 INNER JOIN USE8 ON USE7.K = USE8.K) INNER JOIN USE9 ON USE9.K = USE8.K"},
        {"select count(*) from (SELECT XM FROM USE7 WHERE 1=1) BoundedRows",
         "select count(*) from (SELECT XM FROM (V) USE7 WHERE 1=1) BoundedRows"},
        {"SELECT * FROM USE8 WHERE K IN (SELECT K FROM USE7)", "SELECT * FROM USE8 WHERE K IN (SELECT K FROM (V) USE7)"},
        {"SELECT BM, Count(*) FROM USE7 GROUP BY BM UNION SELECT BM, 0 FROM USE7",
         "SELECT BM, Count(*) FROM (V) USE7 GROUP BY BM UNION SELECT BM, 0 FROM (V) USE7"},
        {"SELECT \"USE7\".XM FROM \"USE7\"", "SELECT \"USE7\".XM FROM (V) \"USE7\""},
        {"(SELECT XM FROM USE7)", "(SELECT XM FROM (V) USE7)"},
        {"/* note */ SELECT XM FROM USE7", "/* note */ SELECT XM FROM (V) USE7"},
        {"-- note\nselect XM from USE7", "-- note\nselect XM from (V) USE7"},
        // Not a table: the words of a function, a column, a literal, a comment.
        {"SELECT EXTRACT(YEAR FROM USE7) FROM USE8", "SELECT EXTRACT(YEAR FROM USE7) FROM USE8"},
        {"SELECT USE7 FROM USE8 WHERE X = 'FROM USE7' -- FROM USE7\n",
         "SELECT USE7 FROM USE8 WHERE X = 'FROM USE7' -- FROM USE7\n"},
        {"SELECT * FROM USE8", "SELECT * FROM USE8"},
        // Not a read: writes, and copies of a table, are never narrowed.
        {"DELETE FROM USE7 WHERE K = 1", "DELETE FROM USE7 WHERE K = 1"},
        {"UPDATE USE7 SET XM = 'a'", "UPDATE USE7 SET XM = 'a'"},
        {"INSERT INTO USE8 SELECT * FROM USE7", "INSERT INTO USE8 SELECT * FROM USE7"},
        {"SELECT * INTO USE8 FROM USE7", "SELECT * INTO USE8 FROM USE7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(narrowTableReads(QString::fromUtf8(c.sql), staffOnly), QString::fromUtf8(c.narrowed)) << c.sql;
}

} // namespace
