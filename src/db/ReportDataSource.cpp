/*
 * Runs a report's query on the program's own ADO connection and returns the rows detached from it.
 * An unknown source name or a connection that cannot be opened raises an error before any query
 * runs.
 */
#include "db/ReportDataSource.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "platform/report/ReportRecordset.h"

namespace PublicFunction_Bas {

ado::RecordsetPtr ProgramReportDataSource::open(const QString &name, const QString &sql)
{
    if (name.compare(report::ReportRecordset::programConnection(), Qt::CaseInsensitive) != 0)
        throw TrappedError::runtime(3706, QStringLiteral("未知的报表数据源：") + name);
    if (!OpenProgramConnection() || !gAdoConn)
        throw TrappedError::runtime(3709, QStringLiteral("数据库连接未打开。"));
    ado::RecordsetPtr rows = ado::Recordset::create();
    // The client-side cursor keeps the rows in local memory, so they stay readable once the
    // connection is removed below.
    rows->setCursorLocation(ado::adUseClient);
    rows->Open(sql, gAdoConn, ado::adOpenStatic, ado::adLockReadOnly);
    rows->setActiveConnection(nullptr);
    return rows;
}

void InstallReportDataSource()
{
    report::setDataSource(std::make_shared<ProgramReportDataSource>());
}

} // namespace PublicFunction_Bas
