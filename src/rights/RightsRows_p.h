#pragma once

// Reading the rights tables: the shared record-set helper, and the column values as the rights
// code takes them (a Null text reads as "", a Null number as 0).

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Recordset.h"

namespace rights::rows {

// The rows of the query through the shared helper, the connection left open. The helper has
// already logged a failed query; the caller gets an error to stop its reading.
inline ado::RecordsetPtr open(const QString &sql)
{
    ado::RecordsetPtr rs = gSQLAction ? gSQLAction->SQLOpenReSet1(sql, false) : nullptr;
    if (!rs)
        throw TrappedError::objectNotSet();
    return rs;
}

inline bool hasRows(const ado::RecordsetPtr &rs)
{
    return !(rs->Eof() && rs->Bof());
}

inline QString text(const ado::RecordsetPtr &rs, const QString &column)
{
    return PublicFunction_Bas::NzValue(rs->Field(column).Value(), QString()).toString();
}

inline qint32 level(const ado::RecordsetPtr &rs, const QString &column)
{
    return vb::CLng(PublicFunction_Bas::NzValue(rs->Field(column).Value(), 0));
}

inline qint16 code(const ado::RecordsetPtr &rs, const QString &column)
{
    return vb::CInt(PublicFunction_Bas::NzValue(rs->Field(column).Value(), 0));
}

} // namespace rights::rows
