/*
 * Turns a sheet into JSON text and back, in memory or through a file on disk. On the way out, save
 * checks the column count and calls write, which gathers a head object and four lists that layOut
 * joins into one document. On the way in, load hands the bytes to read, where a Decoder fills a
 * SheetData and apply then copies that into the model. The model is not touched until decoding has
 * succeeded, so the checks belong in Decoder and not in apply. Both directions share the property
 * names, type tags and setting keys, which have to stay the same on both sides. The order of steps
 * in apply matters, because values, styles and formulas affect one another in the model.
 */
#include "SheetFile.h"
#include "SheetJson_p.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace spread {

namespace {

// Written by write and compared by decode; changing it makes existing files unreadable.
const QString kFormatName = QStringLiteral("korvane-sheet");

// Names of the format properties in the file, in SheetProp order.
const char *const kPropNames[] = {
    "CellType",    "Locked",        "BackColor",     "ForeColor",      "Font",
    "HAlign",      "VAlign",        "BorderLeft",    "BorderRight",    "BorderTop",
    "BorderBottom", "EditCharSet",  "EditMaxLength", "EditMultiLine",  "NumberDecimals",
    "DateFormat",  "ComboList",     "ButtonText",    "Picture",        "PictureFlags",
    "ButtonColor", "CheckText",
};
// Checks the count but not the order: a property added in the middle of SheetProp needs its name
// at the same place in the table, or the names after it shift to other properties.
static_assert(std::size(kPropNames) == size_t(SheetProp::PropCount),
              "every format property needs its name in sheet files");

// The position of the name in the table is the property's number. The comparison is
// case-sensitive, and an unknown name gives nothing, which decodeStyle passes over.
std::optional<SheetProp> propFromName(const QString &name)
{
    for (size_t i = 0; i < std::size(kPropNames); ++i)
        if (name == QLatin1String(kPropNames[i]))
            return SheetProp(int(i));
    return std::nullopt;
}

// Alpha comes first, so opaque red becomes "#ffff0000". An invalid colour, meaning none is set,
// becomes empty text, which decodeColor turns back into an invalid colour.
QString colorText(const QColor &c)
{
    return c.isValid() ? c.name(QColor::HexArgb) : QString();
}

// A whole number of the file within [min, max]; nothing for a fraction, text or a number out of
// range, so that no number reaches the sheet unchecked.
std::optional<int> wholeNumber(const SheetJsonValue &v, int min, int max)
{
    // NaN stands in for a value that is not a number, and it fails both comparisons below.
    const double d = v.toDouble(std::nan(""));
    // Written as "not within the range" because a test for "outside the range" would let NaN
    // through. With a range of 0 to 10, 3.0 passes, 2.5 differs from its truncated 2 and fails,
    // and 11 fails on the range.
    if (!(d >= min && d <= max) || d != std::trunc(d))
        return std::nullopt;
    // The range check above makes this cast well defined; a double beyond the range of int would
    // not be.
    return int(d);
}

// A size (a width or a height) of the file within [0, max].
std::optional<double> sizeNumber(const SheetJsonValue &v, double max)
{
    const double d = v.toDouble(std::nan(""));
    // Unlike wholeNumber this takes fractions, so 12.5 is a valid size. The negated form again
    // turns away NaN.
    if (!(d >= 0 && d <= max))
        return std::nullopt;
    return d;
}

// The values a whole-number format property can take; the others take any value of their type.
bool isValidPropValue(SheetProp prop, int n)
{
    // Called by decodeStyle for the properties that isWholeNumberProp lists; a range added here
    // has no effect until the property is listed there as well.
    switch (prop) {
    case SheetProp::CellType:
        // The known types are listed one by one, so a new cell type has to be added here or files
        // that use it are refused on loading.
        switch (CellType(n)) {
        case CellType::Date:
        case CellType::Edit:
        case CellType::StaticText:
        case CellType::Button:
        case CellType::ComboBox:
        case CellType::Picture:
        case CellType::CheckBox:
        case CellType::Number:
            return true;
        }
        return false;
    case SheetProp::HAlign:
        return n >= int(HAlign::General) && n <= int(HAlign::Center);
    case SheetProp::VAlign:
        return n >= int(VAlign::Top) && n <= int(VAlign::Center);
    case SheetProp::EditCharSet:
        return n >= int(EditCharSet::All) && n <= int(EditCharSet::Digits);
    case SheetProp::EditMaxLength:
        return n >= 0;
    case SheetProp::NumberDecimals:
        return n >= 0 && n <= SheetModel::kNumberDecimalsLimit;
    case SheetProp::PictureFlags:
        // The upper bound is the three flags combined, and 0 means none of them.
        return n >= 0 && n <= (PictureCenter | PictureKeepProportion | PictureStretch);
    // Among the whole-number properties this is reached by DateFormat, which can be any int.
    default:
        return true;
    }
}

// Picks the properties that decodeStyle converts to a plain int and checks with isValidPropValue.
// The rest are stored in the type that decodeValue gave them.
bool isWholeNumberProp(SheetProp prop)
{
    switch (prop) {
    case SheetProp::CellType:
    case SheetProp::HAlign:
    case SheetProp::VAlign:
    case SheetProp::EditCharSet:
    case SheetProp::EditMaxLength:
    case SheetProp::NumberDecimals:
    case SheetProp::DateFormat:
    case SheetProp::PictureFlags:
        return true;
    default:
        return false;
    }
}

// FineSolid is tested by itself because it is not part of the run from None to Blank; a number
// lying between Blank and FineSolid is refused.
bool isBorderStyle(int n)
{
    return (n >= int(BorderStyle::None) && n <= int(BorderStyle::Blank)) || n == int(BorderStyle::FineSolid);
}

// Larger fonts would make every paint of the cell draw (and cache) enormous glyphs.
constexpr double kFontSizeLimit = 1000;

// --- writing ---

QJsonObject typed(const char *type, const QJsonValue &value)
{
    // The tag tells decodeValue which C++ type to rebuild, since JSON alone cannot tell a date
    // from a text or an int from a double.
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("value"), value}};
}

