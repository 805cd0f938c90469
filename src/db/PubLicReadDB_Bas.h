#pragma once

#include <QDate>
#include <QtCore/qnamespace.h>
#include <QString>

class QComboBox;

// Date and user placeholders in default values and value sources: "[当天]", "[当月]", "[本年]",
// "[本年数字]", "[本年当月]", "[当前用户]", "[当前用户名称]", "[当前用户ID]", and the English names
// NOW, CURRMONTH, CURRYEAR, CURRYEARNum, CURRYEARMONTH, CURRUSERNAME, CURRUSERID (any letter case).
namespace PubLicReadDB_Bas {

// The item data roles of the combo items FillMacroCombo adds: the item's key, and the number of
// its image in the image list of the dialog that owns the combo.
constexpr int MacroKeyRole = Qt::UserRole;
constexpr int MacroImageRole = Qt::UserRole + 1;

// The value of the placeholder when the trimmed text is one (blanks around it stay); any other
// text, a placeholder inside a longer text included, comes back unchanged. Dates are today's
// workstation date. A user placeholder without a logged-in user raises error 91.
QString ReplaceDateUserMacro(const QString &text);
// The same on the given day.
QString ReplaceDateUserMacro(const QString &text, const QDate &today);

// Adds "[当天]", "[当月]", "[本年]", "[本年当月]" and "[当前用户]" to the combo, each with the
// placeholder as key and text and the given image number. The list is not cleared first: a key
// already there raises error 457 (the items before it stay added).
void FillMacroCombo(QComboBox &imageCombo, int imageIndex);

} // namespace PubLicReadDB_Bas
