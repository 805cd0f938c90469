/*
 * Checks the conversion between GBK and Unicode and the XML reader built on it, which turns
 * definition files into tables and fields and message files into keyed collections. Fixtures are
 * composed as text, converted to GBK, written to a temporary directory and read back. Failures
 * come in two kinds: a file that cannot be read at all gives an empty result and one message box,
 * while a readable file with a wrong structure raises an error with a number. The remaining tests
 * cover the helpers that write XML as text or as DOM elements.
 */
#include "common/Gbk.h"
#include "core/TrappedError.h"
#include "db/Reader_Xml.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "support/globals/TestMessageHandler.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Covers three functions: the two strict conversions, which raise an error on the first thing they
// cannot convert, and the lenient one, which replaces and goes on.
TEST(GbkText, ConvertsBothWaysAndNamesWhatCannotBeConverted)
{
    struct Case
    {
        const char *text;
        // The expected bytes are used in both directions, so each case is also a round trip. The
        // case of 40 euro signs is 40 bytes in GBK but 120 in UTF-8, three times as many, and must
        // not be mistaken for faulty text because of that growth.
        QByteArray gbk;
    } cases[] = {
        {"", QByteArray()},
        {"abc 123", QByteArray("abc 123")},
        {"中文", QByteArray::fromHex("d6d0cec4")},
        {"台帐名称:", QByteArray::fromHex("cca8d5cac3fbb3c63a")},
        {"a\r\nb", QByteArray("a\r\nb")},
        // The one-byte euro sign grows to three bytes of UTF-8: text made mostly of it is valid.
        {"€", QByteArray::fromHex("80")},
        {"€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€", QByteArray(40, '\x80')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unicodeToGbk(QString::fromUtf8(c.text)), c.gbk);
        EXPECT_EQ(gbkToUnicode(c.gbk), QString::fromUtf8(c.text));
    }

    // Bytes that may be no text (a wrong key's deciphering) read with "?" for each faulty byte.
    const struct
    {
        // Only the byte at fault is replaced, and reading goes on with the next one. In 81 20 d6
        // d0 the first byte starts a pair that 20 cannot complete, so 81 becomes "?", 20 remains a
        // blank and d6 d0 is still read as 中. A first byte at the very end, as in 41 42 d6, gives
        // one "?".
        QByteArray bytes;
        const char *text;
    } replaced[] = {
        {QByteArray::fromHex("41d6d042"), "A中B"},
        {QByteArray::fromHex("41ff42"), "A?B"},
        {QByteArray::fromHex("8120d6d0"), "? 中"},
        {QByteArray::fromHex("80ff80"), "€?€"},
        {QByteArray::fromHex("4142d6"), "AB?"},
        {QByteArray::fromHex("ffffff"), "???"},
    };
    for (const auto &r : replaced)
        EXPECT_EQ(gbkToUnicodeReplacing(r.bytes), QString::fromUtf8(r.text)) << r.bytes.toHex().toStdString();
    // A long run of nothing but faulty bytes: 300000 bytes must give exactly as many question
    // marks.
    EXPECT_EQ(gbkToUnicodeReplacing(QByteArray(300000, '\xff')), QString(300000, u'?'));

    // The same growth at a size beyond small buffers: 100000 bytes of GBK stand for 300000 bytes
    // of UTF-8.
    const QString euros(100000, QChar(0x20AC));
    EXPECT_EQ(gbkToUnicode(QByteArray(100000, '\x80')), euros);
    EXPECT_EQ(unicodeToGbk(euros), QByteArray(100000, '\x80'));

    struct Fault
    {
        const char *what;
        std::function<void()> convert;
        // Positions count from 0. In "ab😀c" the emoji is character 2; in 41 ff 41 the wrong byte
        // is byte 1; in 41 42 d6 the unfinished pair begins at byte 2.
        const char *named; // a part of the error text that locates the fault
    } faults[] = {
        {"character outside GBK", [] { unicodeToGbk(QString::fromUtf8("ab😀c")); }, "character 2"},
        {"invalid byte pair", [] { gbkToUnicode(QByteArray::fromHex("41ff41")); }, "byte 1"},
        {"truncated character", [] { gbkToUnicode(QByteArray::fromHex("4142d6")); }, "byte 2"},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.what);
        try {
            f.convert();
            // Reached only when the conversion did not raise an error; without it a silent success
            // would pass the test.
            ADD_FAILURE() << "no error";
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.Number, 5);
            EXPECT_TRUE(e.Description.contains(QLatin1String(f.named))) << e.Description.toStdString();
        }
    }
}

