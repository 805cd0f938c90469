#include "platform/ado/sqlfunctions/PostgresFunctions.h"

#include "platform/ado/FunctionCases.h"
#include "support/pg/PgTestDatabase.h"

#include <QString>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>

namespace {

using functioncases::Case;
using functioncases::Engine;
using functioncases::kNotRun;

struct ConnCloser
{
    void operator()(PGconn *conn) const { PQfinish(conn); }
};

struct ResultClearer
{
    void operator()(PGresult *res) const { PQclear(res); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultClearer>;

// Built-in type ids of the results.
constexpr Oid kTextOids[] = {25 /* text */, 1043 /* varchar */, 1042 /* bpchar */, 705 /* unknown */};
constexpr Oid kRealOids[] = {700 /* real */, 701 /* double precision */, 1700 /* numeric */};

// Needs the test run's PostgreSQL server: a fresh database from the template, on which the script
// runs once more (as on a database that already has it), and the search path the engine sets.
class PostgresFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORVANE_REQUIRE_PG_SERVER();
        m_db = std::make_unique<PgTestDatabase>();
        ASSERT_TRUE(m_db->isValid()) << m_db->errorMessage().toStdString();
        m_conn.reset(PQconnectdb(m_db->connectionString().toUtf8().constData()));
        ASSERT_EQ(PQstatus(m_conn.get()), CONNECTION_OK) << PQerrorMessage(m_conn.get());
        ASSERT_EQ(exec(ado::sqlfunctions::postgresFunctionsScript()), QString());
        ASSERT_EQ(exec(QStringLiteral("SET search_path = public, korvane, pg_catalog")), QString());
        m_citextOid = eval("'citext'::regtype::oid").toUInt();
    }

    // Runs statements; the error text, or empty.
    QString exec(const QString &sql)
    {
        ResultPtr res(PQexec(m_conn.get(), sql.toUtf8().constData()));
        const ExecStatusType status = PQresultStatus(res.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return QString();
        return QString::fromUtf8(PQresultErrorMessage(res.get())).trimmed();
    }

    // The value of "SELECT <expr>" as text: NULL, 5, 1.5 (reals and numerics always show a point),
    // 'text' for text types, timestamps as the server writes them, or "error: <message>".
    QString eval(const char *expr)
    {
        ResultPtr res(PQexec(m_conn.get(), (QByteArray("SELECT ") + expr).constData()));
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
            return QStringLiteral("error: ")
                   + QString::fromUtf8(PQresultErrorField(res.get(), PG_DIAG_MESSAGE_PRIMARY));
        if (PQgetisnull(res.get(), 0, 0))
            return QStringLiteral("NULL");
        QString value = QString::fromUtf8(PQgetvalue(res.get(), 0, 0));
        const Oid type = PQftype(res.get(), 0);
        if (type == m_citextOid || std::find(std::begin(kTextOids), std::end(kTextOids), type) != std::end(kTextOids))
            return QLatin1Char('\'') + value + QLatin1Char('\'');
        if (std::find(std::begin(kRealOids), std::end(kRealOids), type) != std::end(kRealOids)
            && !value.contains(QLatin1Char('.')) && !value.contains(QLatin1Char('e')))
            value += QStringLiteral(".0");
        return value;
    }

    void check(std::span<const Case> cases)
    {
        functioncases::check(Engine::Server, cases, [this](const char *expr) { return eval(expr); });
    }

    std::unique_ptr<PgTestDatabase> m_db;
    std::unique_ptr<PGconn, ConnCloser> m_conn;
    Oid m_citextOid = 0;
};

TEST_F(PostgresFunctions, ScriptRunsAgainAndReportsItsVersion)
{
    ASSERT_EQ(exec(ado::sqlfunctions::postgresFunctionsScript()), QString());
    EXPECT_EQ(eval("korvane.functions_version()"), QString::number(ado::sqlfunctions::postgresFunctionsVersion()));
}

class PostgresFunctionCases : public PostgresFunctions, public ::testing::WithParamInterface<functioncases::Group>
{
};

TEST_P(PostgresFunctionCases, AnswerAsTheTableSays)
{
    check(GetParam().cases);
}

INSTANTIATE_TEST_SUITE_P(Functions, PostgresFunctionCases, ::testing::ValuesIn(functioncases::kGroups),
                         functioncases::groupName);

// Columns of the types the tables use: timestamp(0) dates, citext texts, -1/0 integer flags.
TEST_F(PostgresFunctions, TakeTableColumns)
{
    ASSERT_EQ(exec(QStringLiteral("CREATE TABLE t (d timestamp(0), s citext, flag integer, amount double precision);"
                                  "INSERT INTO t VALUES ('2024-05-01 14:05:09', 'AbcAbc', -1, NULL)")),
              QString());
    const Case cases[] = {
        {"Year(d) FROM t", kNotRun, "2024"},
        {"DatePart('ww', d) FROM t", kNotRun, "18"},
        {"DateAdd('m', 1, d) FROM t", kNotRun, "2024-06-01 14:05:09"},
        {"DateDiff('d', d, '2024-05-03') FROM t", kNotRun, "2"},
        {"Format(d, 'yyyy-mm-dd hh:mm') FROM t", kNotRun, "'2024-05-01 14:05'"},
        {"Convert('varchar(10)', d, 120) FROM t", kNotRun, "'2024-05-01'"},
        {"InStr(s, 'BCA') FROM t", kNotRun, "2"},
        {"Mid(s, 2, 3) FROM t", kNotRun, "'bcA'"},
        {"Len(s) FROM t", kNotRun, "6"},
        {"Year(s) FROM t", kNotRun, "error: Data type mismatch in criteria expression."},
        {"IIf(flag, s, 'none') FROM t", kNotRun, "'AbcAbc'"},
        {"Nz(amount) FROM t", kNotRun, "0.0"},
        {"Nz(amount, 1.5) FROM t", kNotRun, "1.5"},
        {"CStr(flag) FROM t", kNotRun, "'-1'"},
    };
    check(cases);
}

TEST_F(PostgresFunctions, CurrentDateAndTime)
{
    functioncases::checkCurrentDateAndTime("\"date\"()", [this](const char *expr) { return eval(expr); });

    // Ours, not the server's now() with its time zone and fractions of a second.
    const Case cases[] = {
        {"pg_typeof(Now())::text", kNotRun, "'timestamp without time zone'"},
        {"pg_typeof(GetDate())::text", kNotRun, "'timestamp without time zone'"},
        {"pg_typeof(\"date\"())::text", kNotRun, "'timestamp without time zone'"},
        {"DateDiff('d', \"date\"(), Now())", kNotRun, "0"},
    };
    check(cases);
}

} // namespace
