#include "platform/ado/dialect/SqliteSqlDialect_p.h"

namespace ado::dialect {

QString SqliteSqlDialect::quoteName(QStringView name) const
{
    return enclosed(name, u'"');
}

QString SqliteSqlDialect::placeholder(int) const
{
    // Bound in the order they appear.
    return QStringLiteral("?");
}

} // namespace ado::dialect