// One field of the fixture file; every element present unless the test says otherwise.
QString fieldXml(const QString &tag, const QString &name, const QString &caption, const QString &type,
                 const QString &iskey = QStringLiteral("0"), const QString &notnull = QStringLiteral("0"),
                 const QString &bullable = QStringLiteral("1"), const QString &mustinput = QStringLiteral("0"),
                 const QString &defaultValue = QString(), const QString &prompt = QString())
{
    // The placeholders follow the order of the elements, not that of the parameters: the default
    // value is %6, before the flags. One arg() call takes at most nine strings, so the prompt goes
    // into %10 with a second call. Values are inserted as they are, without escaping, so they must
    // not contain markup.
    return QStringLiteral("<%1><name>%2</name><viewname>%3</viewname><type>%4</type><iskey>%5</iskey>"
                          "<defaultvalue>%6</defaultvalue><notnull>%7</notnull><bullable>%8</bullable>"
                          "<mustinput>%9</mustinput><selecr_prompt>%10</selecr_prompt></%1>")
        .arg(tag, name, caption, type, iskey, defaultValue, notnull, bullable, mustinput)
        .arg(prompt);
}

// The fields are finished XML made by fieldXml() and are put in unchanged; several are simply
// joined together.
QString tableXml(const QString &name, const QString &type, const QString &fields)
{
    return QStringLiteral("<table><tablename>%1</tablename><tabletype>%2</tabletype><fields>%3</fields></table>")
        .arg(name, type, fields);
}

// Gives the file tests a directory for SysDB.xml and a handler that records the message boxes, so
// a test can require that none or exactly one was shown.
class ReaderXmlTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the text as a gb2312-headed file in GBK bytes.
    QString writeDefinitionFile(const QString &body)
    {
        // The same name every time: a second call within a test replaces the file of the first.
        const QString path = dir.filePath(QStringLiteral("SysDB.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(unicodeToGbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n") + body));
        return path;
    }

    QTemporaryDir dir;
    TestMessageHandler handler;
};

