/*
 * Answers saved-query questions from gReminds: a name gives that query's SQL, a key its main
 * table.
 */
#include "query/RemindsLookup.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "query/reminds_cls.h"

namespace {

const reminds_cls &reminds()
{
    if (!gReminds)
        throw TrappedError::objectNotSet();
    return *gReminds;
}

} // namespace

SavedQueryLookup RemindsLookup()
{
    // Neither callback captures the list; reminds() reads gReminds at each call, so the lookup can
    // be made before the list.
    return {[](const QString &name) {
                const std::shared_ptr<RemindSub_Cls> query = reminds().FindSubByName(name);
                if (!query)
                    throw TrappedError::objectNotSet();
                return query->GetSQL(QString());
            },
            [](const QString &key) { return reminds().Item(key)->rMainTable; }};
}
