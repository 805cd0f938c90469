#include "XlsxSource_p.h"

#include "XmlPartScanner_p.h"

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>

namespace excel::detail {

namespace {

constexpr auto kOfficeDocument = QLatin1String("/officeDocument");
constexpr auto kWorksheet = QLatin1String("/worksheet");
constexpr auto kSharedStrings = QLatin1String("/sharedStrings");
constexpr auto kStyles = QLatin1String("/styles");

QString folderOf(const QString &part)
{
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : part.left(slash);
}

QString relationshipsPartOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file
           + QStringLiteral(".rels");
}

// A relationship target as a part name: absolute targets from the package root, others from
// the folder of the part that refers to them.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                       : (sourceFolder.isEmpty() ? target : sourceFolder + QLatin1Char('/') + target);
    path = QDir::cleanPath(path);
    while (path.startsWith(QLatin1String("../")))
        path = path.mid(3);
    return path;
}

// Characters that XML cannot carry are written as "_xHHHH_".
QString decodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// The text of a string item (<si> or <is>), the reader on its start element: the <t> runs,
// without the phonetic guides.
QString readStringItem(QXmlStreamReader &xml)
{
    QString text;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == u"rPh")
            xml.skipCurrentElement();
    }
    return decodeEscapes(text);
}

// "B3" as row 2, column 1.
bool parseCellReference(QStringView ref, int *row, int *column)
{
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128 && col <= SheetBuilder::kMaxColumns) {
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (i == 0 || !ok || r < 1 || r > SheetBuilder::kMaxRows || col > SheetBuilder::kMaxColumns)
        return false;
    *row = int(r - 1);
    *column = int(col - 1);
    return true;
}

bool parseRange(QStringView ref, CellRange *range)
{
    const qsizetype colon = ref.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return parseCellReference(ref, &range->firstRow, &range->firstColumn)
               && parseCellReference(ref, &range->lastRow, &range->lastColumn);
    return parseCellReference(ref.left(colon), &range->firstRow, &range->firstColumn)
           && parseCellReference(ref.mid(colon + 1), &range->lastRow, &range->lastColumn);
}

QString relationshipId(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    }
    return QString();
}

bool isTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

// A cell's number as QString::toDouble reads it; the plain form every writer uses is read without
// the locale machinery.
double numberOf(const QString &raw, bool *ok)
{
    char plain[64];
    const qsizetype size = raw.size();
    bool simple = size > 0 && size < qsizetype(sizeof plain);
    for (qsizetype i = 0; simple && i < size; ++i) {
        const char16_t c = raw.at(i).unicode();
        simple = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E' || c == u'+';
        plain[i] = char(c);
    }
    if (simple) {
        double number = 0;
        const auto [end, failure] = std::from_chars(plain, plain + size, number);
        if (failure == std::errc() && end == plain + size && (number == 0 || std::isnormal(number))) {
            *ok = true;
            return number;
        }
    }
    return raw.toDouble(ok);
}

// The largest part the dedicated reader takes into memory whole; larger ones are streamed.
constexpr qint64 kMostDirectPartBytes = 256 * 1024 * 1024;
// The fewest bytes a cell with a value takes in a sheet part ("<c><v>1</v></c>").
constexpr qint64 kLeastCellBytes = 15;

// A whole number of at most nine plain digits, as the general conversions read it.
bool plainWholeNumber(QByteArrayView text, qint64 *value)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    qint64 number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    *value = number;
    return true;
}

// "B3" as row 2, column 1 in the form every writer uses (capital letters, then digits), as
// parseCellReference reads it; false for any other form.
bool plainCellReference(QByteArrayView ref, int *row, int *column)
{
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && i < 3 && ref.at(i) >= 'A' && ref.at(i) <= 'Z')
        col = col * 26 + (ref.at(i++) - 'A' + 1);
    qint64 r = 0;
    if (i == 0 || ref.size() - i > 7 || !plainWholeNumber(ref.sliced(i), &r) || r < 1 || r > SheetBuilder::kMaxRows
        || col > SheetBuilder::kMaxColumns)
        return false;
    *row = int(r - 1);
    *column = int(col - 1);
    return true;
}

// An attribute value as the general reader gives it, when it reads as it stands.
bool scannedAttribute(QByteArrayView value, QString *text)
{
    if (!XmlPartScanner::isPlainAttribute(value))
        return false;
    *text = QString::fromUtf8(value);
    return true;
}

