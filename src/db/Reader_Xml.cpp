/*
 * Builds XML texts and DOM nodes, and reads table definitions and message tables from XML files.
 * Both readers go through Read_ByPath, which checks size and nesting before it builds a document,
 * decodes GBK content itself and turns a failure into one report. The table reader walks the
 * resulting document; the message reader uses it just to check the root element, then reads the
 * file a second time as a stream. A well-formed file with missing or repeated parts raises
 * TrappedError instead of being reported.
 */
#include "db/Reader_Xml.h"

#include "base/MessageHandler.h"
#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Definition and message files are small; a larger file is refused before it is read.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// The document tree is built and freed recursively, and slows down with every level: files that
// nest elements deeper than any definition file are refused before the tree is made.
constexpr int kMaxDepth = 256;

// False, with the reason and the place of the first element too deep, when the text nests
// elements beyond kMaxDepth. Other faults are left to the document parser, which reports them.
template<typename Source>
bool withinNestingLimit(const Source &source, QString *reason, int *line, int *column)
{
    // Streaming needs no tree, so the depth is known before one is built: 256 nested elements
    // pass, and the start tag of the 257th ends the scan. A syntax error also ends the loop, but
    // with true.
    QXmlStreamReader xml(source);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth) {
            *reason = QStringLiteral("elements are nested more than %1 deep").arg(kMaxDepth);
            *line = int(xml.lineNumber());
            *column = int(xml.columnNumber());
            return false;
        }
    }
    return true;
}

// The encoding named in the XML declaration, or an empty text.
QString declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["']([^"']*)["'])"));
    // Latin-1 maps each byte to one character, so bytes of any encoding can be searched. An
    // encoding name that does not end within the first 200 bytes counts as not declared.
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1) : QString();
}

bool isGbkEncoding(const QString &name)
{
    // GBK extends GB2312, so one decoder serves both names.
    return name.compare(QLatin1String("gb2312"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("gbk"), Qt::CaseInsensitive) == 0;
}

// The first child element of that name; a definition file must have it.
QDomElement requiredChild(const QDomElement &parent, const QString &name)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        throw TrappedError::runtime(
            91, QStringLiteral("Object variable or With block variable not set (<%1> has no <%2>)")
                    .arg(parent.tagName(), name));
    return child;
}

QString childText(const QDomElement &parent, const QString &name)
{
    return requiredChild(parent, name).text();
}

// A flag of the definition file: "1" or "TRUE" in any case; everything else is false.
bool flagText(const QString &text)
{
    // The text is not trimmed, so "1" with a blank beside it is false, as is "-1".
    return text == QLatin1String("1") || text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// The file's content for a stream reader: GBK files become UTF-8 without their declaration (the
// stream reader would otherwise decode them again by the declared name).
QByteArray streamSource(const QString &path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, in which the stream reader finds no element.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    if (!isGbkEncoding(declaredEncoding(bytes)))
        return bytes;
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)"));
    return gbkToUnicode(bytes).remove(declaration).toUtf8();
}

// The value of the attribute at a position (document order); a missing one is an error.
QString attributeAt(const QXmlStreamAttributes &attributes, qsizetype position, QStringView element)
{
    // Positions count from 0 but the message counts from 1: a missing third attribute, position 2,
    // is reported as attribute 3.
    if (position >= attributes.size())
        throw TrappedError::runtime(
            91, QStringLiteral("Object variable or With block variable not set (<%1> has no attribute %2)")
                    .arg(element.toString())
                    .arg(position + 1));
    return attributes.at(position).value().toString();
}

QString valueText(const QVariant &value)
{
    return vb::CStr(value);
}

} // namespace

Reader_Xml &Reader_Xml::shared()
{
    static Reader_Xml instance;
    return instance;
}

QString Reader_Xml::AddXMLHeadStr(const QString &text) const
{
    // This only names the encoding. Whoever saves the text has to write it as GBK bytes, because
    // Read_ByPath decodes by this name.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>") + text;
}

QString Reader_Xml::BuildNodestr(const QString &PKEy, const QVariant &pValue) const
{
    // The value goes in as it is, so ready-made child nodes can be passed; plain text that may
    // hold markup characters belongs in BuildNodeSpecialstr.
    return QLatin1Char('<') + PKEy + QLatin1Char('>') + valueText(pValue) + QStringLiteral("</") + PKEy
           + QLatin1Char('>');
}

