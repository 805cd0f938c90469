#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class TField;

// What a person typed into a column's cell or box, read as the value to store. Every entry window
// (the record grid, the record entry form, designed forms) reads through here, so the same text
// means the same value everywhere and a refusal carries the same words.
class TypedInput
{
public:
    enum class Outcome {
        Value,      // value holds what is to be stored
        Empty,      // nothing was typed: the column is left empty (Null)
        NotADate,   // a date column holds text that is no date
        NotANumber, // an integer, double or autonumber column holds text that is no number, or an
                    // integer or autonumber column one that is no whole number
        TooLong,    // a text column holds more than 255 characters
        OutOfRange, // an integer or autonumber column holds a whole number it cannot hold
    };

    struct Reading {
        Outcome outcome = Outcome::Empty;
        QVariant value;  // QDateTime for dates, double or qint64 for numbers, the text otherwise
        QString message; // for a refusal: "栏目[caption]..." as the person is told it
        bool accepted() const { return outcome == Outcome::Value || outcome == Outcome::Empty; }
    };

    // Reads the text for the column's type. Blanks around the text are ignored; an empty text is
    // Empty whatever the type.
    static Reading read(const TField &field, const QString &text);

    // A date as people write it: 2026-01-15, 2026/1/15, 2026.01.15, 20260115, 2026年1月15日, the
    // month-first 1/15/2026, each optionally followed by a time (13:45 or 13:45:30). False for
    // anything else, an impossible day (2026-02-30) included.
    static bool readDate(const QString &text, QDateTime *out);

    // Integer, double and autonumber columns: their cells take numbers only.
    static bool isNumberType(qint16 type) { return type == 0 || type == -1 || type == -6; }

    // The refusal texts, with the column's caption.
    static QString notADateMessage(const QString &caption);
    static QString notANumberMessage(const QString &caption);
    static QString tooLongMessage(const QString &caption);
    static QString outOfRangeMessage(const QString &caption, const QString &typed);
};
