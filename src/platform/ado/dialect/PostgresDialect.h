#pragma once

#include <QHash>
#include <QString>

namespace ado::dialect {

struct PostgresStatement
{
    QString sql;                      // PostgreSQL text (may hold several statements joined by ";")
    QHash<QString, QString> nameCase; // lower-case name -> the case the program wrote it in, for
                                      // result column aliases ("AS MyName", "AS [My Name]")
};

// Turns a statement in the program's own SQL into PostgreSQL's. String literals and comments pass
// through untouched; see the .cpp for the forms that are rewritten. Throws TrappedError for a date
// literal that is no date.
PostgresStatement toPostgres(const QString &sql);

} // namespace ado::dialect