QString Reader_Xml::BuildNodeSpecialstr(const QString &PKEy, const QVariant &pValue) const
{
    return QLatin1Char('<') + PKEy + QLatin1Char('>') + CXMLtxt(pValue) + QStringLiteral("</") + PKEy
           + QLatin1Char('>');
}

QString Reader_Xml::CXMLtxt(const QVariant &value) const
{
    // Quotes are escaped as well, so that the text is also safe inside an attribute value.
    QString text = valueText(value);
    // The ampersand must be replaced first. Done later, it would escape the ampersands of the
    // entities written by the other replacements.
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return text;
}

QDomElement Reader_Xml::BuildNode(QDomDocument &doc, const QString &key, const QVariant &value) const
{
    // The text node takes the raw value, and QDomDocument escapes it when the document is written
    // out; a value already passed through CXMLtxt would be escaped twice.
    QDomElement element = doc.createElement(key);
    element.appendChild(doc.createTextNode(valueText(value)));
    return element;
}

QDomElement Reader_Xml::DocAddChildNode(QDomDocument &doc, const QString &name) const
{
    // The document is taken by reference, so the caller's null document becomes the new one that
    // holds the element.
    if (doc.isNull())
        doc = QDomDocument(QString());
    QDomElement element = doc.createElement(name);
    doc.appendChild(element);
    return element;
}

QDomElement Reader_Xml::CreateNode(QDomNode parent, const QString &name, const QString &text) const
{
    // The new nodes come from the document the parent belongs to, or from the parent itself when
    // it is the document. QDom nodes are shared handles, so appending to the parent, though passed
    // by value, changes the caller's tree.
    QDomDocument doc = parent.isDocument() ? parent.toDocument() : parent.ownerDocument();
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
    return element;
}

QDomDocument Reader_Xml::Read_ByPath(const QString &path, QString *faultText)
{
    // Each failure leaves its reason in fault and runs on to the common report at the end; a
    // parsed document is the only early return.
    QString fault;
    QString faultyLine;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = file.errorString();
    } else if (file.size() > kMaxFileSize) {
        fault = QStringLiteral("The file is larger than %1 bytes").arg(kMaxFileSize);
    } else {
        const QByteArray bytes = file.readAll();
        QDomDocument doc;
        QString reason;
        int line = 0;
        int column = 0;
        bool parsed = false;
        QString text;
        // The nesting scan and the document parser both get the decoded text. A decoding error
        // fills reason while line is still 0, so it is reported without a faulty line or a
        // position.
        if (isGbkEncoding(declaredEncoding(bytes))) {
            try {
                text = gbkToUnicode(bytes);
                // The document parser runs only on text that passed the nesting scan; reason, line
                // and column come from whichever of the two refused it.
                parsed = withinNestingLimit(text, &reason, &line, &column)
                         && doc.setContent(text, &reason, &line, &column);
            } catch (const TrappedError &e) {
                reason = e.Description;
            }
        } else {
            parsed = withinNestingLimit(bytes, &reason, &line, &column)
                     && doc.setContent(bytes, &reason, &line, &column);
            // The text is needed just to quote the faulty line, so it is made only after a
            // failure. It is decoded as UTF-8 whatever encoding the parser used.
            if (!parsed)
                text = QString::fromUtf8(bytes);
        }
        if (parsed)
            return doc;
        // Reported lines count from 1, the split list from 0. A line beyond the end gives an empty
        // text, which the message then leaves out.
        if (line > 0)
            faultyLine = text.split(QLatin1Char('\n')).value(line - 1).trimmed();
        fault = line > 0 ? QStringLiteral("%1 (line %2, column %3)").arg(reason).arg(line).arg(column) : reason;
    }

    QString message = faultyLine;
    if (!message.isEmpty())
        message += QLatin1Char('\n');
    message += fault + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    if (faultText)
        *faultText = message;
    else
        MessageHandler::current().ask(message, 64, QString());
    return QDomDocument();
}