// The text of a string item (<si> or <is>) as readStringItem gives it, the scanner on its start
// element.
bool scanStringItem(XmlPartScanner &xml, QString *text, QString *piece)
{
    text->clear();
    const QByteArrayView end = xml.name();
    for (;;) {
        const XmlPartScanner::Token token = xml.readNext();
        if (token == XmlPartScanner::Unsure || token == XmlPartScanner::EndDocument)
            return false;
        if (token == XmlPartScanner::EndElement && xml.name() == end)
            break;
        if (token != XmlPartScanner::StartElement)
            continue;
        if (xml.name() == "t") {
            if (!xml.readElementTextWithin(piece))
                return false;
            *text += *piece;
        } else if (xml.name() == "rPh" && !xml.skipCurrentElement()) {
            return false;
        }
    }
    *text = decodeEscapes(*text);
    return true;
}

// The text of a <v> element as readElementText gives it, the scanner on its start element: the
// raw bytes when they read as they stand (`plain`), else `text`.
bool scanValueText(XmlPartScanner &xml, QByteArrayView *plain, QString *text, bool *isPlain)
{
    *plain = QByteArrayView();
    text->clear();
    *isPlain = true;
    for (int pieces = 0;; ++pieces) {
        switch (xml.readNext()) {
        case XmlPartScanner::Characters:
            if (pieces == 0 && xml.textIsPlain()) {
                *plain = xml.rawText();
                break;
            }
            if (*isPlain)
                scannerAppendUtf8(text, *plain);
            *isPlain = false;
            if (!xml.appendText(text))
                return false;
            break;
        case XmlPartScanner::EndElement:
            return true;
        default:
            return false; // an element inside, which the general reader refuses
        }
    }
}

// A number in the plain form numberOf reads without the locale machinery; false for any other.
bool plainNumber(QByteArrayView raw, double *number)
{
    if (raw.isEmpty() || raw.size() >= 64)
        return false;
    for (const char c : raw) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return false;
    }
    const auto [end, failure] = std::from_chars(raw.data(), raw.data() + raw.size(), *number);
    return failure == std::errc() && end == raw.data() + raw.size() && (*number == 0 || std::isnormal(*number));
}

} // namespace

bool XlsxSource::parsePart(const QString &part,
                           const std::function<bool(QXmlStreamReader &, QString *)> &handle,
                           QString *error) const
{
    std::unique_ptr<QIODevice> device = m_zip.openEntry(part, error);
    if (!device)
        return false;
    QXmlStreamReader xml(device.get());
    if (!handle(xml, error))
        return false;
    if (xml.hasError()) {
        *error = QStringLiteral("the part \"%1\" is damaged (line %2: %3)")
                     .arg(part)
                     .arg(xml.lineNumber())
                     .arg(xml.errorString());
        return false;
    }
    return true;
}

bool XlsxSource::readRelationships(const QString &part, QList<QPair<QString, Relationship>> *out,
                                   QString *error) const
{
    const QString sourceFolder = folderOf(folderOf(part)); // the folder above "_rels"
    return parsePart(
        part,
        [&](QXmlStreamReader &xml, QString *) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                    continue;
                const QXmlStreamAttributes attributes = xml.attributes();
                if (attributes.value(QLatin1String("TargetMode")) == u"External")
                    continue;
                out->append({attributes.value(QLatin1String("Id")).toString(),
                             {attributes.value(QLatin1String("Type")).toString(),
                              resolveTarget(sourceFolder, attributes.value(QLatin1String("Target")).toString())}});
            }
            return true;
        },
        error);
}

bool XlsxSource::open(const QString &path, QString *error)
{
    if (!m_zip.open(path, error))
        return false;

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QList<QPair<QString, Relationship>> packageRelationships;
    if (m_zip.contains(QStringLiteral("_rels/.rels"))) {
        if (!readRelationships(QStringLiteral("_rels/.rels"), &packageRelationships, error))
            return false;
        for (const auto &[id, relationship] : std::as_const(packageRelationships)) {
            if (relationship.type.endsWith(kOfficeDocument)) {
                workbookPart = relationship.target;
                break;
            }
        }
    }
    if (!m_zip.contains(workbookPart)) {
        *error = QStringLiteral("the file holds no workbook");
        return false;
    }
    return readWorkbook(workbookPart, error);
}

