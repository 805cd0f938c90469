#pragma once

#include "query/RemindSub_Cls.h"

#include <QString>
#include <memory>

// One report definition (a row of TSysDBSelect with SType '12'). Only the members the program
// uses so far.
class Report_Cls
{
public:
    qint32 rID = 0; // SEL_XH, the report's number
    QString rName;  // SName
    QString Tag;    // Sextend2, the report's data mode

    // The report's data query, created empty on first use; its rMainTable names the report's main
    // table.
    std::shared_ptr<RemindSub_Cls> rSql();
    void setRSql(const std::shared_ptr<RemindSub_Cls> &query) { m_sql = query; }

    // "Rep" followed by rID.
    QString GetIndexKey() const { return QStringLiteral("Rep") + QString::number(rID); }

private:
    std::shared_ptr<RemindSub_Cls> m_sql;
};
