#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

namespace excel::detail {

// A small pull reader for the large XML parts of a workbook (the sheets and the shared texts), in
// the plain UTF-8 form that workbook writers produce. It checks the whole part for well-formedness
// as it goes, and gives up (Unsure) on anything beyond that plain form: comments, processing
// instructions, CDATA, a document type, other encodings, entities other than the five predefined
// ones, names beyond ASCII, undeclared prefixes, repeated attributes, damaged UTF-8 or characters
// XML does not allow. Whatever it gives up on is left to the general XML reader, so that it never
// accepts a part that reader would refuse.
class XmlPartScanner
{
public:
    enum Token { StartElement, EndElement, Characters, EndDocument, Unsure };

    explicit XmlPartScanner(QByteArrayView xml);

    Token readNext();
    Token token() const { return m_token; }

    // The element's name without its prefix (start and end elements).
    QByteArrayView name() const { return m_local; }
    // The raw value of the start element's unprefixed attribute `name`; false when it has none.
    bool attribute(QByteArrayView name, QByteArrayView *value) const;
    // Whether the attribute value reads as it stands: no reference and no tab or line break, which
    // the general reader would replace.
    static bool isPlainAttribute(QByteArrayView value);

    // The text of a Characters token: its raw bytes, and whether they read as they stand (no
    // reference, no carriage return).
    QByteArrayView rawText() const { return m_text; }
    bool textIsPlain() const { return m_textPlain; }
    // Appends the text of a Characters token as the general reader gives it; false (Unsure) when
    // it holds a carriage return, whose line-end handling is left to the general reader.
    bool appendText(QString *out) const;

    // On a start element: the text of the element up to its end. readElementText gives up (Unsure)
    // when the element holds another; readElementTextWithin takes the text of the elements inside
    // too. skipCurrentElement moves to the element's end.
    bool readElementText(QString *out);
    bool readElementTextWithin(QString *out);
    bool skipCurrentElement();

private:
    struct Open
    {
        QByteArrayView name;
        int prefixes; // prefix declarations in scope before the element's own
    };
    struct Attribute
    {
        QByteArrayView name;
        QByteArrayView local;
        QByteArrayView prefix;
        QByteArrayView value;
    };

    Token unsure();
    bool readDeclaration();
    Token readStartTag();
    Token readEndTag();
    Token readCharacters();
    bool readName(QByteArrayView *name, QByteArrayView *prefix, QByteArrayView *local);
    bool skipReference(bool *plain);
    bool skipMultiByte();
    bool prefixDeclared(QByteArrayView prefix) const;
    void skipSpace();

    const char *m_pos;
    const char *m_end;
    Token m_token = Unsure;
    bool m_started = false;
    bool m_failed = false;
    bool m_rootDone = false;
    bool m_pendingEnd = false;
    QByteArrayView m_local;
    QByteArrayView m_text;
    bool m_textPlain = true;
    QVarLengthArray<Attribute, 8> m_attributes;
    QVarLengthArray<Open, 32> m_open;
    QVarLengthArray<QByteArrayView, 16> m_prefixes;
};

// Appends UTF-8 text to a QString.
void scannerAppendUtf8(QString *out, QByteArrayView utf8);

} // namespace excel::detail
