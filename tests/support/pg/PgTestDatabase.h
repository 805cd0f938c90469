#pragma once

#include <QString>

#include <gtest/gtest.h>

// The PostgreSQL server of the test run (scripts/pg-cluster.sh starts it and puts its libpq
// connection string in KORVANE_PG_TEST); empty when none is configured.
QString pgTestServer();

// True on CI (CI=true), where a missing server is a fault rather than a reason to skip.
bool pgTestServerRequired();

// For a test's body or SetUp: skips the test when no server is configured, or fails it on CI.
#define KORVANE_REQUIRE_PG_SERVER()                                                                    \
    do {                                                                                               \
        if (pgTestServer().isEmpty()) {                                                                \
            if (pgTestServerRequired())                                                                \
                GTEST_FAIL() << "KORVANE_PG_TEST is not set, and CI needs the PostgreSQL tests";       \
            GTEST_SKIP() << "no PostgreSQL server (KORVANE_PG_TEST is not set)";                      \
        }                                                                                              \
    } while (false)

// A fresh database for one test, made from korvane_template (citext and the program's functions),
// dropped again when this object goes.
class PgTestDatabase
{
public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString errorMessage() const { return m_error; }

    QString name() const { return m_name; }
    // The server's connection string with this database.
    QString connectionString() const { return m_connectionString; }

private:
    QString m_name;
    QString m_connectionString;
    QString m_error;
};
