/*
 * Keeps one writer in a function-local static, built at first use; installing moves the new one in
 * and hands back the old, and writing calls whichever is there.
 */
#include "query/DefaultButtons.h"

#include <utility>

namespace query {

namespace {
DefaultButtonsWriter &installed()
{
    static DefaultButtonsWriter writer;
    return writer;
}
} // namespace

DefaultButtonsWriter SetDefaultButtonsWriter(DefaultButtonsWriter writer)
{
    return std::exchange(installed(), std::move(writer));
}

void WriteDefaultButtons(const QString &positionType, const QString &positionKey)
{
    if (const DefaultButtonsWriter &writer = installed())
        writer(positionType, positionKey);
}

} // namespace query