std::shared_ptr<TTables_cls> Reader_Xml::Read_ByPath_TurnTables(const QString &path)
{
    auto result = std::make_shared<TTables_cls>();
    // No fault text is passed, so a read failure shows a message box; the empty document then
    // makes the loops below run zero times.
    const QDomDocument doc = Read_ByPath(path);

    // A well-formed file has one root, so this loop runs at most once. A root of another name
    // gives an empty set without an error.
    for (QDomElement tables = doc.firstChildElement(QStringLiteral("tables")); !tables.isNull();
         tables = tables.nextSiblingElement(QStringLiteral("tables"))) {
        for (QDomElement tableNode = tables.firstChildElement(QStringLiteral("table")); !tableNode.isNull();
             tableNode = tableNode.nextSiblingElement(QStringLiteral("table"))) {
            auto table = std::make_shared<TTable_Cls>();
            table->TableName_str = childText(tableNode, QStringLiteral("tablename"));
            table->TableType_int = vb::CInt(childText(tableNode, QStringLiteral("tabletype")));

            const QDomElement fields = requiredChild(tableNode, QStringLiteral("fields"));
            // Each child element counts as a column whatever its tag name. Its parts are found by
            // name, so their order is free, but all nine must be present, even if empty.
            for (QDomElement node = fields.firstChildElement(); !node.isNull(); node = node.nextSiblingElement()) {
                TField field;
                field.setName_Str(childText(node, QStringLiteral("name")));
                field.setcViewName_str(childText(node, QStringLiteral("viewname")));
                const QString type = childText(node, QStringLiteral("type"));
                // A type that is not numeric becomes -2 instead of an error, unlike the table type
                // above.
                field.setType_int(vb::IsNumeric(type) ? vb::CInt(type) : qint16(-2));
                field.setIsKey_bol(flagText(childText(node, QStringLiteral("iskey"))));
                field.setDefaultValue_string(childText(node, QStringLiteral("defaultvalue")));
                field.setNotNull_bol(flagText(childText(node, QStringLiteral("notnull"))));
                field.setBullable_bol(flagText(childText(node, QStringLiteral("bullable"))));
                field.setcMustInput_bol(flagText(childText(node, QStringLiteral("mustinput"))));
                field.setcSelecr_Prompt_str(childText(node, QStringLiteral("selecr_prompt")));
                table->addField_byField(field);
            }

            table->TableState_ = 11; // read from the definition file
            // A repeated table name throws here and ends the whole read, so the caller gets no
            // partial set.
            result->AddItem(table);
        }
    }
    return result;
}

std::shared_ptr<KeyedCollection<QString>>
Reader_Xml::Read_ByPath_turnCollection(const QString &pPathStr, KeyedCollection<Msg_languages_cls> *pRoot,
                                       QString *fault)
{
    // A failed read gives an empty document whose root name is empty, so this one test covers both
    // an unreadable file and a wrong root.
    const QDomDocument doc = Read_ByPath(pPathStr, fault);
    if (doc.documentElement().tagName() != QLatin1String("root"))
        return nullptr;

    // Attributes are taken by position, which only a stream reader keeps.
    auto messages = std::make_shared<KeyedCollection<QString>>();
    QXmlStreamReader xml(streamSource(pPathStr));
    if (!xml.readNextStartElement())
        return messages;
    // The call above stepped onto the root. Each call here moves to its next child and returns
    // false at the root's end tag.
    while (xml.readNextStartElement()) {
        if (xml.name().toString().toUpper() != QLatin1String("LANGUAGE")) {
            // The whole element has to be consumed, or the next call would descend into its
            // children.
            xml.skipCurrentElement();
            continue;
        }
        // Without pRoot the language's attributes are not looked at, so a missing one raises no
        // error. A third attribute of "100" gives the key "L100".
        if (pRoot) {
            const QXmlStreamAttributes attributes = xml.attributes();
            auto language = std::make_shared<Msg_languages_cls>();
            language->cnName_str = attributeAt(attributes, 0, xml.name());
            language->enName_str = attributeAt(attributes, 1, xml.name());
            language->Index_str = QLatin1Char('L') + attributeAt(attributes, 2, xml.name());
            pRoot->Add(language, language->Index_str);
        }
        // Messages of all languages share one collection, so a message number must already begin
        // with its language's number to be found and to stay unique.
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("msg")) {
                xml.skipCurrentElement();
                continue;
            }
            // The key is taken before the text, because reading the text moves the reader to the
            // end tag, where the attributes are gone. Text inside nested elements is joined into
            // the message.
            const QString key = QLatin1Char('L') + attributeAt(xml.attributes(), 0, xml.name());
            messages->Add(std::make_shared<QString>(xml.readElementText(QXmlStreamReader::IncludeChildElements)), key);
        }
    }
    return messages;
}
