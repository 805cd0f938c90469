#include "services/PlanPeriodLists.h"

#include <QComboBox>
#include <QDate>
#include <QSignalBlocker>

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
    year->setCurrentIndex(1);
    month->setCurrentIndex(-1);
    month->setEditText(QString());
}

bool ReadNumbers(const QComboBox *year, const QComboBox *month, int &yearNumber, int &monthNumber)
{
    bool yearOk = false;
    bool monthOk = false;
    yearNumber = year->currentText().trimmed().toInt(&yearOk);
    monthNumber = month->currentText().trimmed().toInt(&monthOk);
    return yearOk && monthOk;
}

} // namespace PlanPeriod
