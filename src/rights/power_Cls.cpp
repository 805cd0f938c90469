/*
 * Makes an entry's child list when PowerS finds none set, and keeps it.
 */
#include "rights/power_Cls.h"

#include "rights/PowerS_Cls.h"

power_Cls::power_Cls() = default;
power_Cls::~power_Cls() = default;

std::shared_ptr<PowerS_Cls> power_Cls::PowerS()
{
    if (!m_children)
        m_children = std::make_shared<PowerS_Cls>();
    return m_children;
}
