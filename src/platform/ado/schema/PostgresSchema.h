#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/schema/SchemaCatalog.h"

// The schema catalogue of the server database (PostgreSQL): reads a table's live structure. A
// column's declared type is the one its comment records ("<Name>\t<type>"), else the server's.
namespace ado::schema {

class PostgresSchema
{
public:
    explicit PostgresSchema(ConnectionPtr connection);

    // Throws the missing-object error when there is no such table.
    Table table(const QString &name);

private:
    QList<QVariantList> rows(const QString &sql, const QVariantList &params);

    ConnectionPtr m_connection;
};

} // namespace ado::schema
