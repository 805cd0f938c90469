/*
 * Calls the functions that registerFunctions adds to SQLite and compares their answers with
 * expected text. Each test opens its own in-memory database and registers the functions before
 * anything is evaluated. An expression then runs as a one-column SELECT, and its value or error is
 * turned into text that the shared case tables can state. The last test adds functions that throw,
 * to see each exception arrive as an SQL error.
 */
#include "platform/ado/sqlfunctions/SqliteFunctions.h"

#include "core/TrappedError.h"
#include "platform/ado/FunctionCases.h"

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <new>
#include <span>
#include <stdexcept>

namespace {

using functioncases::Case;
using functioncases::Engine;
using functioncases::kNotRun;

class SqliteFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If opening fails, registration and the test body are skipped, but TearDown still runs
        // and closes the handle.
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        ado::sqlfunctions::registerFunctions(m_db);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // The value of "SELECT <expr>" as text: NULL, 5, 1.5 (reals always show a point), 'text', or
    // "error: <message>".
    QString eval(const char *expr)
    {
        const QByteArray sql = QByteArray("SELECT ") + expr;
        sqlite3_stmt *stmt = nullptr;
        // Unknown names and wrong argument counts already fail here, with no statement left to
        // finalize.
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        QString result;
        // The function bodies run during this step, so what they throw shows up here. The message
        // is read before finalizing, as later calls on the connection may replace it.
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            result = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        } else {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_NULL:
                result = QStringLiteral("NULL");
                break;
            case SQLITE_INTEGER:
                result = QString::number(sqlite3_column_int64(stmt, 0));
                break;
            case SQLITE_FLOAT:
                // Fifteen digits hide binary rounding, so 0.1 + 0.2 gives 0.3. A whole 2.0 prints
                // as "2" and gets ".0" to tell it from an integer.
                result = QString::number(sqlite3_column_double(stmt, 0), 'g', 15);
                if (!result.contains(QLatin1Char('.')) && !result.contains(QLatin1Char('e')))
                    result += QStringLiteral(".0");
                break;
            default:
                result = QLatin1Char('\'')
                         + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)))
                         + QLatin1Char('\'');
                break;
            }
        }
        // Needed on both paths: sqlite3_close refuses to close a connection that still has open
        // statements.
        sqlite3_finalize(stmt);
        return result;
    }

    void check(std::span<const Case> cases)
    {
        // For Engine::File the answer is the second field of a Case; the third belongs to the
        // server.
        functioncases::check(Engine::File, cases, [this](const char *expr) { return eval(expr); });
    }

    sqlite3 *m_db = nullptr;
};

class SqliteFunctionCases : public SqliteFunctionsTest, public ::testing::WithParamInterface<functioncases::Group>
{
};

TEST_P(SqliteFunctionCases, AnswerAsTheTableSays)
{
    check(GetParam().cases);
}

// Each group becomes a test of its own, with a fresh database.
INSTANTIATE_TEST_SUITE_P(Functions, SqliteFunctionCases, ::testing::ValuesIn(functioncases::kGroups),
                         functioncases::groupName);

TEST_F(SqliteFunctionsTest, CurrentDateAndTime)
{
    // SQLite picks a function by name and argument count, so Date() without arguments can exist
    // beside the built-in date(x, ...).
    functioncases::checkCurrentDateAndTime("Date()", [this](const char *expr) { return eval(expr); });

    // SQLite's own date(x, modifiers) still answers.
    const Case cases[] = {
        {"date('2024-05-01', '+1 month')", "'2024-06-01'", kNotRun},
        {"date('2024-05-01 14:05:09')", "'2024-05-01'", kNotRun},
    };
    check(cases);
}

// Whatever a function body throws comes back as the statement's error, and the connection goes on
// working: nothing unwinds through SQLite.
TEST_F(SqliteFunctionsTest, EveryExceptionOfAFunctionBecomesItsError)
{
    using ado::sqlfunctions::registerFunction;
    registerFunction(m_db, "ThrowsTrapped", 0, [](const QVariantList &) -> QVariant {
        throw TrappedError::invalidCall();
    });
    registerFunction(m_db, "ThrowsStd", 0, [](const QVariantList &) -> QVariant {
        throw std::runtime_error("disk on fire");
    });
    // An int is no std::exception, so it carries no message to pass on.
    registerFunction(m_db, "ThrowsInt", 1, [](const QVariantList &) -> QVariant { throw 7; });
    // Also a std::exception, yet it must give SQLite's own out-of-memory error and not the
    // "failed:" text of ThrowsStd.
    registerFunction(m_db, "ThrowsBadAlloc", 0, [](const QVariantList &) -> QVariant { throw std::bad_alloc(); });
    registerFunction(m_db, "Twice", 1, [](const QVariantList &args) { return QVariant(args.at(0).toLongLong() * 2); });

    // Order matters: the last two calls show that the connection still answers after the four
    // failures.
    const Case cases[] = {
        {"ThrowsTrapped()", "error: Invalid procedure call or argument", kNotRun},
        {"ThrowsStd()", "error: Function ThrowsStd failed: disk on fire", kNotRun},
        {"ThrowsInt(1)", "error: Function ThrowsInt failed with an unexpected error.", kNotRun},
        {"ThrowsBadAlloc()", "error: out of memory", kNotRun},
        {"Twice(21)", "42", kNotRun},
        {"Mid('abc', 2)", "'bc'", kNotRun},
    };
    check(cases);
}

} // namespace
