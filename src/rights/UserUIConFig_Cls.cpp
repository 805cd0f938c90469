/*
 * Makes an item's nested store when none is set, and keeps it.
 */
#include "rights/UserUIConFig_Cls.h"

#include "rights/UserUIConfigs_Cls.h"

std::shared_ptr<UserUIConfigs_Cls> UserUIConFig_Cls::UserUIConfigs()
{
    if (!m_store)
        m_store = std::make_shared<UserUIConfigs_Cls>();
    return m_store;
}
