#pragma once

#include "base/Msg_languages_cls.h"
#include "common/KeyedCollection.h"

#include <QDomDocument>
#include <QString>
#include <QVariant>
#include <memory>

class TTables_cls;

// The program's XML work: text builders for the XML settings other parts write, and the readers
// of its XML definition files. Files whose declaration names gb2312 (or GBK) hold GBK bytes; any
// other file is read as the XML parser reads it.
class Reader_Xml
{
public:
    // The instance the text builders are called on, created on first use.
    static Reader_Xml &shared();

    // The declaration <?xml version="1.0" encoding="gb2312"?> followed directly by the text.
    QString AddXMLHeadStr(const QString &text) const;
    // "<key>value</key>" with the value as text (True/False for a flag), not escaped.
    QString BuildNodestr(const QString &PKEy, const QVariant &pValue) const;
    // As BuildNodestr, with a non-empty value escaped by CXMLtxt.
    QString BuildNodeSpecialstr(const QString &PKEy, const QVariant &pValue) const;
    // The value as text, escaped for element content and attribute values: & < > " '.
    QString CXMLtxt(const QVariant &value) const;

    // A new element named key in the document, holding the value as its text; not attached.
    QDomElement BuildNode(QDomDocument &doc, const QString &key, const QVariant &value) const;
    // A new element appended as the document's child; a null document is replaced by a new one.
    QDomElement DocAddChildNode(QDomDocument &doc, const QString &name) const;
    // A new element with that text, appended as the parent's last child.
    QDomElement CreateNode(QDomNode parent, const QString &name, const QString &text) const;

    // Loads the file. A file that cannot be read or parsed gives an empty document and is reported
    // (the faulty line, the parser's reason and the file): into *fault when the caller passes one,
    // else in one message box.
    QDomDocument Read_ByPath(const QString &path, QString *fault = nullptr);

    // The table definitions of a definition file (SysDB.xml): root <tables>, one <table> each with
    // <tablename>, <tabletype> and <fields> (one child element per column with <name>, <viewname>,
    // <type>, <iskey>, <defaultvalue>, <notnull>, <bullable>, <mustinput>, <selecr_prompt>). Each
    // table is in edit state 11. A file that cannot be read gives an empty set; a missing element,
    // a <tabletype> that is not a whole number or a table name given twice throws TrappedError.
    std::shared_ptr<TTables_cls> Read_ByPath_TurnTables(const QString &path);

    // The messages of a message table file: root <root>; its children named LANGUAGE in any case,
    // each with three attributes (Chinese name, English name, number) and <msg> children whose first
    // attribute is the message number. All messages of all languages, keyed "L" + number; with
    // pRoot, the languages are added to it keyed "L" + their number. Nothing when the file cannot
    // be read or has no <root>; a file that cannot be read is reported as Read_ByPath does. A key
    // given twice or a missing attribute throws TrappedError.
    std::shared_ptr<KeyedCollection<QString>>
    Read_ByPath_turnCollection(const QString &pPathStr, KeyedCollection<Msg_languages_cls> *pRoot = nullptr,
                               QString *fault = nullptr);
};
