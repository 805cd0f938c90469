#include "ledger/TFieldUIProper.h"

#include "common/PublicFunction_Bas.h"
#include "db/SQLAnalyse_cls.h"

QString TFieldUIProper::GetPromptKeyField() const
{
    if (!InputSel_.isEmpty() && SelDBToInput_)
        return SQLAnalyse_cls().GetFieldsBySQL(InputSel_).constFirst();
    return GetFieldKey();
}

QString TFieldUIProper::GetFieldKey() const
{
    return PublicFunction_Bas::GetFieldPart(FieldName_);
}