bool XlsxSource::readWorkbook(const QString &part, QString *error)
{
    QList<QPair<QString, Relationship>> relationships;
    const QString relationshipsPart = relationshipsPartOf(part);
    if (m_zip.contains(relationshipsPart) && !readRelationships(relationshipsPart, &relationships, error))
        return false;

    QList<QPair<QString, QString>> sheets; // name, relationship id
    const bool parsed = parsePart(
        part,
        [&](QXmlStreamReader &xml, QString *) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"workbookPr")
                    m_epoch1904 = isTrue(xml.attributes().value(QLatin1String("date1904")));
                else if (xml.name() == u"sheet")
                    sheets.append({xml.attributes().value(QLatin1String("name")).toString(), relationshipId(xml.attributes())});
            }
            return true;
        },
        error);
    if (!parsed)
        return false;

    for (const auto &[name, id] : std::as_const(sheets)) {
        Sheet sheet{name, QString()};
        for (const auto &[candidate, relationship] : std::as_const(relationships)) {
            if (candidate == id && relationship.type.endsWith(kWorksheet))
                sheet.part = relationship.target;
        }
        m_sheets.append(sheet);
    }
    for (const auto &[id, relationship] : std::as_const(relationships)) {
        if (relationship.type.endsWith(kSharedStrings) && !readSharedStrings(relationship.target, error))
            return false;
        if (relationship.type.endsWith(kStyles) && !readStyles(relationship.target, error))
            return false;
    }
    return true;
}

bool XlsxSource::readSharedStringsDirect(const QString &part)
{
    QByteArray bytes;
    if (!m_directReading || !m_zip.readEntry(part, kMostDirectPartBytes, &bytes))
        return false;
    XmlPartScanner xml(bytes);
    QStringList strings;
    QString text;
    QString piece;
    for (;;) {
        const XmlPartScanner::Token token = xml.readNext();
        if (token == XmlPartScanner::EndDocument)
            break;
        if (token == XmlPartScanner::Unsure)
            return false;
        if (token == XmlPartScanner::StartElement && xml.name() == "si") {
            if (!scanStringItem(xml, &text, &piece))
                return false;
            strings.append(text);
        }
    }
    m_sharedStrings += strings;
    return true;
}

bool XlsxSource::readSharedStrings(const QString &part, QString *error)
{
    const bool direct = readSharedStringsDirect(part);
    m_sharedStringsDirect = m_sharedStringsDirect && direct;
    if (direct)
        return true;
    return parsePart(
        part,
        [&](QXmlStreamReader &xml, QString *) {
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                    m_sharedStrings.append(readStringItem(xml));
            }
            return true;
        },
        error);
}

bool XlsxSource::readStyles(const QString &part, QString *error)
{
    QHash<int, QString> formatCodes;
    QList<int> styleFormats;
    const bool parsed = parsePart(
        part,
        [&](QXmlStreamReader &xml, QString *) {
            bool inCellFormats = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"cellXfs")
                    inCellFormats = false;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"numFmt")
                    formatCodes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                       xml.attributes().value(QLatin1String("formatCode")).toString());
                else if (xml.name() == u"cellXfs")
                    inCellFormats = true;
                else if (inCellFormats && xml.name() == u"xf")
                    styleFormats.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
            }
            return true;
        },
        error);
    if (!parsed)
        return false;
    for (const int id : std::as_const(styleFormats)) {
        const auto code = formatCodes.constFind(id);
        m_styleKinds.append(code != formatCodes.cend() ? kindOfFormatCode(*code) : kindOfBuiltInFormat(id));
    }
    return true;
}

QStringList XlsxSource::sheetNames() const
{
    QStringList names;
    for (const Sheet &sheet : m_sheets)
        names.append(sheet.name);
    return names;
}

