/*
 * These tests hold the sheet's own JSON reader against Qt's: both read the same bytes and must
 * agree on whether the text is valid and on the tree it gives. The reader's tree is turned into Qt
 * values for this, and numbers on Qt's side are brought to doubles first. Further tests load whole
 * sheets through SheetFile, to check how cell lists are chosen and refused and that a saved file
 * loads and saves again unchanged.
 */
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetJson_p.h"

#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace spread;

namespace {

// The reader's tree as Qt's document model, to hold it against what Qt makes of the same text.
QJsonValue asQtJson(const SheetJsonValue &v)
{
    switch (v.kind()) {
    case SheetJsonValue::Kind::Undefined:
        // Kept apart from null, since a default QJsonValue is null and the two do not compare
        // equal.
        return QJsonValue(QJsonValue::Undefined);
    case SheetJsonValue::Kind::Null:
        return QJsonValue();
    case SheetJsonValue::Kind::Bool:
        return v.toBool();
    case SheetJsonValue::Kind::Number:
        return v.toDouble();
    case SheetJsonValue::Kind::String:
        return v.toString();
    case SheetJsonValue::Kind::Array: {
        QJsonArray a;
        for (const SheetJsonValue &e : v.elements())
            a.append(asQtJson(e));
        return a;
    }
    case SheetJsonValue::Kind::Object: {
        QJsonObject o;
        for (qsizetype i = 0; i < v.size(); ++i) {
            // Inserting a name twice into a QJsonObject silently replaces the first value, so a
            // repeat has to be caught before the insert or the comparison would hide it.
            EXPECT_FALSE(o.contains(v.keyAt(i))) << "a repeated name kept: " << v.keyAt(i).toStdString();
            o.insert(v.keyAt(i), asQtJson(v.at(i)));
        }
        return o;
    }
    }
    return {};
}

// Numbers as doubles, as the sheet reader reads them, on both sides.
QJsonValue numbersAsDoubles(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toArray())
            a.append(numbersAsDoubles(e));
        return a;
    }
    if (v.isObject()) {
        // toObject() gives a copy, which is changed through the iterator while the value passed in
        // stays as it was.
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = numbersAsDoubles(it.value());
        return o;
    }
    return v;
}

// Qt's answer is the expected one, so callers pass only the text. A text both refuse passes too,
// provided the reader gives a message and leaves its result undefined.
void expectReadAsQtReads(const QByteArray &text)
{
    SCOPED_TRACE(text.left(200).toStdString());
    QJsonParseError qtError;
    const QJsonDocument qt = QJsonDocument::fromJson(text, &qtError);
    SheetJsonValue ours;
    QString error;
    const bool ok = readSheetJson(text, &ours, &error);
    // fromJson() returns a null document for a text it refuses. A failed ASSERT leaves this helper
    // only, so a caller's loop goes on to its next text.
    ASSERT_EQ(ok, !qt.isNull()) << "Qt: " << qtError.errorString().toStdString() << "; ours: " << error.toStdString();
    if (!ok) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(ours.isUndefined());
        return;
    }
    // A document that parsed has an object or an array at the top, so two branches are enough.
    const QJsonValue expected = qt.isObject() ? QJsonValue(qt.object()) : QJsonValue(qt.array());
    EXPECT_EQ(asQtJson(ours), numbersAsDoubles(expected));
}

