/*
 * Builds the labels of filter bars and fills their year and month lists late. A fill function only
 * connects to the list's DropDown signal; the items are made when the list is first opened, so
 * until then it is empty and has no current text. Positions are given in twips and converted on
 * the way.
 */
#include "widgets/FilterBarPanels.h"

#include "core/Twips.h"
#include "widgets/DropDownCombo.h"

#include <QColor>
#include <QDate>
#include <QLabel>
#include <QPalette>
#include <QRect>

namespace filterbar {

QString noChoice()
{
    return QStringLiteral("[无]");
}

QString elementName(const char *array, int n)
{
    // The array "cmb" with n = 2 gives "cmb_2".
    return QLatin1String(array) + QLatin1Char('_') + QString::number(n);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &twips, bool caption)
{
    auto *made = new QLabel(text, parent);
    made->setObjectName(name);
    made->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    if (caption) {
        made->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette palette = made->palette();
        palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
        made->setPalette(palette);
    }
    return made;
}

void fillYearsOnFirstDropDown(QObject *context, DropDownCombo *year, bool leadingNone)
{
    QObject::connect(year, &DropDownCombo::DropDown, context, [year, leadingNone] {
        // A list that already has items is left alone, which also keeps the user's choice on later
        // openings.
        if (year->count() > 0)
            return;
        const int now = QDate::currentDate().year();
        if (leadingNone)
            year->addItem(noChoice());
        // Eleven years: 2024 gives 2019 to 2029.
        for (int y = now - 5; y <= now + 5; ++y)
            year->addItem(QString::number(y));
        year->setCurrentText(QString::number(now));
    });
}

void fillMonthsOnFirstDropDown(QObject *context, DropDownCombo *month, bool leadingNone)
{
    QObject::connect(month, &DropDownCombo::DropDown, context, [month, leadingNone] {
        if (month->count() > 0)
            return;
        if (leadingNone)
            month->addItem(noChoice());
        for (int m = 1; m <= 12; ++m)
            month->addItem(QString::number(m));
        // Chosen after the items exist, as a list that is not editable can only select one of
        // them.
        month->setCurrentText(QString::number(QDate::currentDate().month()));
    });
}

} // namespace filterbar
