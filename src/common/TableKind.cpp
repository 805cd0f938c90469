/*
 * Maps a name's first three letters, in either case, to a kind: 4 or 5 for views, otherwise 0 to
 * 2.
 */
#include "common/PublicFunction_Bas.h"

namespace PublicFunction_Bas {

qint32 GetTableKind(const QString &name, bool isView)
{
    const QString head = name.left(3).toUpper();
    if (isView)
        return head == QLatin1String("SYS") ? 4 : 5;
    if (head == QLatin1String("SYS"))
        return 1;
    return head == QLatin1String("USE") ? 2 : 0;
}

} // namespace PublicFunction_Bas
