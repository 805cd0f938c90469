#include "stats/AnalyzeData_Cls.h"

#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "platform/ado/Field.h"

void AnalyzeData_Cls::GetByReset(const ado::RecordsetPtr &pReset)
{
    if (!pReset)
        throw TrappedError::objectNotSet();
    const auto text = [&pReset](const char *column) {
        return PublicFunction_Bas::NzValue(pReset->Field(QLatin1String(column)).Value()).toString();
    };
    id = text("Sel_XH");
    Name = text("SName");
    MainTable = text("SMainTable");
}
