/*
 * Keeps the placeholder texts in one list, built on first use and returned by reference, so a
 * combo fill and a direct reader see the same order.
 */
#include "widgets/FormConst_Bas.h"

#include <QComboBox>

namespace FormConst_Bas {

const QStringList &DatePlaceholders()
{
    static const QStringList placeholders = {QStringLiteral("[当天]"), QStringLiteral("[当月]"), QStringLiteral("[本年]"),
                                             QStringLiteral("[本年当月]"), QStringLiteral("[当前用户]")};
    return placeholders;
}

void FillDatePlaceholders(QComboBox &list)
{
    list.addItems(DatePlaceholders());
}

} // namespace FormConst_Bas
