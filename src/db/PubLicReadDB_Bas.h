#pragma once

#include <QDate>
#include <QString>

// Date and user placeholders in default values and value sources: "[当天]", "[当月]", "[本年]",
// "[本年数字]", "[本年当月]", "[当前用户]", "[当前用户名称]", "[当前用户ID]", and the English names
// NOW, CURRMONTH, CURRYEAR, CURRYEARNum, CURRYEARMONTH, CURRUSERNAME, CURRUSERID (any letter case).
namespace PubLicReadDB_Bas {

// The value of the placeholder when the trimmed text is one (blanks around it stay); any other
// text, a placeholder inside a longer text included, comes back unchanged. Dates are today's
// workstation date. A user placeholder without a logged-in user raises error 91.
QString ReplaceDateUserMacro(const QString &text);
// The same on the given day.
QString ReplaceDateUserMacro(const QString &text, const QDate &today);

} // namespace PubLicReadDB_Bas
