#include "db/DB_Edit_MSSQL_Cls.h"

#include "common/AdoTypeName.h"
#include "common/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "shell/Globals.h"

// --- type conversions -----------------------------------------------------------------------

QString DB_Edit_MSSQL_Cls::toSQLstrByType(const QString &pValue, qint16 pType)
{
    return sqlLiteral(pValue, pType, QLatin1Char('\''));
}

QString DB_Edit_MSSQL_Cls::toDBTypestr(qint16 pSysType_int)
{
    return PublicFunction_Bas::GetAdoTypeName(toDBtype(pSysType_int));
}

qint16 DB_Edit_MSSQL_Cls::toDBtype(qint16 pSysType_int)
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
    case -3: // memo is a long nvarchar column here
        return ado::adVarWChar;
    case -4:
        return ado::adLongVarBinary;
    case -5:
        return ado::adDBDate;
    default:
        return ado::adEmpty;
    }
}

qint32 DB_Edit_MSSQL_Cls::toSysType(const QVariant &pType, qint32 pSize)
{
    // Text and memo are both nvarchar columns here: the size tells them apart.
    const qint32 type = sysTypeOf(pType);
    return type == -2 && pSize > 500 ? -3 : type;
}
