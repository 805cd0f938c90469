/*
 * Points the global gRunVar at a newly made set of system values.
 */
#include "shell/Main_bas.h"

#include "script/RunVar_cls.h"

namespace Main_bas {

void CreateSystemRunVars()
{
    gRunVar = RunVar_cls::NewSystemValues();
}

} // namespace Main_bas