// Each tag used here needs its branch in Decoder::decodeValue, which refuses a tag it does not
// know and with it the whole file.
QJsonObject encodeValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return typed("bool", v.toBool());
    case QMetaType::Int:
        return typed("int", v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // Kept as text because JSON numbers are commonly read as doubles, which are exact only up
        // to 2^53: 9007199254740993 would come back as 9007199254740992. An unsigned int fits in
        // this range too, but returns as a 64-bit signed number.
        return typed("int64", QString::number(v.toLongLong()));
    case QMetaType::ULongLong:
        return typed("uint64", QString::number(v.toULongLong()));
    case QMetaType::Double: {
        const double d = v.toDouble();
        // JSON has no infinity or NaN, so these go out as text such as "inf". That is why
        // decodeValue accepts both a number and a text for "double".
        return typed("double", std::isfinite(d) ? QJsonValue(d) : QJsonValue(QString::number(d)));
    }
    case QMetaType::QStringList:
        return typed("stringList", QJsonArray::fromStringList(v.toStringList()));
    case QMetaType::QDate:
        return typed("date", v.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        // The format with milliseconds is used on both sides; plain ISODate would drop them.
        return typed("time", v.toTime().toString(Qt::ISODateWithMs));
    case QMetaType::QDateTime:
        return typed("dateTime", v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QByteArray:
        return typed("bytes", QString::fromLatin1(v.toByteArray().toBase64()));
    case QMetaType::QColor:
        return typed("color", colorText(v.value<QColor>()));
    case QMetaType::QFont:
        return typed("font", v.value<QFont>().toString());
    case QMetaType::QPixmap: {
        const QPixmap pixmap = v.value<QPixmap>();
        QByteArray png;
        // A null pixmap leaves the bytes empty, and empty text is read back as a null pixmap
        // rather than as a broken picture.
        if (!pixmap.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            pixmap.save(&buffer, "PNG");
        }
        return typed("pixmap", QString::fromLatin1(png.toBase64()));
    }
    default:
        break;
    }
    // The id of a type registered by the program is not a constant that a case label could use, so
    // borders are tested after the switch.
    if (v.typeId() == qMetaTypeId<CellBorder>()) {
        const CellBorder b = v.value<CellBorder>();
        return typed("border", QJsonObject{{QStringLiteral("style"), int(b.style)},
                                           {QStringLiteral("color"), colorText(b.color)}});
    }
    // Any type not handled above is saved as its text and comes back as a QString, so its original
    // type is lost. A new type of value needs a tag of its own to survive a round trip.
    return typed("string", v.toString());
}

QJsonObject encodeStyle(const SheetStyle &style)
{
    QJsonObject o;
    // The key is used directly as an index into kPropNames, so it has to be below PropCount.
    for (auto it = style.cbegin(); it != style.cend(); ++it)
        o.insert(QLatin1String(kPropNames[int(it.key())]), encodeValue(it.value()));
    return o;
}

QJsonObject encodeSettings(const SheetSettings &s)
{
    // Settings are written in full, defaults included, so a file keeps its look if the defaults in
    // SheetSettings change later. The keys must match those in decodeSettings: a flag whose key
    // differs there is silently left at its default.
    return QJsonObject{
        {QStringLiteral("protect"), s.protect},
        {QStringLiteral("gridShown"), s.gridShown},
        {QStringLiteral("gridHorizontal"), s.gridHorizontal},
        {QStringLiteral("gridVertical"), s.gridVertical},
        {QStringLiteral("gridDotted"), s.gridDotted},
        {QStringLiteral("rowHeadersShown"), s.rowHeadersShown},
        {QStringLiteral("colHeadersShown"), s.colHeadersShown},
        {QStringLiteral("overflow"), s.overflow},
        {QStringLiteral("editModePermanent"), s.editModePermanent},
        {QStringLiteral("arrowsExitEditMode"), s.arrowsExitEditMode},
        {QStringLiteral("tabMovesCells"), s.tabMovesCells},
        {QStringLiteral("enterAction"), int(s.enterAction)},
        {QStringLiteral("frozenRows"), s.frozenRows},
        {QStringLiteral("frozenCols"), s.frozenCols},
        {QStringLiteral("autoCalc"), s.autoCalc},
        {QStringLiteral("sheetNumber"), s.sheetNumber},
        {QStringLiteral("defaultColWidth"), s.defaultColWidth},
        {QStringLiteral("defaultRowHeight"), s.defaultRowHeight},
    };
}

// --- reading: the whole file is decoded first, so a bad file leaves the sheet untouched ---

struct CellEntry
{
    // Position 0 is accepted for values, tags, notes and styles, but apply sets formulas only from
    // column 1 and row 1 on.
    int col = 0;
    int row = 0;
    // Stays null if the file has none, as for a formula cell, whose result write leaves out.
    QVariant value;
    QString formula;
    QString tag;
    QString note;
    SheetStyle style;
};

// One type serves both lists, but apply uses dataField for columns and itemData for rows.
struct LineEntry // a row or a column
{
    int index = 0;
    // Unset when the file gives no size, which differs from a size of 0: apply then sets no size
    // for the line.
    std::optional<double> size;
    bool hidden = false;
    QString dataField;
    qint64 itemData = 0;
    SheetStyle style;
};

// Holds the decoded file between Decoder and apply. The cells are filled while the text is still
// being parsed, before maxCols and maxRows are known; the other members follow once parsing is
// done.
struct SheetData
{
    int maxCols = 0;
    int maxRows = 0;
    SheetSettings settings;
    SheetStyle sheetStyle;
    std::vector<LineEntry> cols;
    std::vector<LineEntry> rows;
    QList<SheetRange> spans;
    std::vector<CellEntry> cells;
};

// Checks and converts the file without access to the model. Its methods return false on bad input
// and leave the reason in error; what they have put into their output by then is not to be used.
class Decoder
{
public:
    QString error;

    // Returns false so that a caller can report and leave in one statement. The first message
    // stays, because it names the exact place, while the callers further up know only that
    // something failed.
    bool fail(const QString &what)
    {
        if (error.isEmpty())
            error = what;
        return false;
    }

    // Picks the branch by the tag and mostly by the JSON kind too, so a "bool" holding a text
    // falls through to the last branch and fails. The output may be assigned even on failure, so
    // it counts only when this returns true.
    bool decodeValue(const SheetJsonValue &json, QVariant *out, const QString &where)
    {
        const QString &type = json.value(QLatin1String("type")).toString();
        const SheetJsonValue &v = json.value(QLatin1String("value"));
        const QString &text = v.toString();
        bool ok = true;
        if (type == QLatin1String("bool") && v.isBool()) {
            *out = v.toBool();
        } else if (type == QLatin1String("int")) {
            // The full int range is checked here, so 3000000000 is refused instead of wrapping
            // round.
            const std::optional<int> n = wholeNumber(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            ok = n.has_value();
            *out = n.value_or(0);
        } else if (type == QLatin1String("int64")) {
            *out = text.toLongLong(&ok);
        } else if (type == QLatin1String("uint64")) {
            *out = text.toULongLong(&ok);
        } else if (type == QLatin1String("double") && (v.isDouble() || v.isString())) {
            *out = v.isDouble() ? v.toDouble() : text.toDouble(&ok);
        } else if (type == QLatin1String("string") && v.isString()) {
            *out = text;
        } else if (type == QLatin1String("stringList") && v.isArray()) {
            *out = v.toStringList();
        } else if (type == QLatin1String("date") && v.isString()) {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            // An invalid date is written as empty text, so empty text is a valid null date, while
            // other text that does not parse is an error. Times and date-times follow the same
            // rule.
            ok = text.isEmpty() || d.isValid();
            *out = d;
        } else if (type == QLatin1String("time") && v.isString()) {
            const QTime t = QTime::fromString(text, Qt::ISODateWithMs);
            ok = text.isEmpty() || t.isValid();
            *out = t;
        } else if (type == QLatin1String("dateTime") && v.isString()) {
            const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
            ok = text.isEmpty() || t.isValid();
            *out = t;
        } else if (type == QLatin1String("bytes") && v.isString()) {
            *out = QByteArray::fromBase64(text.toLatin1());
        } else if (type == QLatin1String("color") && v.isString()) {
            ok = decodeColor(text, out);
        } else if (type == QLatin1String("font") && v.isString()) {
            QFont font;
            // A font has its size in points or in pixels, and the unused one reads as -1, which
            // passes the limit. Both are tested because the text can set either.
            ok = font.fromString(text) && font.pointSizeF() <= kFontSizeLimit && font.pixelSize() <= kFontSizeLimit;
            *out = font;
        } else if (type == QLatin1String("pixmap") && v.isString()) {
            QPixmap pixmap;
            // loadFromData would fail on empty bytes, so a null pixmap has to skip it.
            if (!text.isEmpty())
                ok = pixmap.loadFromData(QByteArray::fromBase64(text.toLatin1()), "PNG");
            *out = pixmap;
        } else if (type == QLatin1String("border") && v.isObject()) {
            CellBorder border;
            // This range is only a first filter; isBorderStyle below turns away the numbers
            // between the styles.
            const std::optional<int> style = wholeNumber(v.value(QLatin1String("style")), 0, int(BorderStyle::FineSolid));
            border.style = BorderStyle(style.value_or(0));
            QVariant color;
            // The order protects the dereference: style is looked at only if it holds a number. If
            // decodeColor is not reached, color stays empty and yields an invalid QColor.
            ok = style && isBorderStyle(*style) && decodeColor(v.value(QLatin1String("color")).toString(), &color);
            border.color = color.value<QColor>();
            *out = QVariant::fromValue(border);
        } else {
            ok = false;
        }
        return ok || fail(QStringLiteral("bad value at %1").arg(where));
    }

    // A missing style is fine and leaves the output as it is, but one that is not an object fails.
    // Unknown property names are skipped, while a bad value of a known one makes the file bad.
    bool decodeStyle(const SheetJsonValue &json, SheetStyle *out, const QString &where)
    {
        if (json.isUndefined())
            return true;
        if (!json.isObject())
            return fail(QStringLiteral("bad style at %1").arg(where));
        for (qsizetype i = 0; i < json.size(); ++i) {
            const auto prop = propFromName(json.keyAt(i));
            if (!prop)
                continue; // written by a later version
            QVariant v;
            // Builds the path for the message, such as "col 3.BackColor" for a property of column
            // 3.
            const QString at = where + QLatin1Char('.') + json.keyAt(i);
            if (!decodeValue(json.at(i), &v, at))
                return false;
            // The conversion also accepts a number saved as text: "2" passes and is stored as the
            // int 2. Storing the int means the model gets one type for these properties whatever
            // tag the file used.
            if (isWholeNumberProp(*prop)) {
                bool whole = false;
                const int n = v.toInt(&whole);
                if (!whole || !isValidPropValue(*prop, n))
                    return fail(QStringLiteral("bad value at %1").arg(at));
                v = n;
            }
            out->insert(*prop, v);
        }
        return true;
    }

    // Relies on the caller passing settings that already hold their defaults, since a key left out
    // changes nothing. It goes on after a bad number, and the first message is the one kept.
    bool decodeSettings(const SheetJsonValue &o, SheetSettings *s)
    {
        bool ok = true;
        // Unlike a bad number, a flag that is not a boolean is ignored and keeps its value.
        const auto flag = [&](const char *key, bool *member) {
            const SheetJsonValue &v = o.value(QLatin1String(key));
            if (v.isBool())
                *member = v.toBool();
        };
        // A number left out keeps its default; one out of its range makes the file bad.
        const auto number = [&](const char *key, int *member, int min, int max) {
            const SheetJsonValue &v = o.value(QLatin1String(key));
            if (v.isUndefined())
                return;
            if (const std::optional<int> n = wholeNumber(v, min, max))
                *member = *n;
            else
                ok = fail(QStringLiteral("bad setting %1").arg(QLatin1String(key)));
        };
        // As number, but for widths and heights, which may be fractions and start at 0.
        const auto size = [&](const char *key, double *member, double max) {
            const SheetJsonValue &v = o.value(QLatin1String(key));
            if (v.isUndefined())
                return;
            if (const std::optional<double> n = sizeNumber(v, max))
                *member = *n;
            else
                ok = fail(QStringLiteral("bad setting %1").arg(QLatin1String(key)));
        };
        flag("protect", &s->protect);
        // Has to be read before the two kinds of lines, which take their starting value from it: a
        // file with gridShown false and neither of the other keys gets both false.
        flag("gridShown", &s->gridShown);
        // A file without the two kinds of lines has them as its one grid switch says.
        s->gridHorizontal = s->gridVertical = s->gridShown;
        flag("gridHorizontal", &s->gridHorizontal);
        flag("gridVertical", &s->gridVertical);
        flag("gridDotted", &s->gridDotted);
        flag("rowHeadersShown", &s->rowHeadersShown);
        flag("colHeadersShown", &s->colHeadersShown);
        flag("overflow", &s->overflow);
        flag("editModePermanent", &s->editModePermanent);
        flag("arrowsExitEditMode", &s->arrowsExitEditMode);
        flag("tabMovesCells", &s->tabMovesCells);
        // Goes through an int because number writes to one; a missing key leaves the current
        // action in place.
        int enter = int(s->enterAction);
        number("enterAction", &enter, int(EnterAction::None), int(EnterAction::Next));
        s->enterAction = EnterAction(enter);
        number("frozenRows", &s->frozenRows, 0, SheetModel::kRowLimit);
        number("frozenCols", &s->frozenCols, 0, SheetModel::kColLimit);
        flag("autoCalc", &s->autoCalc);
        number("sheetNumber", &s->sheetNumber, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        size("defaultColWidth", &s->defaultColWidth, SheetModel::kColWidthLimit);
        size("defaultRowHeight", &s->defaultRowHeight, SheetModel::kRowHeightLimit);
        return ok;
    }

    // Reads columns or rows depending on the key names passed in. max is the last valid index and
    // 0 is valid as well, so a sheet of 5 columns takes 0 to 5.
    bool decodeLines(const SheetJsonValue &json, const char *indexKey, const char *sizeKey, int max, double maxSize,
                     std::vector<LineEntry> *out)
    {
        for (const SheetJsonValue &o : json.elements()) {
            LineEntry e;
            e.index = o.value(QLatin1String(indexKey)).toInt(-1);
            const QString where = QStringLiteral("%1 %2").arg(QLatin1String(indexKey)).arg(e.index);
            if (e.index < 0 || e.index > max)
                return fail(QStringLiteral("%1 is outside the sheet").arg(where));
            const SheetJsonValue &size = o.value(QLatin1String(sizeKey));
            if (!size.isUndefined()) {
                e.size = sizeNumber(size, maxSize);
                if (!e.size)
                    return fail(QStringLiteral("bad %1 at %2").arg(QLatin1String(sizeKey), where));
            }
            e.hidden = o.value(QLatin1String("hidden")).toBool();
            e.dataField = o.value(QLatin1String("dataField")).toString();
            bool ok = true;
            const SheetJsonValue &itemData = o.value(QLatin1String("itemData"));
            // Kept as text by write because it is a 64-bit number. Text that is not a number
            // fails; a value of another kind is ignored and leaves 0.
            if (itemData.isString())
                e.itemData = itemData.toString().toLongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("bad item data at %1").arg(where));
            if (!decodeStyle(o.value(QLatin1String("style")), &e.style, where))
                return false;
            out->push_back(std::move(e));
        }
        return true;
    }

    // Runs from within the parser, before the sheet size is known, so the position is not checked
    // here. decode does that at the end, and until then a missing column or row is carried as -1.
    bool decodeCell(const SheetJsonValue &o, SheetData *out)
    {
        CellEntry e;
        e.col = o.value(QLatin1String("col")).toInt(-1);
        e.row = o.value(QLatin1String("row")).toInt(-1);
        // Named only when needed: a large sheet has many cells.
        const auto where = [&e] { return QStringLiteral("cell %1,%2").arg(e.col).arg(e.row); };
        const SheetJsonValue &value = o.value(QLatin1String("value"));
        if (!value.isUndefined() && !decodeValue(value, &e.value, where()))
            return false;
        e.tag = o.value(QLatin1String("tag")).toString();
        e.formula = o.value(QLatin1String("formula")).toString();
        e.note = o.value(QLatin1String("note")).toString();
        const SheetJsonValue &style = o.value(QLatin1String("style"));
        if (!style.isUndefined() && !decodeStyle(style, &e.style, where()))
            return false;
        out->cells.push_back(std::move(e));
        return true;
    }

    // The parser calls decodeCell during readSheetJson, and the rest is decoded from root
    // afterwards. The size has to come before the lines and spans, which are checked against it.
    bool decode(const QByteArray &bytes, SheetData *out)
    {
        // The cells, most of a large file, are decoded one by one as they are read.
        const SheetJsonStream cells{QLatin1String("cells"), [this, out](qsizetype index, const SheetJsonValue &o) {
                                        if (index < 0) { // the last list of that name counts
                                            out->cells.clear();
                                            return true;
                                        }
                                        return decodeCell(o, out);
                                    }};
        SheetJsonValue root;
        QString parseError;
        // If a cell was refused during reading, its message is already in error and fail keeps it,
        // so the user sees the bad cell and not this general text.
        if (!readSheetJson(bytes, &root, &parseError, &cells))
            return fail(QStringLiteral("not a sheet file: %1").arg(parseError));
        if (root.value(QLatin1String("format")).toString() != kFormatName)
            return fail(QStringLiteral("not a sheet file"));
        // A missing version reads as 0 and is refused. Since higher versions are refused too, a
        // property name unknown to decodeStyle can be skipped only if the file was written without
        // raising the version.
        const int version = root.value(QLatin1String("version")).toInt(0);
        if (version < 1 || version > SheetFile::kVersion)
            return fail(QStringLiteral("sheet file version %1 is not supported").arg(version));

        const SheetJsonValue &cols = root.value(QLatin1String("maxCols"));
        const SheetJsonValue &rows = root.value(QLatin1String("maxRows"));
        // Tested apart from the range so that a missing size gets its own message.
        if (cols.isUndefined() || rows.isUndefined())
            return fail(QStringLiteral("the sheet size is missing"));
        // Checked before anything is made of it: the sheet allocates its rows and columns.
        const std::optional<int> maxCols = wholeNumber(cols, 0, SheetModel::kColLimit);
        const std::optional<int> maxRows = wholeNumber(rows, 0, SheetModel::kRowLimit);
        if (!maxCols || !maxRows)
            return fail(QStringLiteral("the sheet size is not one of at most %1 columns and %2 rows")
                            .arg(SheetModel::kColLimit)
                            .arg(SheetModel::kRowLimit));
        out->maxCols = *maxCols;
        out->maxRows = *maxRows;
        // Stops at the first part that fails. These calls use out->maxCols and out->maxRows as
        // limits, so both have to be set by now.
        if (!decodeSettings(root.value(QLatin1String("settings")), &out->settings)
            || !decodeStyle(root.value(QLatin1String("sheetStyle")), &out->sheetStyle, QStringLiteral("sheet"))
            || !decodeLines(root.value(QLatin1String("cols")), "col", "width", out->maxCols,
                            SheetModel::kColWidthLimit, &out->cols)
            || !decodeLines(root.value(QLatin1String("rows")), "row", "height", out->maxRows,
                            SheetModel::kRowHeightLimit, &out->rows))
            return false;

        for (const SheetJsonValue &s : root.value(QLatin1String("spans")).elements()) {
            // The four numbers are first column, first row, last column and last row, as write
            // stores them: [2,3,4,3] covers columns 2 to 4 of row 3. A missing one becomes -1 and
            // fails the test below.
            const SheetRange r(s.at(0).toInt(-1), s.at(1).toInt(-1), s.at(2).toInt(-1), s.at(3).toInt(-1));
            // Spans start at column 1 and row 1, unlike cells and lines, which may also lie at 0.
            // A list of more than four numbers is refused too.
            if (!s.isArray() || s.size() != 4 || r.col < 1 || r.row < 1 || r.lastCol() < r.col || r.lastRow() < r.row
                || r.lastCol() > out->maxCols || r.lastRow() > out->maxRows)
                return fail(QStringLiteral("bad span"));
            out->spans.append(r);
        }

        // Decoded as they were read; where they lie is checked now that the size is known.
        for (const CellEntry &e : out->cells)
            if (e.col < 0 || e.row < 0 || e.col > out->maxCols || e.row > out->maxRows)
                return fail(QStringLiteral("cell %1,%2 is outside the sheet").arg(e.col).arg(e.row));
        return true;
    }

private:
    // Empty text is the valid way to say "no colour". Other text has to be one QColor knows, which
    // includes names such as "red" besides the form that colorText writes.
    static bool decodeColor(const QString &text, QVariant *out)
    {
        const QColor c = text.isEmpty() ? QColor() : QColor::fromString(text);
        *out = c;
        return text.isEmpty() || c.isValid();
    }
};

// The document indented, but each entry of the lists on one line of its own: a large sheet stays
// compact, and a change to one cell is a change to one line.
QByteArray layOut(const QJsonObject &head, const std::vector<std::pair<const char *, QJsonArray>> &lists)
{
    // The head needs at least one member, because each list is added after a comma.
    QByteArray out = QJsonDocument(head).toJson(QJsonDocument::Indented);
    // Takes off exactly the closing brace with its line breaks, so that lists can follow inside
    // the same object; the end of the function puts them back.
    out.chop(3); // "\n}\n"
    for (const auto &[name, list] : lists) {
        // The name goes in unescaped, so it must be plain text without quotes or backslashes.
        out += ",\n    \"" + QByteArray(name) + "\": [";
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonValue entry = list.at(i);
            out += i == 0 ? "\n        " : ",\n        ";
            // A QJsonDocument holds an array or an object, so an entry has to be one of these; a
            // bare number would come out as {}. Spans are arrays, the other entries objects.
            out += (entry.isArray() ? QJsonDocument(entry.toArray()) : QJsonDocument(entry.toObject()))
                       .toJson(QJsonDocument::Compact);
        }
        out += "\n    ]";
    }
    out += "\n}\n";
    return out;
}

// Expects data that Decoder has accepted and does not check positions again. There is no early
// return, so beginUpdate is matched by endUpdate.
void apply(const SheetData &data, SheetModel *sheet)
{
    sheet->beginUpdate();
    // Comes first so that the sheet has its final size before anything is placed by column and
    // row.
    sheet->reset(data.maxCols, data.maxRows);
    // Values go in while every cell still has the default type, which keeps them as they were
    // saved: setting them after the types would convert them again.
    for (const CellEntry &e : data.cells) {
        if (!e.value.isNull())
            sheet->setValue(e.col, e.row, e.value);
        if (!e.tag.isEmpty())
            sheet->setTag(e.col, e.row, e.tag);
        if (!e.note.isEmpty())
            sheet->setNote(e.col, e.row, e.note);
    }
    // Holds the default sizes, which write relies on when it leaves out the size of a line that
    // equals them.
    sheet->setSettings(data.settings);
    sheet->setSheetStyle(data.sheetStyle);
    for (const LineEntry &e : data.cols) {
        if (e.size)
            sheet->setColWidth(e.index, *e.size);
        sheet->setColHidden(e.index, e.hidden);
        sheet->setColDataField(e.index, e.dataField);
        sheet->setColStyle(e.index, e.style);
    }
    for (const LineEntry &e : data.rows) {
        if (e.size)
            sheet->setRowHeight(e.index, *e.size);
        sheet->setRowHidden(e.index, e.hidden);
        sheet->setRowItemData(e.index, e.itemData);
        sheet->setRowStyle(e.index, e.style);
    }
    // Carries the cell types along with the other properties, so it has to stay behind the loop
    // that sets the values.
    for (const CellEntry &e : data.cells)
        if (!e.style.isEmpty())
            sheet->setCellStyle(e.col, e.row, e.style);
    // addSpan takes counts where the file has last positions: columns 2 to 4 become a count of 3.
    for (const SheetRange &s : data.spans)
        sheet->addSpan(s.col, s.row, s.colCount(), s.rowCount());
    // Formulas last, each without its own recalculation, then all of them at once.
    const bool anyFormula = std::any_of(data.cells.begin(), data.cells.end(),
                                        [](const CellEntry &e) { return !e.formula.isEmpty(); });
    // Taken from the decoded data, because the model's own switch may be turned off just below.
    const bool autoCalc = data.settings.autoCalc;
    if (anyFormula)
        sheet->setAutoCalc(false);
    for (const CellEntry &e : data.cells)
        if (!e.formula.isEmpty() && e.col >= 1 && e.row >= 1)
            sheet->setFormula(e.col, e.row, e.formula);
    // Formula cells have no saved result, so one calculation is needed even when the sheet has
    // automatic calculation off. In that case recalc runs once and the switch stays off.
    if (anyFormula && autoCalc)
        sheet->setAutoCalc(true); // recalculates
    else if (anyFormula)
        sheet->recalc();
    // Comes after the setters, so that a sheet just loaded does not count as edited.
    sheet->setChanged(false);
    sheet->endUpdate();
}

} // namespace

