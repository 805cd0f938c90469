#pragma once

// Private to the saved queries and the function object: the program's SQL analyser and record-set
// helper, an error when start-up has not made them.

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"

namespace query {

inline SQLAnalyse_cls &analyser()
{
    if (!gSQLAnalyse)
        throw TrappedError::objectNotSet();
    return *gSQLAnalyse;
}

inline SQLAction_Cls &action()
{
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    return *gSQLAction;
}

} // namespace query
