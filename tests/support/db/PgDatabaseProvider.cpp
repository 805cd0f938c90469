/*
 * Creates the PostgreSQL test database and hands it back as a shared_ptr<void>, which still runs
 * PgTestDatabase's own destructor; on failure it returns null and fills only reason.
 */
#include "support/db/PgDatabaseProvider.h"

#include "support/pg/PgTestDatabase.h"

std::shared_ptr<void> createPgTestDatabase(QString *connectionText, QString *reason)
{
    if (pgTestServer().isEmpty()) {
        *reason = QStringLiteral("no PostgreSQL server (KORVANE_PG_TEST is not set)");
        return nullptr;
    }
    auto database = std::make_shared<PgTestDatabase>();
    if (!database->isValid()) {
        *reason = database->errorMessage();
        return nullptr;
    }
    *connectionText = database->connectionString();
    return database;
}