TEST_F(ReaderXmlTest, ReadsTablesAndFieldsOfAGbkDefinitionFile)
{
    // The fixture mixes what the reader has to accept or skip: an element that is no table, field
    // elements with differing or repeated tags, flags in several spellings, and types that are
    // empty or no number.
    const QString path = writeDefinitionFile(
        QStringLiteral("<tables><comment>skipped</comment>")
        + tableXml(QStringLiteral("TSysUser"), QStringLiteral("1"),
                   fieldXml(QStringLiteral("f1"), QStringLiteral("UserName"), QStringLiteral("用户名"),
                            QStringLiteral("-2"), QStringLiteral("True"), QStringLiteral("1"), QStringLiteral("yes"),
                            QStringLiteral("true"), QStringLiteral("无"), QStringLiteral("select 姓名 from T"))
                       + fieldXml(QStringLiteral("column"), QStringLiteral("LongTime"), QStringLiteral("登录次数"),
                                  QStringLiteral("0"), QStringLiteral("TRUE1"), QStringLiteral("0"),
                                  QStringLiteral("TRUE"), QString()))
        + tableXml(QStringLiteral("TSysFile"), QStringLiteral("1"),
                   fieldXml(QStringLiteral("f"), QStringLiteral("序号"), QStringLiteral("序号"), QStringLiteral("-6"))
                       + fieldXml(QStringLiteral("f"), QStringLiteral("添加时间"), QStringLiteral("添加时间"),
                                  QStringLiteral("-5"))
                       + fieldXml(QStringLiteral("f"), QStringLiteral("文件说明"), QStringLiteral("说明"), QString())
                       + fieldXml(QStringLiteral("f"), QStringLiteral("文件编号"), QStringLiteral("编号"),
                                  QStringLiteral("abc")))
        + QStringLiteral("</tables>"));

    const std::shared_ptr<TTables_cls> tables = Reader_Xml().Read_ByPath_TurnTables(path);
    ASSERT_TRUE(tables);
    // Two, so the <comment> element between the tables was passed over and not taken for a table.
    ASSERT_EQ(tables->Count(), 2);
    EXPECT_TRUE(handler.questions.isEmpty());

    // Tables are found by name without regard to case, while the name itself keeps the spelling of
    // the file.
    const std::shared_ptr<TTable_Cls> user = tables->Item(QStringLiteral("tsysuser"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->TableName_str, QLatin1String("TSysUser"));
    EXPECT_EQ(user->TableType_int, 1);
    // No element of the file carries this value; every table read this way is expected to have it.
    EXPECT_EQ(user->TableState_, 11);
    ASSERT_EQ(user->Fields_().Count(), 2);

    // Fields are reached by position, counted from 1, or by name as further down. The name comes
    // from the <name> element; the tag, here "f1", does not matter.
    const std::shared_ptr<TField> name = user->Fields_().Item(1);
    EXPECT_EQ(name->Name_Str(), QLatin1String("UserName"));
    EXPECT_EQ(name->cViewName_str(), QStringLiteral("用户名"));
    EXPECT_EQ(name->Type_int(), -2);
    // A flag is set by "1" or by "true" in any of the spellings used here ("True", "true",
    // "TRUE"). Other texts, such as "yes", "TRUE1" or none, count as not set and raise no error.
    EXPECT_TRUE(name->IsKey_bol());
    EXPECT_TRUE(name->NotNull_bol());
    EXPECT_FALSE(name->Bullable_bol()); // "yes" is no flag
    EXPECT_TRUE(name->cMustInput_bol());
    EXPECT_EQ(name->DefaultValue_string(), QStringLiteral("无"));
    EXPECT_EQ(name->cSelecr_Prompt_str(), QStringLiteral("select 姓名 from T"));

    const std::shared_ptr<TField> count = user->Fields_().Item(QStringLiteral("LongTime"));
    EXPECT_EQ(count->Type_int(), 0);
    EXPECT_FALSE(count->IsKey_bol()); // "TRUE1"
    EXPECT_TRUE(count->Bullable_bol());
    EXPECT_FALSE(count->cMustInput_bol()); // empty
    EXPECT_TRUE(count->DefaultValue_string().isEmpty());

    const std::shared_ptr<TTable_Cls> file = tables->Item(QStringLiteral("TSysFile"));
    ASSERT_TRUE(file);
    const struct
    {
        const char *name;
        // -2 is the code for text, so the last two entries show the fallback for an empty type and
        // for "abc".
        qint16 type;
    } expected[] = {{"序号", -6}, {"添加时间", -5}, {"文件说明", -2}, {"文件编号", -2}};
    ASSERT_EQ(file->Fields_().Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const std::shared_ptr<TField> field = file->Fields_().Item(i + 1);
        EXPECT_EQ(field->Name_Str(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(field->Type_int(), expected[i].type); // an empty or non-numeric type is text
    }
}

TEST_F(ReaderXmlTest, UnreadableFileGivesAnEmptySetAfterOneReport)
{
    // How the file is made: not at all, in GBK with a declaration, as bare UTF-8 without one, or
    // grown past the size limit.
    enum Write { None, Gbk, Utf8, Huge };
    // The depth counts the inner elements only; <tables> around them adds one level more.
    const auto nested = [](int depth) {
        return QStringLiteral("<tables>") + QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth)
               + QStringLiteral("</tables>");
    };
    struct Case
    {
        const char *what;
        Write write;
        QString body;
        const char *shown; // a part of the report
    } cases[] = {
        {"missing file", None, QString(), "SysDB.xml"},
        {"malformed XML", Gbk, QStringLiteral("<tables>\r\n<table><tablename>坏</tables>"), "<table><tablename>坏</tables>"},
        // The document tree is recursive: deep nesting would take minutes and then the stack.
        {"nested too deep", Gbk, nested(256), "elements are nested more than 256 deep (line 2, column 776)"},
        {"nested too deep without declaration", Utf8, nested(5000), "elements are nested more than 256 deep"},
        {"larger than a definition file", Huge, QString(), "The file is larger than 67108864 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The handler lives as long as the test, so the boxes of the case before are dropped; each
        // case is to show exactly one.
        handler.questions.clear();
        QString path = dir.filePath(QStringLiteral("SysDB.xml"));
        // Removed so that the first case has no file and the others do not write over the remains
        // of a larger one.
        QFile::remove(path);
        if (c.write == Gbk) {
            path = writeDefinitionFile(c.body);
        } else if (c.write != None) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.body.toUtf8());
            if (c.write == Huge) {
                // One byte more than the 67108864 named in the report, the smallest size that must
                // be refused.
                ASSERT_TRUE(file.resize(64 * 1024 * 1024 + 1)); // sparse: nothing is written
            }
        }

        const std::shared_ptr<TTables_cls> tables = Reader_Xml().Read_ByPath_TurnTables(path);
        // The result is an empty set and not a null pointer, so callers can go on without a check
        // but learn of the failure only from the box.
        ASSERT_TRUE(tables);
        EXPECT_EQ(tables->Count(), 0);
        const QList<TestMessageHandler::Question> boxes = handler.questions;
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.front().prompt.contains(QString::fromUtf8(c.shown))) << boxes.front().prompt.toStdString();
        EXPECT_EQ(boxes.front().style, 64); // a notice with the OK button
    }
}

