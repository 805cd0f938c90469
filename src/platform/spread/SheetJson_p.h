#pragma once

// The reading side of sheet files: a JSON reader that builds only what the sheet reader walks,
// without the general document model, so that loading a large sheet spends its time on the sheet.
// It takes what the files have always been read with: the last of repeated names wins, a number
// may start or end with its point, an unknown escape stands for its character, and nesting stops
// at 1024 levels.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace spread {

class SheetJsonValue
{
public:
    enum class Kind : unsigned char { Undefined, Null, Bool, Number, String, Array, Object };

    Kind kind() const { return m_kind; }
    bool isUndefined() const { return m_kind == Kind::Undefined; }
    bool isBool() const { return m_kind == Kind::Bool; }
    bool isDouble() const { return m_kind == Kind::Number; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }

    bool toBool() const { return m_kind == Kind::Bool && m_bool; }
    double toDouble(double otherwise = 0) const { return m_kind == Kind::Number ? m_number : otherwise; }
    // A number that is a whole number within int, else `otherwise`.
    int toInt(int otherwise = 0) const;
    // The text of a string, else an empty text.
    const QString &toString() const;
    // The texts of an array: numbers and true/false as their text, anything else empty.
    QStringList toStringList() const;

    // An object's member of that name (the undefined value when there is none or this is no object).
    const SheetJsonValue &value(QLatin1String name) const;
    // An object's members in their order; an array's elements. Nothing for other values.
    qsizetype size() const { return qsizetype(m_items.size()); }
    const SheetJsonValue &at(qsizetype i) const;
    const QString &keyAt(qsizetype i) const { return m_items[size_t(i)].m_name; }
    // An array's elements (none for other values).
    const std::vector<SheetJsonValue> &elements() const;

private:
    friend class SheetJsonReader;

    Kind m_kind = Kind::Undefined;
    bool m_bool = false;
    bool m_integral = false; // written without point or exponent, within 64 bits
    double m_number = 0;
    qint64 m_integer = 0;
    QString m_text;
    QString m_name;                      // as a member of an object, its name
    std::vector<SheetJsonValue> m_items; // elements, or members
};

// Elements of one list of the document's top object handed over one at a time rather than kept:
// a large list then never stands in memory whole. `element` is called with index -1 (and an
// undefined value) where a list of that name starts, which a repeated name starts again; it
// answers false to stop the reading. The list itself stays in the document, empty.
struct SheetJsonStream
{
    QLatin1String name;
    std::function<bool(qsizetype index, const SheetJsonValue &element)> element;
};

// Reads a whole document; on a fault `root` is left undefined and `error` says where (nothing
// when `stream` stopped it).
bool readSheetJson(const QByteArray &bytes, SheetJsonValue *root, QString *error,
                   const SheetJsonStream *stream = nullptr);

} // namespace spread