bool XlsxSource::cellValue(const QString &type, int style, const QString &raw, const QString &inlineText,
                           QVariant *value, QString *error) const
{
    if (type == u"s") {
        bool ok = false;
        const int index = raw.toInt(&ok);
        if (!ok || index < 0 || index >= m_sharedStrings.size()) {
            *error = QStringLiteral("a cell refers to a shared text that does not exist (%1)").arg(raw);
            return false;
        }
        *value = m_sharedStrings.at(index);
    } else if (type == u"inlineStr") {
        *value = inlineText;
    } else if (raw.isEmpty()) {
        *value = QVariant();
    } else if (type == u"str") {
        *value = decodeEscapes(raw);
    } else if (type == u"b") {
        *value = isTrue(raw);
    } else if (type == u"e") {
        *value = QVariant::fromValue(CellError{raw});
    } else if (type == u"d") {
        *value = raw.contains(QLatin1Char('T')) ? QVariant(QDateTime::fromString(raw, Qt::ISODate))
                                                : QVariant(QDate::fromString(raw, Qt::ISODate));
    } else {
        bool ok = false;
        const double number = numberOf(raw, &ok);
        const ValueKind kind =
            style >= 0 && style < m_styleKinds.size() ? m_styleKinds.at(style) : ValueKind::Number;
        *value = ok ? serialToValue(number, kind, m_epoch1904) : QVariant(raw);
    }
    return true;
}

bool XlsxSource::readSheet(int index, SheetData *out, QString *error)
{
    const Sheet &sheet = m_sheets.at(index);
    out->name = sheet.name;
    out->rows.clear();
    out->merged.clear();
    m_sheetDirect = true;
    if (sheet.part.isEmpty())
        return true;
    m_sheetDirect = readSheetDirect(sheet.part, out);
    if (m_sheetDirect)
        return true;

    SheetBuilder builder;
    QList<CellRange> merged;
    const bool parsed = parsePart(
        sheet.part,
        [&](QXmlStreamReader &xml, QString *failure) {
            int row = -1;
            int nextColumn = 0;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const QStringView element = xml.name();
                const bool wanted = element == u"row" || element == u"c" || element == u"mergeCell";
                if (!wanted)
                    continue;
                // Only the elements read have their attributes copied: a sheet has millions of others.
                const QXmlStreamAttributes attributes = xml.attributes();
                if (xml.name() == u"row") {
                    const QStringView number = attributes.value(QLatin1String("r"));
                    bool ok = number.isEmpty();
                    const qint64 r = ok ? row + 2 : number.toLongLong(&ok);
                    if (!ok || r < 1 || r > SheetBuilder::kMaxRows) {
                        *failure = QStringLiteral("a row has a malformed number \"%1\"").arg(number.toString());
                        return false;
                    }
                    row = int(r - 1);
                    nextColumn = 0;
                } else if (xml.name() == u"c") {
                    int cellRow = std::max(row, 0);
                    int column = nextColumn;
                    const QStringView ref = attributes.value(QLatin1String("r"));
                    if (!ref.isEmpty() && !parseCellReference(ref, &cellRow, &column)) {
                        *failure = QStringLiteral("a cell has a malformed position \"%1\"").arg(ref.toString());
                        return false;
                    }
                    const QString type = attributes.value(QLatin1String("t")).toString();
                    bool hasStyle = false;
                    const int style = attributes.value(QLatin1String("s")).toInt(&hasStyle);
                    QString raw;
                    QString inlineText;
                    while (!xml.atEnd()) {
                        xml.readNext();
                        if (xml.isEndElement() && xml.name() == u"c")
                            break;
                        if (!xml.isStartElement())
                            continue;
                        if (xml.name() == u"v")
                            raw = xml.readElementText();
                        else if (xml.name() == u"is")
                            inlineText = readStringItem(xml);
                        else
                            xml.skipCurrentElement();
                    }
                    QVariant value;
                    if (!cellValue(type, hasStyle ? style : 0, raw, inlineText, &value, failure)
                        || !builder.set(cellRow, column, value, failure))
                        return false;
                    row = cellRow;
                    nextColumn = column + 1;
                } else if (xml.name() == u"mergeCell") {
                    CellRange range;
                    if (parseRange(attributes.value(QLatin1String("ref")), &range))
                        merged.append(range);
                }
            }
            return true;
        },
        error);
    if (!parsed || !builder.finish(out, error))
        return false;
    out->merged = merged;
    return true;
}

