#pragma once

// The year and month boxes of the customer forms that work on one month of a year.

class QComboBox;
class QLabel;

namespace PlanPeriod {

// Month list "0" to "12"; year list from last year to five years ahead with this year chosen. The
// boxes tell no change while they are filled.
void FillLists(QComboBox *year, QComboBox *month);
// The numbers of the two boxes; false when either box holds no whole number.
// Puts the month box over the blanks of the label that names both boxes ("年", blanks, "月"), so
// that the label reads around it whatever the font.
void PlaceMonthBox(const QLabel *label, QComboBox *month);
bool ReadNumbers(const QComboBox *year, const QComboBox *month, int &yearNumber, int &monthNumber);

} // namespace PlanPeriod
