/*
 * Gives a version its unit: the owner it weakly refers to, or, when that is unset or gone, an
 * empty one it makes and owns.
 */
#include "script/WorkNode_Cls.h"

#include "script/WorkUnit_Cls.h"

std::shared_ptr<WorkUnit_Cls> WorkNode_Cls::WorkUnit()
{
    if (std::shared_ptr<WorkUnit_Cls> unit = m_unit.lock())
        return unit;
    m_madeUnit = std::make_shared<WorkUnit_Cls>();
    m_unit = m_madeUnit;
    return m_madeUnit;
}

void WorkNode_Cls::setWorkUnit(const std::shared_ptr<WorkUnit_Cls> &unit)
{
    m_madeUnit.reset();
    m_unit = unit;
}