// Columns, rows and cells are written sparsely, with keys only for what differs from the default
// or is not empty. The reading side therefore has to treat a missing key as the default.
QByteArray SheetFile::write(const SheetModel &sheet)
{
    const SheetSettings &settings = sheet.settings();
    QJsonObject root{
        {QStringLiteral("format"), kFormatName},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("maxCols"), sheet.maxCols()},
        {QStringLiteral("maxRows"), sheet.maxRows()},
        {QStringLiteral("settings"), encodeSettings(settings)},
        {QStringLiteral("sheetStyle"), encodeStyle(sheet.sheetStyle())},
    };

    QJsonArray cols;
    // Runs from 0 up to and including maxCols, the same range that decodeLines accepts.
    for (int c = 0; c <= sheet.maxCols(); ++c) {
        QJsonObject o;
        // With a default width of 8, a column 3 of width 12 gives {"col":3,"width":12}, and a
        // column of width 8 gets no width key.
        if (sheet.colWidth(c) != settings.defaultColWidth)
            o.insert(QStringLiteral("width"), sheet.colWidth(c));
        if (sheet.isColHidden(c))
            o.insert(QStringLiteral("hidden"), true);
        if (!sheet.colDataField(c).isEmpty())
            o.insert(QStringLiteral("dataField"), sheet.colDataField(c));
        if (!sheet.colStyle(c).isEmpty())
            o.insert(QStringLiteral("style"), encodeStyle(sheet.colStyle(c)));
        // The index is added last, so an object still empty here means the column has nothing to
        // save and gets no entry.
        if (!o.isEmpty()) {
            o.insert(QStringLiteral("col"), c);
            cols.append(o);
        }
    }

    QJsonArray rows;
    for (int r = 0; r <= sheet.maxRows(); ++r) {
        QJsonObject o;
        if (sheet.rowHeight(r) != settings.defaultRowHeight)
            o.insert(QStringLiteral("height"), sheet.rowHeight(r));
        if (sheet.isRowHidden(r))
            o.insert(QStringLiteral("hidden"), true);
        // Text again, to keep the full 64 bits; 0 is what decodeLines assumes for a missing key.
        if (sheet.rowItemData(r) != 0)
            o.insert(QStringLiteral("itemData"), QString::number(sheet.rowItemData(r)));
        if (!sheet.rowStyle(r).isEmpty())
            o.insert(QStringLiteral("style"), encodeStyle(sheet.rowStyle(r)));
        if (!o.isEmpty()) {
            o.insert(QStringLiteral("row"), r);
            rows.append(o);
        }
    }

    QJsonArray spans;
    // Saves the last column and row and not the counts; decode reads them in this order.
    for (const SheetRange &s : sheet.spans())
        spans.append(QJsonArray{s.col, s.row, s.lastCol(), s.lastRow()});

    QJsonArray cells;
    sheet.forEachStoredCell([&](int c, int r) {
        QJsonObject o{{QStringLiteral("col"), c}, {QStringLiteral("row"), r}};
        // As stored: an empty check box stays empty rather than becoming a real 0. A formula's
        // result is not kept: loading calculates it.
        const QString formula = sheet.formula(c, r);
        // A formula cell gets a null value here, so its entry carries the formula without a
        // result.
        const QVariant value = formula.isEmpty() ? sheet.storedValue(c, r) : QVariant();
        if (!value.isNull())
            o.insert(QStringLiteral("value"), encodeValue(value));
        if (!formula.isEmpty())
            o.insert(QStringLiteral("formula"), formula);
        if (!sheet.tag(c, r).isEmpty())
            o.insert(QStringLiteral("tag"), sheet.tag(c, r));
        if (!sheet.note(c, r).isEmpty())
            o.insert(QStringLiteral("note"), sheet.note(c, r));
        const SheetStyle style = sheet.cellStyle(c, r);
        if (!style.isEmpty())
            o.insert(QStringLiteral("style"), encodeStyle(style));
        cells.append(o);
    });

    return layOut(root, {{"cols", cols}, {"rows", rows}, {"spans", spans}, {"cells", cells}});
}