// The same reading as the general reader's in readSheet, over the scanner.
bool XlsxSource::readSheetDirect(const QString &part, SheetData *out) const
{
    QByteArray bytes;
    if (!m_directReading || !m_zip.readEntry(part, kMostDirectPartBytes, &bytes))
        return false;
    XmlPartScanner xml(bytes);
    SheetBuilder builder;
    builder.reserve(bytes.size() / kLeastCellBytes);
    QList<CellRange> merged;
    QString failure;
    QString attributeText;
    QString rawText;
    QString inlineText;
    QString piece;
    int row = -1;
    int nextColumn = 0;
    for (;;) {
        const XmlPartScanner::Token token = xml.readNext();
        if (token == XmlPartScanner::EndDocument)
            break;
        if (token == XmlPartScanner::Unsure)
            return false;
        if (token != XmlPartScanner::StartElement)
            continue;
        const QByteArrayView element = xml.name();
        if (element == "row") {
            QByteArrayView number;
            xml.attribute("r", &number);
            qint64 r = row + 2;
            if (!number.isEmpty() && !plainWholeNumber(number, &r)) {
                bool ok = false;
                if (!scannedAttribute(number, &attributeText))
                    return false;
                r = attributeText.toLongLong(&ok);
                if (!ok)
                    return false;
            }
            if (r < 1 || r > SheetBuilder::kMaxRows)
                return false;
            row = int(r - 1);
            nextColumn = 0;
        } else if (element == "c") {
            int cellRow = std::max(row, 0);
            int column = nextColumn;
            QByteArrayView ref;
            xml.attribute("r", &ref);
            if (!ref.isEmpty() && !plainCellReference(ref, &cellRow, &column)
                && !(scannedAttribute(ref, &attributeText) && parseCellReference(attributeText, &cellRow, &column)))
                return false;
            QByteArrayView type;
            xml.attribute("t", &type);
            QByteArrayView styleText;
            xml.attribute("s", &styleText);
            qint64 style = 0;
            if (!styleText.isEmpty() && !plainWholeNumber(styleText, &style)) {
                bool hasStyle = false;
                if (!scannedAttribute(styleText, &attributeText))
                    return false;
                style = attributeText.toInt(&hasStyle);
                if (!hasStyle)
                    style = 0;
            }
            QByteArrayView raw;
            bool rawPlain = true;
            inlineText.clear();
            for (;;) {
                const XmlPartScanner::Token inner = xml.readNext();
                if (inner == XmlPartScanner::Unsure || inner == XmlPartScanner::EndDocument)
                    return false;
                if (inner == XmlPartScanner::EndElement && xml.name() == "c")
                    break;
                if (inner != XmlPartScanner::StartElement)
                    continue;
                if (xml.name() == "v") {
                    if (!scanValueText(xml, &raw, &rawText, &rawPlain))
                        return false;
                } else if (xml.name() == "is") {
                    if (!scanStringItem(xml, &inlineText, &piece))
                        return false;
                } else if (!xml.skipCurrentElement()) {
                    return false;
                }
            }
            // Shared texts and plain numbers, nearly every cell, are read here; the rest as the
            // general reader reads them.
            QVariant value;
            double number = 0;
            qint64 shared = 0;
            const bool numeric = type.isEmpty() || !(type == "s" || type == "inlineStr" || type == "str" || type == "b"
                                                     || type == "e" || type == "d");
            if (type == "s" && rawPlain && plainWholeNumber(raw, &shared)) {
                if (shared >= m_sharedStrings.size())
                    return false;
                value = m_sharedStrings.at(shared);
            } else if (numeric && rawPlain && plainNumber(raw, &number)) {
                const ValueKind kind = style >= 0 && style < m_styleKinds.size() ? m_styleKinds.at(style) : ValueKind::Number;
                value = serialToValue(number, kind, m_epoch1904);
            } else {
                QString typeText;
                if (!scannedAttribute(type, &typeText))
                    return false;
                if (rawPlain)
                    rawText = QString::fromUtf8(raw);
                if (!cellValue(typeText, int(style), rawText, inlineText, &value, &failure))
                    return false;
            }
            if (!builder.set(cellRow, column, std::move(value), &failure))
                return false;
            row = cellRow;
            nextColumn = column + 1;
        } else if (element == "mergeCell") {
            QByteArrayView ref;
            xml.attribute("ref", &ref);
            CellRange range;
            if (!scannedAttribute(ref, &attributeText))
                return false;
            if (parseRange(attributeText, &range))
                merged.append(range);
        }
    }
    if (!builder.finish(out, &failure))
        return false;
    out->merged = merged;
    return true;
}

} // namespace excel::detail