TEST(SheetJson, ReadsWhatTheFilesHaveAlwaysBeenReadWith)
{
    // No outcome is written beside a case, as Qt decides it; those under "Faults" are likewise
    // only required to get the same answer from both. The literals become byte arrays up to their
    // first zero byte, so a case containing one would need its length given. In the long object,
    // k3 and k16 come twice and the later values 33 and 166 count.
    const QByteArray cases[] = {
        R"({})",
        R"([])",
        " \r\n\t{ \"a\" : [ ] , \"b\" :{ } }\n\n",
        "\xEF\xBB\xBF{\"a\":1}", // a byte order mark
        R"({"a":1,"b":-2,"c":0,"d":-0,"e":3.25,"f":1E3,"g":2e-2,"h":.5,"i":1.,"j":-.5})",
        R"({"big":9223372036854775807,"beyond":9223372036854775808,"small":-9223372036854775808})",
        R"({"t":true,"f":false,"n":null,"list":[1,"x",[true,null],{"k":"v"}]})",
        R"({"esc":"\"\\\/\b\f\n\r\t\u00e9\u4E2D","unknown":"\x\q","pair":"\ud83d\ude00","lone":"\ud800"})",
        "{\"utf8\":\"\xE5\x90\x8D\xE7\xA7\xB0 \xF0\x9F\x98\x80\",\"raw control\":\"a\x01\tb\"}",
        "{\"\\u0063ol\":1,\"col\":2}", // the same name spelt two ways: the last wins
        R"({"a":1,"b":2,"a":3})",
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,
            "k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k3":33,"k16":166})",
        // Faults.
        "", "   ", "3", R"("text")", "null", "{", "[1,2", R"({"a":1,})", "[1,]", R"({"a" 1})", R"({a:1})",
        R"({"a":1} x)", R"({"a":01})", R"({"a":+1})", R"({"a":-})", R"({"a":1e})", R"({"a":.})", R"({"a":1e400})",
        R"({"a":tru})", R"({"a":nul})", R"({"a":"open)", R"({"a":"\u12"})", R"({"a":"\u12G4"})", "{\"a\":\"x\\",
        "{\"a\":\"\xFF\"}", "{\"a\":\"\xC0\x80\"}", "{\"a\":\"\xED\xA0\x80\"}", "{\"a\":\"\xE5\x90\"}",
    };
    for (const QByteArray &text : cases)
        expectReadAsQtReads(text);
}

TEST(SheetJson, NestingStopsWhereItAlwaysDid)
{
    // The object around the brackets is a level of its own, so 1023 brackets make 1024 levels and
    // 1024 make 1025. The two sit on either side of Qt's limit of 1024, and 3000 is far beyond it.
    for (const int depth : {1023, 1024, 3000}) {
        SCOPED_TRACE(depth);
        expectReadAsQtReads("{\"a\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}");
    }
}

// The cells are decoded as they are read, yet read as the whole document says: wherever they stand,
// the last list of the name counting, checked against the size however late it comes.
TEST(SheetJson, CellsReadAsTheWholeDocumentSays)
{
    // Holds the members without braces, so that each case can put its cells before or after the
    // size.
    const QByteArray head = R"("format":"korvane-sheet","version":2,"maxCols":2,"maxRows":2)";
    // In the case with a smaller size, the cell in row 2 fits the maxRows of 2 read before it, but
    // the later maxRows of 1 counts and the file is refused. The list inside "settings" holds a
    // bare number, which must not be taken for a cell.
    const struct
    {
        const char *what;
        QByteArray data;
        bool loads;
        // The tags expected at A1 and B2 after loading; an empty one means the cell has none. They
        // are not looked at when the load should fail.
        const char *tag11, *tag22;
    } cases[] = {
        {"the last list counts", "{" + head + R"(,"cells":[{"col":1,"row":1,"tag":"a"}],"cells":[{"col":2,"row":2,"tag":"b"}]})",
         true, "", "b"},
        {"an empty last list", "{" + head + R"(,"cells":[{"col":1,"row":1,"tag":"a"}],"cells":[]})", true, "", ""},
        {"cells before the size", R"({"cells":[{"col":2,"row":2,"tag":"b"}],)" + head + "}", true, "", "b"},
        {"a list of that name deeper down", "{" + head + R"(,"settings":{"cells":[1]},"cells":[{"col":1,"row":1,"tag":"a"}]})",
         true, "a", ""},
        {"a smaller size after the cells", "{" + head + R"(,"cells":[{"col":2,"row":2,"tag":"b"}],"maxRows":1})", false, "",
         ""},
        {"a bad cell after a good one", "{" + head + R"(,"cells":[{"col":1,"row":1,"tag":"a"},{"col":1,"row":1,"value":{"type":"int","value":"x"}}]})",
         false, "", ""},
        {"a bad document after the cells", "{" + head + R"(,"cells":[{"col":1,"row":1,"tag":"a"}],})", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SheetModel sheet;
        sheet.reset(3, 3);
        // The tag lies outside the file's 2 by 2 cells. If it is still there after a failed read,
        // the sheet was neither resized nor cleared, even when good cells came before the fault.
        sheet.setTag(3, 3, QStringLiteral("kept"));
        QString error;
        ASSERT_EQ(SheetFile::read(c.data, &sheet, &error), c.loads) << error.toStdString();
        if (!c.loads) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(sheet.tag(3, 3), QStringLiteral("kept"));
            continue;
        }
        EXPECT_EQ(sheet.tag(1, 1), QLatin1String(c.tag11));
        EXPECT_EQ(sheet.tag(2, 2), QLatin1String(c.tag22));
    }
}