// Either the whole file reaches the sheet or none of it does. error may be null, and it is written
// only on failure.
bool SheetFile::read(const QByteArray &data, SheetModel *sheet, QString *error)
{
    Decoder decoder;
    SheetData decoded;
    if (!decoder.decode(data, &decoded)) {
        if (error)
            *error = decoder.error;
        return false;
    }
    apply(decoded, sheet);
    return true;
}

bool SheetFile::save(const SheetModel &sheet, const QString &path, QString *error)
{
    // A file that could not be read back is no save.
    if (sheet.maxCols() > SheetModel::kColLimit) {
        if (error)
            *error = QStringLiteral("the sheet has more than %1 columns").arg(SheetModel::kColLimit);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure before
    // that leaves an existing file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = write(sheet);
        // A short write must not reach commit, or a cut-off file would replace the good one.
        // Without a commit the temporary file is dropped when the object is destroyed.
        if (file.write(bytes) == bytes.size() && file.commit())
            return true;
    }
    // Reached when opening, writing or committing failed; errorString describes whichever it was.
    if (error)
        *error = file.errorString();
    return false;
}

// The message comes from the file if it cannot be opened and from Decoder if its content is bad.
// In both cases the sheet keeps its content.
bool SheetFile::load(const QString &path, SheetModel *sheet, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return read(file.readAll(), sheet, error);
}

} // namespace spread
