/*
 * Turns a layout and its record set into XML text and back. The writer and the reader mirror each
 * other attribute by attribute, so a new attribute has to be added to both. Lengths stay integers
 * in memory and pass through centimetreText() and centimetreValue() at the border, while parameter
 * values pass through templateValueText() and templateTypedValue(). The reader fills local objects
 * and moves them to the caller only after the whole text has been accepted.
 */
#include "platform/report/ReportTemplate.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cmath>

namespace report {

namespace {

struct TemplatePaper
{
    const char *name;
    int width;
    int height;
};

// Portrait sizes in hundredths of a centimetre: 2100 by 2970 is 21 by 29.7 cm. The first entry is
// also the fallback of templatePaper(), so A4 has to stay in front.
constexpr std::array<TemplatePaper, 5> kTemplatePapers{{
    {"A4", 2100, 2970},
    {"A3", 2970, 4200},
    {"A5", 1480, 2100},
    {"B5", 1760, 2500},
    {"Letter", 2159, 2794},
}};

const TemplatePaper &templatePaper(const QString &name)
{
    for (const TemplatePaper &paper : kTemplatePapers) {
        if (name.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0)
            return paper;
    }
    return kTemplatePapers[0];
}

// The position in this array plus one is the BandKind value, so the order must follow the enum:
// "Detail" is at index 4 and BandKind::Detail is 5.
constexpr std::array<const char *, 8> kTemplateBandNames{"ReportHeader", "PageHeader", "ColumnTitle", "GroupHeader",
                                                         "Detail",       "GroupFooter", "PageFooter", "ReportFooter"};

// The name must match exactly, case included. When it returns false, kind keeps the value it had.
bool templateBandKind(const QString &name, BandKind &kind)
{
    for (size_t i = 0; i < kTemplateBandNames.size(); ++i) {
        if (name == QLatin1String(kTemplateBandNames[i])) {
            kind = BandKind(int(i) + 1);
            return true;
        }
    }
    return false;
}

// Gives the text that templateTypedValue() can parse again. Null becomes empty text, a Boolean
// becomes 1 or 0, and a date uses one fixed pattern that drops milliseconds.
QString templateValueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// Empty text gives a null value for every type, so an empty string parameter comes back as null.
// Number text that does not parse gives 0, and an unlisted type code keeps the text as it is.
QVariant templateTypedValue(const QString &text, qint32 type)
{
    if (text.isEmpty())
        return QVariant();
    switch (type) {
    case rftInteger:
        return text.toInt();
    case rftFloat:
        return text.toDouble();
    case rftBoolean:
        return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case rftDateTime:
        return QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    default:
        return text;
    }
}

// An empty value can be left out because the reader gets an empty string for a missing attribute,
// so both forms read back alike.
void writeOptional(QXmlStreamWriter &xml, const char *name, const QString &value)
{
    if (!value.isEmpty())
        xml.writeAttribute(QLatin1String(name), value);
}

void writeTemplateBox(QXmlStreamWriter &xml, const ReportBox &box)
{
    // Attributes written after writeEmptyElement() still belong to this element until the next one
    // starts, so no end call is needed.
    xml.writeEmptyElement(QStringLiteral("Box"));
    xml.writeAttribute(QStringLiteral("kind"), QString::number(box.kind));
    xml.writeAttribute(QStringLiteral("name"), box.name);
    xml.writeAttribute(QStringLiteral("left"), centimetreText(box.left));
    xml.writeAttribute(QStringLiteral("top"), centimetreText(box.top));
    xml.writeAttribute(QStringLiteral("width"), centimetreText(box.width));
    xml.writeAttribute(QStringLiteral("height"), centimetreText(box.height));
    writeOptional(xml, "text", box.text);
    writeOptional(xml, "field", box.field);
    writeOptional(xml, "parameter", box.parameter);
    writeOptional(xml, "summary", box.summary);
    writeOptional(xml, "scope", box.scope);
    writeOptional(xml, "system", box.system);
    writeOptional(xml, "reportFile", box.ReportFile);
    writeOptional(xml, "font", box.font);
    writeOptional(xml, "color", box.color);
    writeOptional(xml, "align", box.align);
    // Zero is left out because a missing border reads back as 0.
    if (box.border != 0)
        xml.writeAttribute(QStringLiteral("border"), QString::number(box.border));
    writeOptional(xml, "format", box.format);
    if (box.autoWidth)
        xml.writeAttribute(QStringLiteral("autoWidth"), QStringLiteral("1"));
}

// Every member is assigned from its attribute, so the defaults of ReportBox do not survive: a box
// without a width attribute gets 0, not 300, and one without a kind gets 0, not bkText.
ReportBox readTemplateBox(const QXmlStreamAttributes &a)
{
    ReportBox box;
    box.kind = a.value(QLatin1String("kind")).toInt();
    box.name = a.value(QLatin1String("name")).toString();
    box.left = centimetreValue(a.value(QLatin1String("left")).toString());
    box.top = centimetreValue(a.value(QLatin1String("top")).toString());
    box.width = centimetreValue(a.value(QLatin1String("width")).toString());
    box.height = centimetreValue(a.value(QLatin1String("height")).toString());
    box.text = a.value(QLatin1String("text")).toString();
    box.field = a.value(QLatin1String("field")).toString();
    box.parameter = a.value(QLatin1String("parameter")).toString();
    box.summary = a.value(QLatin1String("summary")).toString();
    box.scope = a.value(QLatin1String("scope")).toString();
    box.system = a.value(QLatin1String("system")).toString();
    box.ReportFile = a.value(QLatin1String("reportFile")).toString();
    box.font = a.value(QLatin1String("font")).toString();
    box.color = a.value(QLatin1String("color")).toString();
    box.align = a.value(QLatin1String("align")).toString();
    box.border = a.value(QLatin1String("border")).toInt();
    box.format = a.value(QLatin1String("format")).toString();
    box.autoWidth = a.value(QLatin1String("autoWidth")) == QLatin1String("1");
    return box;
}

} // namespace

int ReportPage::paperWidth() const
{
    const TemplatePaper &paper = templatePaper(this->paper);
    // The table holds portrait sizes, so Landscape swaps the sides: A4 becomes 2970 wide. The
    // comparison is exact, and any other orientation text counts as portrait.
    return orientation == QLatin1String("Landscape") ? paper.height : paper.width;
}

int ReportPage::paperHeight() const
{
    const TemplatePaper &paper = templatePaper(this->paper);
    return orientation == QLatin1String("Landscape") ? paper.width : paper.height;
}

QString bandKindName(BandKind kind)
{
    // The kind must be one of the enum's values, 1 to 8; the index is not checked.
    return QLatin1String(kTemplateBandNames[size_t(int(kind) - 1)]);
}

QString centimetreText(int hundredths)
{
    // The sign is taken apart first because integer division would lose it: -50 / 100 is 0, yet
    // the text has to be "-0.5".
    const QString sign = hundredths < 0 ? QStringLiteral("-") : QString();
    const int magnitude = std::abs(hundredths);
    QString text = sign + QString::number(magnitude / 100);
    const int rest = magnitude % 100;
    if (rest != 0) {
        // Padding keeps the place of a small rest: 5 becomes ".05", not ".5". As the rest is not
        // 0, at most one trailing zero can follow, so one chop is enough: 150 gives "1.50", then
        // "1.5".
        text += QLatin1Char('.') + QString::number(rest).rightJustified(2, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return text;
}

int centimetreValue(const QString &text)
{
    // Outside text may hold any number: lengths are kept within 100 m, and what is no finite
    // number reads as 0.
    const double value = text.toDouble() * 100.0;
    if (!std::isfinite(value))
        return 0;
    // Clamping before rounding keeps the result within int: "20000" gives 2000000 and is cut to
    // 1000000, while "1.25" gives 125.
    return qRound(std::clamp(value, -double(kMaxHundredths), double(kMaxHundredths)));
}

QString writeReportTemplate(const ReportLayout &layout, const ReportRecordset &detail)
{
    QString text;
    // The writer appends to text through the pointer, so the string is complete only after
    // writeEndDocument().
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("KorvaneReport"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("title"), layout.title);

    xml.writeEmptyElement(QStringLiteral("Page"));
    xml.writeAttribute(QStringLiteral("paper"), layout.page.paper);
    xml.writeAttribute(QStringLiteral("orientation"), layout.page.orientation);
    xml.writeAttribute(QStringLiteral("left"), centimetreText(layout.page.left));
    xml.writeAttribute(QStringLiteral("top"), centimetreText(layout.page.top));
    xml.writeAttribute(QStringLiteral("right"), centimetreText(layout.page.right));
    xml.writeAttribute(QStringLiteral("bottom"), centimetreText(layout.page.bottom));

    for (const ReportParameter &parameter : layout.parameters) {
        xml.writeEmptyElement(QStringLiteral("Parameter"));
        xml.writeAttribute(QStringLiteral("name"), parameter.name);
        xml.writeAttribute(QStringLiteral("text"), parameter.text);
        xml.writeAttribute(QStringLiteral("type"), QString::number(parameter.type));
        xml.writeAttribute(QStringLiteral("value"), templateValueText(parameter.value));
    }

    xml.writeStartElement(QStringLiteral("Recordset"));
    xml.writeAttribute(QStringLiteral("connection"), ReportRecordset::programConnection());
    xml.writeAttribute(QStringLiteral("sql"), detail.querySql());
    // Fields are numbered from 1, so the last one is FieldCount() itself.
    for (qint32 f = 1; f <= detail.FieldCount(); ++f) {
        const ReportField &field = detail.Field(f);
        xml.writeEmptyElement(QStringLiteral("Field"));
        xml.writeAttribute(QStringLiteral("name"), field.Name());
        xml.writeAttribute(QStringLiteral("type"), QString::number(field.Type()));
        xml.writeAttribute(QStringLiteral("dbField"), field.DBFieldName());
        xml.writeAttribute(QStringLiteral("format"), field.Format());
    }
    // Closes Recordset; the Field elements inside are empty ones and need no end of their own.
    xml.writeEndElement();

    // Bands go out in the order the layout holds them; the reader sorts them again by kind.
    for (const ReportBand &band : layout.bands) {
        xml.writeStartElement(QStringLiteral("Band"));
        xml.writeAttribute(QStringLiteral("kind"), bandKindName(band.kind));
        xml.writeAttribute(QStringLiteral("height"), centimetreText(band.height));
        writeOptional(xml, "by", band.by);
        for (const ReportBox &box : band.boxes)
            writeTemplateBox(xml, box);
        xml.writeEndElement();
    }

    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

bool readReportTemplate(const QString &text, ReportLayout &layout, ReportRecordset &detail)
{
    QXmlStreamReader xml(text);
    // Another root name, a missing version or any version other than "1" ends the reading before
    // anything is built.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("KorvaneReport")
        || xml.attributes().value(QLatin1String("version")) != QLatin1String("1")) {
        return false;
    }

    // Everything is collected here first, so each early return below leaves the caller's layout
    // and record set alone.
    ReportLayout read;
    ReportRecordset fields;
    read.title = xml.attributes().value(QLatin1String("title")).toString();
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("Page")) {
            read.page.paper = a.value(QLatin1String("paper")).toString();
            read.page.orientation = a.value(QLatin1String("orientation")).toString();
            read.page.left = centimetreValue(a.value(QLatin1String("left")).toString());
            read.page.top = centimetreValue(a.value(QLatin1String("top")).toString());
            read.page.right = centimetreValue(a.value(QLatin1String("right")).toString());
            read.page.bottom = centimetreValue(a.value(QLatin1String("bottom")).toString());
            // The element has to be consumed up to its end tag. Otherwise the next
            // readNextStartElement() would stop at that tag and return false, which would end the
            // outer loop before the remaining elements.
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("Parameter")) {
            ReportParameter parameter;
            parameter.name = a.value(QLatin1String("name")).toString();
            parameter.text = a.value(QLatin1String("text")).toString();
            parameter.type = a.value(QLatin1String("type")).toInt();
            // The type must be read before this line, since it decides how the value text is
            // converted.
            parameter.value = templateTypedValue(a.value(QLatin1String("value")).toString(), parameter.type);
            read.parameters.push_back(parameter);
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("Recordset")) {
            fields.setConnection(a.value(QLatin1String("connection")).toString());
            fields.setQuerySql(a.value(QLatin1String("sql")).toString());
            // This loop runs until the end tag of Recordset and so consumes it; a further
            // skipCurrentElement() for Recordset would swallow what follows.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Field")) {
                    const QXmlStreamAttributes f = xml.attributes();
                    ReportField &field = fields.AddField(f.value(QLatin1String("name")).toString(),
                                                         f.value(QLatin1String("type")).toInt());
                    field.setDBFieldName(f.value(QLatin1String("dbField")).toString());
                    field.setFormat(f.value(QLatin1String("format")).toString());
                }
                xml.skipCurrentElement();
            }
        } else if (xml.name() == QLatin1String("Band")) {
            ReportBand band;
            // An unknown band kind refuses the whole template, whereas an unknown element is
            // merely skipped.
            if (!templateBandKind(a.value(QLatin1String("kind")).toString(), band.kind))
                return false;
            band.height = centimetreValue(a.value(QLatin1String("height")).toString());
            band.by = a.value(QLatin1String("by")).toString();
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Box"))
                    band.boxes.push_back(readTemplateBox(xml.attributes()));
                // Runs for a Box as well as for anything else, so the loop moves on to the next
                // sibling whatever the child was.
                xml.skipCurrentElement();
            }
            // A second band of the same kind refuses the template. The check comes before the move
            // below, while band is still whole.
            const auto same = std::find_if(read.bands.begin(), read.bands.end(),
                                           [&](const ReportBand &b) { return b.kind == band.kind; });
            if (same != read.bands.end())
                return false;
            read.bands.push_back(std::move(band));
        } else {
            // Skips an unknown element together with everything inside it.
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement() returns false both at the end of the root and on malformed text, so
    // only hasError() tells the two apart.
    if (xml.hasError())
        return false;
    // Trailing text after the document is an error too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;

    // Bands may stand in any order in the text, but the layout keeps them in the order of
    // BandKind. The kinds are unique by now, so their numbers settle the order completely.
    std::stable_sort(read.bands.begin(), read.bands.end(),
                     [](const ReportBand &a, const ReportBand &b) { return int(a.kind) < int(b.kind); });
    // The only place where the caller's objects change, after the last check that can refuse the
    // text.
    layout = std::move(read);
    detail = std::move(fields);
    return true;
}

} // namespace report