// QPixmap needs a running QGuiApplication, so the test program has to create one before this is
// called.
QPixmap smallPicture()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled. The alpha of 90 makes the picture
    // partly transparent, which the ARGB format can hold.
    image.fill(QColor(200, 10, 30, 90));
    return QPixmap::fromImage(image);
}

// Fonts, spans, formats, pictures, tags, notes, texts that need escapes, and formulas with "#"
// references: the file is the same document to both readers, loads, and saves byte for byte again.
TEST(SheetJson, SheetFilesReadTheSameAndSaveTheSame)
{
    SheetModel m;
    m.reset(6, 8);
    m.setValue(1, 1, 2.5);
    m.setValue(2, 1, 4);
    m.setText(3, 1, QStringLiteral("引号\"与\\斜线\t\x01 😀"));
    m.setTag(3, 1, QStringLiteral("标签"));
    m.setNote(3, 1, QStringLiteral("注释\r\n第二行"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    font.setBold(true);
    m.setFont(1, 2, font);
    m.setCellType(2, 2, CellType::Number);
    m.setNumberDecimals(SheetRange(2, 2), 2);
    m.setValue(2, 2, -1234.5);
    m.setCellType(3, 2, CellType::ComboBox);
    m.setComboList(SheetRange(3, 2), {QStringLiteral("甲"), QStringLiteral("乙")});
    m.setCellType(4, 2, CellType::Picture);
    m.setPicture(SheetRange(4, 2), smallPicture());
    m.setBorder(SheetRange(1, 3, 2, 3), BorderLeft | BorderBottom, BorderStyle::Dot, QColor(0, 0, 255));
    m.setBackColor(SheetRange(-1, 4), QColor(240, 240, 200));
    // This is 2^53 + 1, the first whole number a double cannot hold. Passed through a JSON number
    // read as a double it would come back as 9007199254740992.
    m.setRowItemData(4, 9007199254740993LL);
    m.addSpan(1, 6, 2, 2);
    // 2.5 * 4 + (2.5 + 4) is 16.5, the text checked after loading. It also makes the IF in F1,
    // which reads E1, take its first branch.
    m.setFormula(5, 1, QStringLiteral("=A1*B1+SUM(A1:B1)"));
    m.setFormula(5, 2, QStringLiteral("=A#+#1"));  // its own row in column A, its own column in row 1
    m.setFormula(6, 1, QStringLiteral("=IF(E1>10,\"大\",\"小\")"));
    m.setFormula(6, 2, QStringLiteral("=1/0"));

    const QByteArray bytes = SheetFile::write(m);
    expectReadAsQtReads(bytes);

    SheetModel loaded;
    QString error;
    ASSERT_TRUE(SheetFile::read(bytes, &loaded, &error)) << error.toStdString();
    // Comparing the bytes covers what the checks below do not name, such as fonts, borders, the
    // combo list and the picture, as far as the writer saves them.
    EXPECT_EQ(SheetFile::write(loaded), bytes);
    for (int r = 1; r <= 2; ++r)
        for (int c = 5; c <= 6; ++c) {
            EXPECT_EQ(loaded.formula(c, r), m.formula(c, r)) << c << "," << r;
            EXPECT_EQ(loaded.text(c, r), m.text(c, r)) << c << "," << r;
        }
    EXPECT_EQ(loaded.text(5, 1), QStringLiteral("16.5"));
    EXPECT_EQ(loaded.text(3, 1), m.text(3, 1));
    EXPECT_EQ(loaded.note(3, 1), m.note(3, 1));
    EXPECT_EQ(loaded.rowItemData(4), 9007199254740993LL);
    // The span starts at A6 and is two by two, so asking at its far corner B7 must give the whole
    // range A6:B7.
    EXPECT_TRUE(loaded.spanAt(2, 7) == SheetRange(1, 6, 2, 7));

    // The same file laid out by Qt's writer (another spacing, names in another order) reads alike.
    const QByteArray compact = QJsonDocument::fromJson(bytes).toJson(QJsonDocument::Compact);
    SheetModel fromCompact;
    ASSERT_TRUE(SheetFile::read(compact, &fromCompact, &error)) << error.toStdString();
    // Equal bytes show that the order of names in the file read has no effect on the sheet or on
    // how it is written.
    EXPECT_EQ(SheetFile::write(fromCompact), bytes);
}

} // namespace
