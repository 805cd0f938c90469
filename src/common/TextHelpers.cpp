// Templates, splitters and delimited-list operations.

#include "common/PublicFunction_Bas.h"

#include "core/VbValue.h"

namespace PublicFunction_Bas {

namespace {

// Every value passes through here, so a null stops the fill with error 94 even if the template has
// no placeholder for it.
QString placeholderText(const QVariant &value)
{
    if (value.isNull())
        throw TrappedError::runtime(94, QStringLiteral("Invalid use of Null"));
    return vb::CStr(value);
}

// Placeholders count from 1: "{1}-{2}" with a and b gives "a-b". Those without a value stay as
// they are. The values go in one after another on the same text, so the order matters when a value
// itself holds a placeholder.
QString fill(QString text, const QVariantList &flatValues)
{
    for (qsizetype k = 0; k < flatValues.size(); ++k) {
        const QString value = placeholderText(flatValues.at(k));
        text.replace(QLatin1Char('{') + QString::number(k + 1) + QLatin1Char('}'), value, Qt::CaseInsensitive);
    }
    return text;
}

// The items of a delimited list; an empty list has none.
QStringList itemsOf(const QString &list, const QString &delimiter)
{
    if (list.isEmpty())
        return {};
    return list.split(delimiter);
}

// Items of list1 kept when their presence in text2 equals `present`.
QString filterItems(const QString &list1, const QString &text2, const QString &delimiter, bool present)
{
    // Presence is a substring test against the whole of text2, not a comparison of items: "a"
    // counts as present in "ab,c". Order and duplicates of list1 are kept.
    QStringList kept;
    for (const QString &item : itemsOf(list1, delimiter)) {
        if (ContainsText(item, text2) == present)
            kept << item;
    }
    return kept.join(delimiter);
}

// Where a marker of a cell tag begins (found without regard to case); a missing one is an
// invalid argument.
qsizetype markerAt(const QString &tag, const QString &marker)
{
    const qsizetype at = tag.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        throw TrappedError::invalidCall();
    return at;
}

// Removes the marker only together with its colon, at each place where the pair occurs.
QString withoutMarker(QString part, const QString &marker)
{
    return part.remove(marker + QLatin1Char(':'), Qt::CaseInsensitive);
}

// The order in a cell tag: row mark, field name, cell properties.
// "#ResetBookMark_:5#FieldFullName_:T.F#CellPro_:x" yields "5", "T.F" and "x" from the three part
// functions below.
const QString kRowMarker = QStringLiteral("#ResetBookMark_");
const QString kFieldMarker = QStringLiteral("#FieldFullName_");
const QString kCellMarker = QStringLiteral("#CellPro_");

} // namespace

QString FormatPlaceholders(const QString &templ, const QVariantList &values)
{
    return fill(templ, values);
}

// Opens lists one level deep before numbering, so the values 1 and [2, 3] fill {1}, {2} and {3}.
// An empty list takes no number.
QString FormatPlaceholdersFlat(const QString &templ, const QVariantList &values)
{
    QVariantList flat;
    for (const QVariant &value : values) {
        if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
            const QVariantList elements = value.toList();
            flat.append(elements);
        } else {
            flat.append(value);
        }
    }
    return fill(templ, flat);
}

// With plainItems each item is added untrimmed and without a key. Otherwise an item is cut at its
// first "=", so "a=b=c" gives key "a" and value "b=c", and items without "=" are left out. Blank
// text gives an empty collection, not a null pointer.
std::shared_ptr<KeyedCollection<QString>> SplitToCollection(const QString &text, const QString &delimiter,
                                                            bool plainItems)
{
    auto result = std::make_shared<KeyedCollection<QString>>();
    if (text.trimmed().isEmpty())
        return result;
    for (const QString &item : text.split(delimiter)) {
        if (plainItems) {
            result->Add(std::make_shared<QString>(item));
            continue;
        }
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        result->Add(std::make_shared<QString>(item.mid(eq + 1).trimmed()), item.left(eq).trimmed());
    }
    return result;
}

// Gives two items, or the whole text as one if the separator is not found. "a.b.c" at "." gives
// "a" and "b.c" for the first, "a.b" and "c" for the last.
std::shared_ptr<KeyedCollection<QString>> SplitOnce(const QString &text, const QString &separator, bool atFirst)
{
    auto result = std::make_shared<KeyedCollection<QString>>();
    const qsizetype at = atFirst ? text.indexOf(separator, 0, Qt::CaseInsensitive)
                                 : text.lastIndexOf(separator, -1, Qt::CaseInsensitive);
    // An empty separator would be found at a position of its own, so it is tested apart.
    if (at < 0 || separator.isEmpty()) {
        result->Add(std::make_shared<QString>(text));
        return result;
    }
    result->Add(std::make_shared<QString>(text.left(at)));
    result->Add(std::make_shared<QString>(text.mid(at + separator.size())));
    return result;
}

