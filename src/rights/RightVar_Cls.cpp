#include "rights/RightVar_Cls.h"

namespace {
constexpr qint32 kViewModifyDeleteAdd = 15;
constexpr qint32 kLevelBits = 31;
} // namespace

void RightVar_Cls::setRRightLevel(qint32 level)
{
    if (level == AllLevels)
        m_level = kViewModifyDeleteAdd;
    else if (level > kViewModifyDeleteAdd)
        m_level = level & kLevelBits;
    else
        m_level = level;
}
