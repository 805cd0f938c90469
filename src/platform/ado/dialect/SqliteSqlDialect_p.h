#pragma once

#include "platform/ado/dialect/SqlDialect.h"

namespace ado::dialect {

// The file database's spelling: names in double quotes, dates as their stored text, anonymous "?"
// parameters. Bound text is stored as UTF-16 unit for unit, so any text may be bound (a scrambled
// caption may hold U+0000 or a lone surrogate and must come back as it was).
class SqliteSqlDialect final : public SqlDialect
{
public:
    EngineKind engineKind() const override { return EngineKind::Sqlite; }
    QString quoteName(QStringView name) const override;
    QString placeholder(int position) const override;
    void checkStorableText(QStringView) const override {}
};

} // namespace ado::dialect
