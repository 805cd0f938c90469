#pragma once

#include "db/DB_Edit_Infa_Cls.h"

// The schema editor of the server database (DB_ISType_ other than 1).
class DB_Edit_MSSQL_Cls : public DB_Edit_Infa_Cls
{
public:
    QString toSQLstrByType(const QString &pValue, qint16 pType) override;
    QString toDBTypestr(qint16 pSysType_int) override;
    qint16 toDBtype(qint16 pSysType_int) override;
    qint32 toSysType(const QVariant &pType, qint32 pSize) override;
};
