/*
 * Converts a font's settings from and to a text of comma-separated "key=value" items, with the
 * members as the state between. InitByStr changes only the members for which the text has a usable
 * value, so the others keep what they held. TOStr writes them all in a fixed order; its key "Size
 * " with a trailing space reads back because InitByStr trims and lower-cases keys.
 */
#include "common/UIFont_Cls.h"

#include "core/TrappedError.h"
#include "core/VbValue.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Accepts True and False in any case, or a number, where nonzero is true. No result means that the
// setting stays unchanged.
std::optional<bool> toFlag(const QString &text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (vb::IsNumeric(text))
        return vb::CDbl(text) != 0.0;
    return std::nullopt;
}

std::optional<qint32> toLong(const QString &text)
{
    if (!vb::IsNumeric(text))
        return std::nullopt;
    // A numeric text may still fail to convert, for instance when out of range; it then counts as
    // unusable and raises no error.
    try {
        return vb::CLng(text);
    } catch (const TrappedError &) {
        return std::nullopt;
    }
}

} // namespace

void UIFont_Cls::InitByStr(const QString &pstr)
{
    if (pstr.trimmed().isEmpty())
        return;
    QHash<QString, QString> values; // lower-case key -> trimmed value
    for (const QString &item : pstr.split(QLatin1Char(','))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = item.left(eq).trimmed().toLower();
        // The first of several equal keys wins.
        if (!values.contains(key))
            values.insert(key, item.mid(eq + 1).trimmed());
    }
    auto setFlag = [&values](const char *key, bool &target) {
        const auto it = values.constFind(QLatin1String(key));
        if (it == values.cend())
            return;
        if (const auto flag = toFlag(*it))
            target = *flag;
    };
    auto setLong = [&values](const char *key, qint32 &target) {
        const auto it = values.constFind(QLatin1String(key));
        if (it == values.cend())
            return;
        if (const auto number = toLong(*it))
            target = *number;
    };
    // Unlike the flags and numbers, a name is taken as it stands, so "Name=" clears it.
    if (values.contains(QStringLiteral("name")))
        m_name = values.value(QStringLiteral("name"));
    setFlag("bold", m_bold);
    setFlag("italic", m_italic);
    setFlag("underline", m_underline);
    setFlag("strikethrough", m_strikethrough);
    setLong("color", m_foreColor);
    setLong("size", m_size);
}

QString UIFont_Cls::TOStr() const
{
    return QStringList{QStringLiteral("Name=") + m_name,
                       QStringLiteral("Size =") + QString::number(m_size),
                       QStringLiteral("Bold=") + boolText(m_bold),
                       QStringLiteral("Italic=") + boolText(m_italic),
                       QStringLiteral("Underline=") + boolText(m_underline),
                       QStringLiteral("Strikethrough=") + boolText(m_strikethrough),
                       QStringLiteral("Color=") + QString::number(m_foreColor)}
        .join(QLatin1Char(','));
}
