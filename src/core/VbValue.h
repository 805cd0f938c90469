#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The value rules of the classic desktop runtime the stored data and settings were written with:
// what counts as a number or a date, how text becomes a number, how values are formatted and
// rounded. Everything in the program that converts values goes through here, so the rules are
// written once.
//
// Dates
//   Accepted texts (leading/trailing blanks ignored), each with an optional time part
//   "h:mm", "h:mm:ss" (24-hour) or with "AM"/"PM":
//     ISO forms            2024-05-01, 2024-5-1, 2024-05-01T08:30:00
//     "/" forms            2024/5/1 (year first), 5/1/2024 (month/day/year when the year is last)
//     "年月日" forms        2024年5月1日, 2024年5月 (day 1)
//     time only            08:30, 8:30:15 (date part 1899-12-30)
//   Day and month must exist in the calendar; nothing else is a date.
//   The storage text of a date is "YYYY-MM-DD HH:MM:SS".
namespace vb {

// Number rules
bool IsNumeric(const QVariant &value);
// A variant that holds a whole number of any width (not a Boolean).
bool IsIntegerVariant(const QVariant &value);
// A variant that holds a number of any width, whole or not (not a Boolean, a text or a date).
bool IsNumberVariant(const QVariant &value);
// Leading number of a text: blanks, tabs and line feeds are skipped anywhere ("1 2" is 12),
// "&H" / "&O" prefixes are read as hex / octal (values of up to 4 hex digits or 16 bits are 16-bit
// values, so "&HFFFF" is -1; longer ones 32-bit), reading stops at the first character that cannot
// continue a number.
double Val(const QString &text);
// Trim / LTrim / RTrim: blanks (spaces only, not tabs or line ends) removed at the ends.
QString Trim(const QString &text);
QString LTrim(const QString &text);
QString RTrim(const QString &text);
// Rounds half to even, as the runtime's Round / CInt / CLng do, on the shortest decimal text of
// the value (2.345 to 2 digits is 2.34). Negative digits throw TrappedError 5.
double RoundBankers(double value, int digits = 0);
// CInt / CLng: banker's rounding, then a range check (throws TrappedError 6 "Overflow");
// a non-numeric text throws TrappedError 13 "Type mismatch", Null throws 94 "Invalid use of Null".
// Booleans count as -1 / 0, dates as their day numbers (see CDate).
qint16 CInt(const QVariant &value);
qint32 CLng(const QVariant &value);
double CDbl(const QVariant &value);
// CBool: a number is true when not 0; a text "True" / "False" (any case) or a numeric text; anything
// else throws TrappedError 13 "Type mismatch".
bool CBool(const QVariant &value);

// Date rules
bool parseDate(const QString &text, QDateTime *out);
bool IsDate(const QVariant &value);
// Throws TrappedError 13 "Type mismatch" when the value is not a date. A number is a day number
// counted from 1899-12-30 with the time as the fraction (out of range: 6 "Overflow"); a text is a
// date only when parseDate accepts it.
QDateTime CDate(const QVariant &value);
QString dateToStorageText(const QDateTime &value);
// The same "yyyy-mm-dd hh:nn:ss" written into 19 characters at `out`; false, with nothing written,
// for an invalid date or a year outside 0 to 9999 (whose text dateToStorageText makes otherwise).
bool writeStorageText(const QDateTime &value, char16_t *out);

// CStr: the text of a value (doubles with up to 15 significant digits, without a trailing ".0",
// in exponent form from 1E+15 and below 1E-04; booleans "True"/"False"; dates in the storage form
// without "00:00:00" when the time is midnight, a time on 1899-12-30 as "HH:MM:SS" alone).
// Null gives an empty text.
QString CStr(const QVariant &value);

// Format(value, format) for the formats the program uses:
//   dates: yyyy yy mm m dd d hh h nn n ss s, "YYYY-MM-DD" in any case, am/pm, the named formats
//          "General Date", "Long Date", "Short Date", "Long Time", "Short Time";
//   numbers: "0", "0.00", "#,##0.00", "0%", "0.0%", "000" and the like (digit placeholders 0 and #,
//          grouping ",", percent "%", literal text), "Fixed", "Standard", "Percent", "General Number".
//   Numbers round half away from zero on their decimal text ("0.00" of 2.345 is "2.35").
//   Sections "positive;negative;zero" are honoured. A text that is not a date given to a date
//   format, or not a number given to a number format, comes back unchanged.
//   An empty format gives CStr(value); a Null value gives an empty text.
QString Format(const QVariant &value, const QString &format);

} // namespace vb
