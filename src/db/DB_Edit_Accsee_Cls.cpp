#include "db/DB_Edit_Accsee_Cls.h"

#include "common/AdoTypeName.h"
#include "common/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "shell/Globals.h"

// --- type conversions -----------------------------------------------------------------------

QString DB_Edit_Accsee_Cls::toSQLstrByType(const QString &pValue, qint16 pType)
{
    return sqlLiteral(pValue, pType, QLatin1Char('#'));
}

QString DB_Edit_Accsee_Cls::toDBTypestr(qint16 pSysType_int)
{
    return PublicFunction_Bas::GetAdoTypeName(toDBtype(pSysType_int));
}

qint16 DB_Edit_Accsee_Cls::toDBtype(qint16 pSysType_int)
{
    switch (pSysType_int) {
    case 0:
    case -6:
    case -7:
        return ado::adInteger;
    case -1:
        return ado::adDouble;
    case -2:
        return ado::adVarWChar;
    case -3:
        return ado::adLongVarWChar;
    case -4:
        return ado::adLongVarBinary;
    case -5:
        return ado::adDate;
    default:
        return ado::adEmpty;
    }
}

qint32 DB_Edit_Accsee_Cls::toSysType(const QVariant &pType, qint32 /*pSize*/)
{
    return sysTypeOf(pType);
}
