/*
 * Fills the year and month boxes, fits the month box into a gap in its label's text and reads both
 * numbers back.
 */
#include "services/PlanPeriodLists.h"

#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace PlanPeriod {

void FillLists(QComboBox *year, QComboBox *month)
{
    const QSignalBlocker blockMonth(month);
    const QSignalBlocker blockYear(year);
    month->clear();
    for (int m = 0; m <= 12; ++m)
        month->addItem(QString::number(m));
    year->clear();
    const int current = QDate::currentDate().year();
    for (int y = current - 1; y <= current + 5; ++y)
        year->addItem(QString::number(y));
    // The list starts with last year, so index 1 is the current one. The month is left unchosen.
    year->setCurrentIndex(1);
    month->setCurrentIndex(-1);
    month->setEditText(QString());
}

void PlaceMonthBox(const QLabel *label, QComboBox *month)
{
    const QString text = label->text();
    const int blanksStart = text.indexOf(QLatin1Char(' '));
    if (blanksStart < 0)
        return;
    int blanksEnd = blanksStart;
    while (blanksEnd < text.size() && text.at(blanksEnd) == QLatin1Char(' '))
        ++blanksEnd;
    const QFontMetrics metrics(label->font());
    const int left = label->x() + metrics.horizontalAdvance(text.left(blanksStart));
    const int width = metrics.horizontalAdvance(text.mid(blanksStart, blanksEnd - blanksStart));
    // Two pixels stay free on each side of the gap: 40 pixels of blanks give a box 36 wide. It
    // never gets narrower than 24.
    month->setGeometry(left + 2, month->y(), std::max(width - 4, 24), month->height());
}

bool ReadNumbers(const QComboBox *year, const QComboBox *month, int &yearNumber, int &monthNumber)
{
    bool yearOk = false;
    bool monthOk = false;
    yearNumber = year->currentText().trimmed().toInt(&yearOk);
    monthNumber = month->currentText().trimmed().toInt(&monthOk);
    // Both numbers are written even on failure, the unreadable one as 0. Ranges are not checked,
    // so month 0 passes.
    return yearOk && monthOk;
}

} // namespace PlanPeriod
