/*
 * Swaps a text that consists of one date or user placeholder for its value. The trimmed,
 * upper-cased text is compared with a fixed table, and the matching entry's function builds the
 * value from the given day or the signed-in user. Since just that one function runs, date
 * placeholders work without a signed-in user.
 */
#include "db/PubLicReadDB_Bas.h"

#include "base/Globals.h"
#include "base/SignedInUser.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"


namespace PubLicReadDB_Bas {

namespace {

struct Macro
{
    const char *placeholder; // UTF-8, compared exactly
    const char *englishName; // upper case; empty for none
    QString (*value)(const QDate &today);
};

const SignedInUser &currentUser()
{
    const SignedInUser *user = CurrentSignedInUser();
    if (!user)
        throw TrappedError::objectNotSet();
    return *user;
}

QString monthText(const QDate &d)
{
    return QString::number(d.month()) + QStringLiteral("月");
}

QString yearText(const QDate &d)
{
    // Padded to four digits: year 987 gives "0987".
    return QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
}

// In the order in which the text is compared.
const Macro kMacros[] = {
    {"[当天]", "NOW", [](const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }},
    {"[当月]", "CURRMONTH", monthText},
    {"[本年]", "CURRYEAR", [](const QDate &d) { return yearText(d) + QStringLiteral("年"); }},
    {"[本年数字]", "CURRYEARNUM", yearText},
    {"[本年当月]", "CURRYEARMONTH", [](const QDate &d) { return yearText(d) + QStringLiteral("年") + monthText(d); }},
    {"[当前用户]", "", [](const QDate &) { return currentUser().signedInDescription(); }},
    {"[当前用户名称]", "CURRUSERNAME", [](const QDate &) { return currentUser().signedInDescription(); }},
    {"[当前用户ID]", "CURRUSERID", [](const QDate &) { return currentUser().signedInName(); }},
};

} // namespace

QString ReplaceDateUserMacro(const QString &text)
{
    return ReplaceDateUserMacro(text, QDate::currentDate());
}

QString ReplaceDateUserMacro(const QString &text, const QDate &today)
{
    // The number of leading blanks is the placeholder's offset. For "  NOW " start is 2 and the
    // trimmed length 3, so three characters are replaced and the blanks around them stay.
    const qsizetype start = text.size() - vb::LTrim(text).size();
    const QString trimmed = vb::Trim(text);
    const QString wanted = trimmed.toUpper();
    // The test for an empty englishName matters for blank text, which would otherwise equal the
    // missing name of "[当前用户]" and turn into the user's description.
    for (const Macro &macro : kMacros) {
        // Upper-casing leaves the Chinese placeholders as they are, except the "ID" of "[当前用户ID]",
        // which is upper case already.
        if (wanted == QString::fromUtf8(macro.placeholder)
            || (*macro.englishName && wanted == QLatin1String(macro.englishName))) {
            QString result = text;
            return result.replace(start, trimmed.size(), macro.value(today));
        }
    }
    return text;
}

} // namespace PubLicReadDB_Bas