TEST_F(ReaderXmlTest, NestingUpToTheLimitIsRead)
{
    // 255 inner elements and <tables> make 256 levels, the deepest nesting still accepted.
    // Together with the case of 256 inner elements above this fixes the limit from both sides.
    const QString path = writeDefinitionFile(QStringLiteral("<tables>") + QStringLiteral("<a>").repeated(255)
                                             + QStringLiteral("</a>").repeated(255) + QStringLiteral("</tables>"));
    const QDomDocument doc = Reader_Xml().Read_ByPath(path);
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("tables"));
    EXPECT_TRUE(handler.questions.isEmpty());
}

TEST_F(ReaderXmlTest, StructureFaultsFailTheWholeRead)
{
    // A complete field, so that each case has one fault only. The case without <bullable> changes
    // a copy, because remove() alters the string it is called on.
    const QString okField = fieldXml(QStringLiteral("f"), QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("0"));
    struct Case
    {
        const char *what;
        QString tables;
        // The error number expected: 91 for an element that is missing, 13 for a table type that
        // is no number, 457 for a name given twice. Table types are stricter than field types,
        // which fall back to text, and "T1" and "t1" are the same name because keys ignore case.
        qint32 number;
    } cases[] = {
        {"table without fields",
         QStringLiteral("<table><tablename>T1</tablename><tabletype>1</tabletype></table>"), 91},
        {"table without name", QStringLiteral("<table><tabletype>1</tabletype><fields/></table>"), 91},
        {"field without bullable",
         tableXml(QStringLiteral("T1"), QStringLiteral("1"),
                  QString(okField).remove(QStringLiteral("<bullable>1</bullable>"))),
         91},
        {"empty table type", tableXml(QStringLiteral("T1"), QString(), okField), 13},
        {"table type not a number", tableXml(QStringLiteral("T1"), QStringLiteral("系统"), okField), 13},
        {"table name twice",
         tableXml(QStringLiteral("T1"), QStringLiteral("1"), okField)
             + tableXml(QStringLiteral("t1"), QStringLiteral("2"), okField),
         457},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeDefinitionFile(QStringLiteral("<tables>") + c.tables + QStringLiteral("</tables>"));
        try {
            // The error leaves the call, so no set with the tables read so far is handed out.
            Reader_Xml().Read_ByPath_TurnTables(path);
            ADD_FAILURE() << "read without error";
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.Number, c.number) << e.Description.toStdString();
        }
    }
}

