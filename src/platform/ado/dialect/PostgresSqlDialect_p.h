#pragma once

#include "platform/ado/dialect/SqlDialect.h"

namespace ado::dialect {

// The server database's spelling: names folded to lower case (only A-Z, as the server folds bare
// names in a multi-byte encoding) in double quotes, timestamp literals, "$n" parameters. Text goes
// to the server as zero-terminated UTF-8, so it cannot hold U+0000.
class PostgresSqlDialect final : public SqlDialect
{
public:
    EngineKind engineKind() const override { return EngineKind::Postgres; }
    QString quoteName(QStringView name) const override;
    QString foldedName(QStringView name) const override;
    QString placeholder(int position) const override;
    void checkStorableText(QStringView text) const override;

protected:
    QString typedDate(const QString &storedText) const override;
};

} // namespace ado::dialect
