// The statement text the program writes, as the record-set layer takes it: tokenized (the tokens
// must give back the exact text) and rewritten for each engine.

#include "FuzzSupport.h"

#include "core/TrappedError.h"
#include "platform/ado/dialect/PostgresDialect.h"
#include "platform/ado/dialect/SqlTokenizer.h"
#include "platform/ado/dialect/SqliteDialect.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzz::textParts(data, size, 1).at(0);
    const ado::dialect::SqlTokenList tokens(sql);
    QString joined;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].offset != joined.size())
            std::abort();
        joined += tokens[i].text;
        const qsizetype partner = tokens.matchingParen(i);
        if (partner >= tokens.size() || (partner >= 0 && tokens.matchingParen(partner) != i))
            std::abort();
    }
    if (joined != sql)
        std::abort();
    fuzz::run([&] { ado::dialect::toSqlite(sql); });
    fuzz::run([&] { ado::dialect::toPostgres(sql); });
    return 0;
}
