#include "reports/Report_Cls.h"

std::shared_ptr<RemindSub_Cls> Report_Cls::rSql()
{
    if (!m_sql)
        m_sql = std::make_shared<RemindSub_Cls>();
    return m_sql;
}
