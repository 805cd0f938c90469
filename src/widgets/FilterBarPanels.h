#pragma once

// The pieces the filter bars of the statistic and report windows share: the year/month panel and
// the value-list panel they both show per input field, the "[无]" entry that means no choice, the
// arrays' element names and the lists of years and months filled on their first drop-down.

#include <QString>

class DropDownCombo;
class QLabel;
class QObject;
class QRect;
class QWidget;

namespace filterbar {

// One year/month panel: a caption and the two lists.
struct YearMonthPanel
{
    QWidget *Pic_Date = nullptr;
    QLabel *Lab_Date = nullptr;
    DropDownCombo *Cmb_Year = nullptr;
    QLabel *Label6 = nullptr;
    DropDownCombo *Cmb_Match = nullptr;
    QLabel *Label7 = nullptr;
};

// One value panel: a caption and an editable list of the field's values.
struct ValueListPanel
{
    QWidget *Pic_Field = nullptr;
    QLabel *Lab_Caption = nullptr;
    DropDownCombo *CMBList = nullptr;
};

// The entry that stands for "no choice" in every list of the bar.
QString noChoice();

// The object name of element n of a control array: "<array>_<n>".
QString elementName(const char *array, int n);

// A label placed in twips; a caption label is right-aligned in dark red.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &twips, bool caption);

// Fills the year list with the current year and five either side on its first drop-down, showing
// the current year; leadingNone puts the no-choice entry first.
void fillYearsOnFirstDropDown(QObject *context, DropDownCombo *year, bool leadingNone);

// Fills the month list with 1..12 on its first drop-down, showing the current month; leadingNone
// puts the no-choice entry first.
void fillMonthsOnFirstDropDown(QObject *context, DropDownCombo *month, bool leadingNone);

} // namespace filterbar
