#pragma once

#include <QDateTime>
#include <QString>

// One step of a script formula, on texts: the value so far, an operator ("+", "-", "ⅹ", "÷" or
// "&") and the next operand. The caller picks the step by the value so far: AnumberRun for a
// number, AdateRun for a date, ATxtRun for anything else. Keeps no state; one shared instance
// serves every caller.
class Operation_Cls
{
public:
    // "+" and "&" join the two texts; any other operator leaves the value so far unchanged.
    QString ATxtRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;
    // "&" joins; "+", "-", "ⅹ", "÷" compute on doubles and answer the ordinary decimal text (up to
    // 15 significant digits, never an exponent); any
    // other operator answers the empty text. A text that is not a number (13), a division by zero
    // (11), an overflow or 0 ÷ 0 (6) is raised to the caller.
    QString AnumberRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;
    // "&" joins; "+" / "-" with a count of "年", "月", "日" or "周" moves the date, and with a second
    // date gives the span from it to the value so far ("1年", "2月", "3周", "10天"). A moved date is
    // written "YYYY-MM-DD". Every failure answers the empty text.
    QString AdateRun(const QString &pProValue, const QString &pAccounSing, const QString &pNext) const;

    // The shared instance.
    static const Operation_Cls &instance();

private:
    // The date moved by n units; a year or month count includes both its first and last day.
    // Raises when the result leaves the date range or a week count leaves 16 bits.
    static QDateTime AddDateUnits(const QDateTime &date, qint16 n, QChar unit);
    // The length of the period from start to end, both days included, in the largest whole unit.
    static QString DateSpanText(const QDate &start, const QDate &end);
};
