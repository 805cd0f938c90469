#pragma once

#include <QStringList>

class QComboBox;

namespace FormConst_Bas {

// "[当天]", "[当月]", "[本年]", "[本年当月]" and "[当前用户]": the placeholders that defaults and
// conditions replace by the current day, month, year, year and month, and user.
const QStringList &DatePlaceholders();

// Appends the placeholders, in that order, after the items the list holds.
void FillDatePlaceholders(QComboBox &list);

} // namespace FormConst_Bas
