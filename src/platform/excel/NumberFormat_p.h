#pragma once

#include <QString>
#include <QVariant>

namespace excel::detail {

// What a number format makes of the number in a cell.
enum class ValueKind { Number, Date, Time, DateTime };

// The kind of a cell format: built-in format ids by their number, others by the date and time
// letters of their format code (quoted text, escapes and [..] parts are not letters; elapsed
// times such as "[h]:mm" are durations, so numbers).
ValueKind kindOfFormatCode(const QString &code);
ValueKind kindOfBuiltInFormat(int id);

// A serial day number (days from the workbook's epoch, the time as the fraction) as the value
// the kind asks for; the number itself when it is no date of the calendar.
QVariant serialToValue(double serial, ValueKind kind, bool epoch1904);

} // namespace excel::detail
