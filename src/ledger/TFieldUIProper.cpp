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

QString TFieldUIProper::GetNameByPos() const
{
    if (Row_ == -1 || Col_ == -1)
        return Name_;
    return QStringLiteral("R%1-C%2").arg(Row_).arg(Col_);
}
