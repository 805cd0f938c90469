#include "rights/CUser_cls.h"

bool CUser_cls::IsSupMan() const
{
    return uName.toUpper() == QLatin1String("ADMIN");
}
