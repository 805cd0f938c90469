/*
 * Classifies a key by its first three characters; the prefixes exclude one another, so the order
 * of tests is free. "Sum01" gives 10, "sum01" 0.
 */
#include "common/FunctionKinds.h"

namespace PublicFunction_Bas {

qint16 GetFunType(const QString &key)
{
    if (key.startsWith(QLatin1String("USE")))
        return 8;
    if (key.startsWith(QLatin1String("Sel")))
        return 9;
    if (key.startsWith(QLatin1String("Sum")))
        return 10;
    if (key.startsWith(QLatin1String("Rep")))
        return 11;
    return 0;
}

} // namespace PublicFunction_Bas