// Returns operands and operators in turn: "a+b" gives "a", "+", "b". The operators are single
// characters in a comma-separated list, so a comma cannot be one, and a longer entry does not
// match.
QStringList SplitByOperators(const QString &text, const QString &operators)
{
    const QStringList ops = (operators.isEmpty() ? QStringLiteral("+,-,ⅹ,÷,&") : operators).split(QLatin1Char(','));
    auto isOperator = [&ops](QChar c) {
        for (const QString &op : ops) {
            if (QString(c).compare(op, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QStringList parts;
    qsizetype start = 0;
    bool found = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isOperator(text.at(i)))
            continue;
        found = true;
        const QString operand = text.mid(start, i - start);
        // An operator with no operand before it fills that place too, which keeps the alternation:
        // "-5" gives "-", "-", "5".
        parts << (operand.isEmpty() ? QString(text.at(i)) : operand.trimmed()) << QString(text.at(i));
        start = i + 1;
    }
    // Without an operator the text comes back untrimmed as the only part.
    if (!found)
        return {text};
    if (start < text.size())
        parts << text.mid(start);
    return parts;
}

// Cuts at the first occurrence, with regard to case: "a=b=c" at "=" gives "a" before and "b=c"
// after. If nothing is found, the whole text is returned.
QString CutAtText(const QString &text, const QString &find, bool before)
{
    const qsizetype at = text.indexOf(find);
    if (at < 0)
        return text;
    return before ? text.left(at) : text.mid(at + find.size());
}

QString GetAfterLast(const QString &text, const QString &separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : text.lastIndexOf(separator);
    return at < 0 ? text : text.mid(at + separator.size());
}

// The text sought comes first. An empty text contains nothing, not even an empty find, which
// QString::contains alone would accept.
bool ContainsText(const QString &find, const QString &text)
{
    return !text.isEmpty() && text.contains(find);
}

// Drops an item if find occurs anywhere in it. An empty find occurs in each item, so nothing
// remains.
QString RemoveItemsContaining(const QString &find, const QString &list, const QString &delimiter)
{
    QStringList kept;
    for (const QString &item : itemsOf(list, delimiter)) {
        if (!item.contains(find))
            kept << item;
    }
    return kept.join(delimiter);
}

// Starts from list2 and appends what list1 adds: "x,y" and "y,z" give "y,z,x". Each item is tested
// against the grown text, so repeats within list1 go in once, and an item that is part of a longer
// one counts as there.
QString MergeLists(const QString &list1, const QString &list2, const QString &delimiter)
{
    if (list1.isEmpty())
        return list2;
    if (list2.isEmpty())
        return list1;
    QString merged = list2;
    for (const QString &item : itemsOf(list1, delimiter)) {
        if (!ContainsText(item, merged))
            merged += delimiter + item;
    }
    return merged;
}

// The default delimiter serves only when delimiter is empty. "a,b,c" minus "b" gives "a,c".
QString ListMinus(const QString &list1, const QString &text2, const QString &defaultDelimiter,
                  const QString &delimiter)
{
    if (text2.isEmpty())
        return list1;
    return filterItems(list1, text2, delimiter.isEmpty() ? defaultDelimiter : delimiter, false);
}

QString ListIntersect(const QString &list1, const QString &text2, const QString &delimiter)
{
    if (text2.isEmpty())
        return QString();
    return filterItems(list1, text2, delimiter, true);
}

// Table T and "a,b" give "T.[a],T.[b]"; items are not trimmed.
QString QualifyFieldList(const QString &table, const QString &list, const QString &delimiter)
{
    QStringList qualified;
    for (const QString &item : itemsOf(list, delimiter))
        qualified << table + QStringLiteral(".[") + item + QLatin1Char(']');
    return qualified.join(delimiter);
}

// Puts n items in each group, the last taking the rest: "a,b,c,d,e" with n = 2 and ";" gives
// "a,b;c,d;e". n has to be at least 1, as it is the loop's step.
QString RegroupList(const QString &list, const QString &delimiter, const QString &groupSeparator, qint16 n)
{
    if (list.isEmpty() || delimiter.isEmpty() || groupSeparator.isEmpty())
        return list;
    const QStringList items = list.split(delimiter);
    QStringList groups;
    for (qsizetype i = 0; i < items.size(); i += n)
        groups << items.mid(i, n).join(delimiter);
    return groups.join(groupSeparator);
}

qint16 CountOccurrences(const QString &text, const QString &find)
{
    // An empty find would match without moving the search on, so the loop below would not end.
    if (find.isEmpty())
        return 0;
    qint32 count = 0;
    // The search resumes behind each match, so matches do not overlap: "aa" occurs twice in
    // "aaaa".
    for (qsizetype at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + find.size()))
        ++count;
    // Counted in 32 bits so that the overflow is raised before the value is narrowed.
    if (count > 32767)
        throw TrappedError::overflow();
    return qint16(count);
}

// A mark with "NEW" anywhere in it, in any case, is not stored.
bool IsStoredRowMark(const QString &rowMark)
{
    return !rowMark.toUpper().contains(QLatin1String("NEW"));
}

QString GetResetBookMarkPart(const QString &cellTag)
{
    return withoutMarker(cellTag.left(markerAt(cellTag, kFieldMarker)), kRowMarker);
}

QString GetFieldFullNamePart(const QString &cellTag)
{
    const qsizetype from = markerAt(cellTag, kFieldMarker);
    // The cell marker is optional here; without it the field part runs to the end of the tag.
    const qsizetype to = cellTag.indexOf(kCellMarker, from, Qt::CaseInsensitive);
    return withoutMarker(to < 0 ? cellTag.mid(from) : cellTag.mid(from, to - from), kFieldMarker);
}

QString GetCellProPart(const QString &cellTag)
{
    return withoutMarker(cellTag.mid(markerAt(cellTag, kCellMarker)), kCellMarker);
}

} // namespace PublicFunction_Bas