TEST(ReaderXmlText, BuildersWriteDeclarationNodesAndEscapedText)
{
    Reader_Xml &xml = Reader_Xml::shared();
    // shared() gives the same object at each call, so it can be used without creating a reader.
    EXPECT_EQ(&xml, &Reader_Xml::shared());
    // The heading goes before whatever is passed in, and an empty text gives the heading alone. It
    // declares gb2312, so the result has to be written in GBK bytes to match.
    EXPECT_EQ(xml.AddXMLHeadStr(QString()), QLatin1String("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
    EXPECT_EQ(xml.AddXMLHeadStr(QStringLiteral("<a/>")), QLatin1String("<?xml version=\"1.0\" encoding=\"gb2312\"?><a/>"));

    const struct
    {
        const char *what;
        QVariant value;
        // The value goes in as it is. With "a<b & c>d" the result is not well-formed XML, so this
        // builder suits only values known to hold no markup, or values that are XML themselves.
        QString plain;   // BuildNodestr
        // All five special characters are replaced, both kinds of quotes included. A flag is
        // written as "True", which the reading side accepts as a set flag.
        QString escaped; // BuildNodeSpecialstr
    } cases[] = {
        {"empty", QString(), QStringLiteral("<K></K>"), QStringLiteral("<K></K>")},
        {"markup", QStringLiteral("a<b & c>d"), QStringLiteral("<K>a<b & c>d</K>"),
         QStringLiteral("<K>a&lt;b &amp; c&gt;d</K>")},
        {"quotes", QStringLiteral("say \"hi\" 'x'"), QStringLiteral("<K>say \"hi\" 'x'</K>"),
         QStringLiteral("<K>say &quot;hi&quot; &apos;x&apos;</K>")},
        {"chinese", QStringLiteral("台帐"), QStringLiteral("<K>台帐</K>"), QStringLiteral("<K>台帐</K>")},
        {"flag", QVariant(true), QStringLiteral("<K>True</K>"), QStringLiteral("<K>True</K>")},
        {"number", QVariant(12.5), QStringLiteral("<K>12.5</K>"), QStringLiteral("<K>12.5</K>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xml.BuildNodestr(QStringLiteral("K"), c.value), c.plain);
        EXPECT_EQ(xml.BuildNodeSpecialstr(QStringLiteral("K"), c.value), c.escaped);
    }

    // An escaped value read back by an XML parser, also as an attribute value, is the value.
    const QString tricky = QStringLiteral("a\"b'c<d>&e");
    QDomDocument doc;
    // The value holds all five special characters and stands once in an attribute and once as
    // text. The double quote matters for the attribute: unescaped, it would end the value after
    // "a".
    ASSERT_TRUE(doc.setContent(QStringLiteral("<r v=\"") + xml.CXMLtxt(tricky) + QStringLiteral("\">")
                               + xml.CXMLtxt(tricky) + QStringLiteral("</r>")));
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("v")), tricky);
    EXPECT_EQ(doc.documentElement().text(), tricky);
}

TEST(ReaderXmlText, DomHelpersBuildAndAttachElements)
{
    const Reader_Xml xml;
    QDomDocument doc;
    // Starts from an empty document, which Qt treats as null; adding the root must turn the
    // caller's own object into a real document.
    QDomElement root = xml.DocAddChildNode(doc, QStringLiteral("root"));
    ASSERT_FALSE(doc.isNull());
    EXPECT_EQ(doc.documentElement(), root);
    xml.CreateNode(root, QStringLiteral("a"), QStringLiteral("1 < 2"));
    // Unlike CreateNode, which attaches the new element to its parent, BuildNode only creates it.
    // The caller has to insert it, and until then it does not appear in the document's text.
    const QDomElement loose = xml.BuildNode(doc, QStringLiteral("b"), 7);
    EXPECT_TRUE(loose.parentNode().isNull());
    EXPECT_EQ(loose.text(), QLatin1String("7"));
    // Indent -1 makes Qt write no line breaks or blanks between elements, so the text can be
    // compared as a whole. The "<" was escaped by the DOM itself, so values are passed to these
    // helpers unescaped.
    EXPECT_EQ(doc.toString(-1), QLatin1String("<root><a>1 &lt; 2</a></root>"));
}

TEST_F(ReaderXmlTest, MessageTableGathersTheMessagesOfEveryLanguage)
{
    // Elements with other names are skipped at both levels: <note> within a language, and <other>
    // with the message inside it. Language elements are read in capitals and in small letters.
    const QString path = writeDefinitionFile(QStringLiteral(
        "<root><LANGUAGE cn=\"中文\" en=\"Chinese\" no=\"1\"><msg id=\"00001\">确定</msg><msg id=\"00002\">取消</msg>"
        "<note>skipped</note></LANGUAGE><other><msg id=\"9\">not read</msg></other>"
        "<language b=\"英文\" a=\"English\" c=\"2\"><msg k=\"10001\">OK</msg></language></root>"));

    KeyedCollection<Msg_languages_cls> languages;
    // Fills two collections in one pass: the messages are returned, the languages go into the list
    // passed by pointer.
    const auto messages = Reader_Xml().Read_ByPath_turnCollection(path, &languages);
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->Count(), 3);
    // The key is "L" followed by the message id. The language is not added, so an id must be
    // unique across the whole file.
    EXPECT_EQ(*messages->Item(QStringLiteral("L00001")), QStringLiteral("确定"));
    EXPECT_EQ(*messages->Item(QStringLiteral("L00002")), QStringLiteral("取消"));
    EXPECT_EQ(*messages->Item(QStringLiteral("L10001")), QLatin1String("OK"));
    EXPECT_FALSE(messages->Exists(QStringLiteral("L9")));

    ASSERT_EQ(languages.Count(), 2);
    // The attributes of the second language are named b, a and c; read in that order, they are the
    // Chinese name, the English name and the number. Exchanging two of them in a file would
    // exchange their meaning without an error.
    const auto second = languages.Item(QStringLiteral("L2")); // attributes by position, not by name
    EXPECT_EQ(second->cnName_str, QStringLiteral("英文"));
    EXPECT_EQ(second->enName_str, QLatin1String("English"));
    EXPECT_EQ(languages.Item(1)->Index_str, QLatin1String("L1"));

    // Without a language list only the messages are read.
    ASSERT_TRUE(Reader_Xml().Read_ByPath_turnCollection(path));
    EXPECT_TRUE(handler.questions.isEmpty());
}

TEST_F(ReaderXmlTest, MessageTableFaults)
{
    const struct
    {
        const char *what;
        QString body;
        // In the case with 457 the id "1" stands in two different languages. It is still a
        // duplicate, because the messages of all languages share one set of keys.
        qint32 number; // 0: no object, no error
    } cases[] = {
        {"other root element", QStringLiteral("<messages><LANGUAGE a=\"1\" b=\"2\" c=\"3\"/></messages>"), 0},
        {"message number twice",
         QStringLiteral("<root><LANGUAGE a=\"1\" b=\"2\" c=\"3\"><msg i=\"1\">x</msg></LANGUAGE>"
                        "<LANGUAGE a=\"1\" b=\"2\" c=\"4\"><msg i=\"1\">y</msg></LANGUAGE></root>"),
         457},
        {"language without its attributes", QStringLiteral("<root><LANGUAGE a=\"1\" b=\"2\"/></root>"), 91},
        {"message without its attribute",
         QStringLiteral("<root><LANGUAGE a=\"1\" b=\"2\" c=\"3\"><msg>x</msg></LANGUAGE></root>"), 91},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeDefinitionFile(c.body);
        KeyedCollection<Msg_languages_cls> languages;
        try {
            const auto messages = Reader_Xml().Read_ByPath_turnCollection(path, &languages);
            // Reached when no error was raised, so it fails for cases that expect one. In turn, an
            // error in the case with number 0 fails the comparison in the catch branch.
            EXPECT_EQ(c.number, 0);
            // Another root element gives a null pointer, unlike the reading of tables, which
            // returns an empty set; callers must check the result.
            EXPECT_FALSE(messages);
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.Number, c.number) << e.Description.toStdString();
        }
    }

    EXPECT_FALSE(Reader_Xml().Read_ByPath_turnCollection(dir.filePath(QStringLiteral("missing.xml"))));
    // One box in all, for the missing file: the structure faults in the loop raised errors or
    // returned null without showing anything.
    EXPECT_EQ(handler.questions.size(), 1);
}

} // namespace
