/*
 * Drives XlsxWriter from open to close inside temporary folders and checks what ends up on disk.
 * Finished workbooks are read back with WorkbookReader, and where the values alone say too little,
 * their raw XML parts are looked at through ziptest::readEntry. A workbook is inspected after
 * close has succeeded, since that call completes it. The remaining tests cover workbooks that fail
 * or are abandoned, and look at the folder to see what was left there.
 */
#include "CellExpect.h"
#include "ZipFiles.h"

#include "platform/excel/WorkbookReader.h"
#include "platform/excel/XlsxWriter.h"
#include "support/ExactDoubles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

using excel::SheetData;
using excel::WorkbookReader;
using excel::XlsxWriter;

namespace {

// A file that cannot be opened gives an empty string, so a lost file fails the comparison with the
// non-empty text expected of it.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The ASSERT leaves only this helper, so a caller carries on after a failed open, though its test
// is already marked as failed. The text is on disk on return, because the QFile closes as it goes
// out of scope.
void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

TEST(XlsxWriterTest, WrittenWorkbookReadsBackWithSameValuesAndTypes)
{
    struct Case
    {
        const char *name;
        QVariant written;
        // Differs from the written value where a cell has no such type: 42 comes back as the
        // double 42.0, a date before 1900 as ISO text, and binary data as null.
        QVariant read;
    };
    // Longer than the 32767 characters a cell can hold. The row must still be written, with the
    // last 7233 characters dropped.
    const QString longText(40000, QLatin1Char('x'));
    // The control character's literal is split in two because "\x01b" would be read as the single
    // escape 0x1B. The binary case passes its length, as its first byte is zero and would
    // otherwise end it.
    const QList<Case> cases = {
        {"text", QStringLiteral("中文 text"), QStringLiteral("中文 text")},
        {"formula-like text", QStringLiteral("=SUM(A1:A2)"), QStringLiteral("=SUM(A1:A2)")},
        {"multi-line text", QStringLiteral("two\nlines"), QStringLiteral("two\nlines")},
        {"control character", QStringLiteral("a\x01" "b"), QStringLiteral("a\x01" "b")},
        {"integer", 42, 42.0},
        {"64-bit integer", qint64(1234567890123), 1234567890123.0},
        {"double", -0.125, -0.125},
        {"true", true, true},
        {"false", false, false},
        {"date", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"date and time", QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15)), QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15))},
        {"time", QTime(23, 59, 59), QTime(23, 59, 59)},
        {"date before 1900", QDate(1899, 12, 1), QStringLiteral("1899-12-01")},
        {"null", QVariant(), QVariant()},
        {"binary", QByteArray("\x00\x01", 2), QVariant()},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), QStringLiteral("nan")},
        {"text longer than a cell", longText, longText.left(32767)},
    };

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.xlsx"));
    XlsxWriter writer;
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.addSheet(QStringLiteral("明细")));
    ASSERT_TRUE(writer.writeHeaderRow({QStringLiteral("名称"), QStringLiteral("值")}));
    for (const Case &c : cases)
        ASSERT_TRUE(writer.writeRow({QString::fromLatin1(c.name), c.written})) << writer.errorString().toStdString();
    ASSERT_TRUE(writer.addSheet(QStringLiteral("Second")));
    // Row and column count from 0 and nothing else is written on this sheet, so it has to read
    // back as 3 rows by 4 columns.
    ASSERT_TRUE(writer.writeCell(2, 3, QStringLiteral("far")));
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    EXPECT_EQ(reader.sheetNames(), QStringList({QStringLiteral("明细"), QStringLiteral("Second")}));
    SheetData data;
    ASSERT_TRUE(reader.readSheet(0, &data)) << reader.errorString().toStdString();
    // One row more than the cases, for the header. Case i is therefore found on row i + 1.
    ASSERT_EQ(data.rowCount(), cases.size() + 1);
    EXPECT_EQ(data.rows.first(), QVariantList({QStringLiteral("名称"), QStringLiteral("值")}));
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name);
        EXPECT_EQ(data.value(i + 1, 0), QString::fromLatin1(cases.at(i).name));
        expectSameValue(data.value(i + 1, 1), cases.at(i).read);
    }

    ASSERT_TRUE(reader.readSheet(1, &data));
    EXPECT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.columnCount(), 4);
    EXPECT_EQ(data.value(2, 3), QStringLiteral("far"));
}

// A number comes back as the very same double, and its cell holds the shortest text that gives it.
TEST(XlsxWriterTest, NumbersReadBackAsTheSameDouble)
{
    struct Case
    {
        const char *name;
        double value;
        const char *text; // the cell's text; null: not looked at
    };
    QList<Case> cases = {
        {"one decimal", 0.1, "0.1"},
        {"an integer", 100, "100"},
        {"the smallest above zero", 5e-324, "5E-324"},
    };
    for (const ExactDouble &d : doublesNeeding17Digits()) {
        char sixteen[40];
        // %.16G keeps 16 significant digits, which must not lead back to the same double.
        // Otherwise the case would pass even with a writer that stops at 16 digits. For 0.1 + 0.2
        // this form gives 0.3, which is a different double.
        std::snprintf(sixteen, sizeof sixteen, "%.16G", d.value);
        ASSERT_NE(std::strtod(sixteen, nullptr), d.value) << d.name << " is given back by 16 digits";
        // With a null text only the value read back is compared, not the digits in the cell.
        cases.append({d.name, d.value, nullptr});
    }
    cases.append({"needs 17 digits", 0.1 + 0.2, "0.30000000000000004"});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.xlsx"));
    XlsxWriter writer;
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.addSheet(QStringLiteral("First")));
    // A cell written again keeps only its last value.
    ASSERT_TRUE(writer.writeCell(0, 0, 0.1 + 0.2));
    // The first cell changes from number to text, the second from a long number to a short one, so
    // anything left of the earlier value would show up in either.
    ASSERT_TRUE(writer.writeCell(0, 0, QStringLiteral("over")));
    ASSERT_TRUE(writer.writeCell(1, 0, 0.1 + 0.2));
    ASSERT_TRUE(writer.writeCell(1, 0, 2.5));
    ASSERT_TRUE(writer.addSheet(QStringLiteral("Numbers")));
    for (int i = 0; i < cases.size(); ++i) {
        // Columns past Z have references of two letters.
        ASSERT_TRUE(writer.writeCell(i, 0, QString::fromLatin1(cases.at(i).name)));
        // Column 27 counted from 0 is AB: Z is 25 and AA is 26.
        ASSERT_TRUE(writer.writeCell(i, 27, cases.at(i).value));
    }
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    SheetData data;
    ASSERT_TRUE(reader.readSheet(0, &data));
    EXPECT_EQ(data.value(0, 0), QStringLiteral("over"));
    EXPECT_EQ(data.value(1, 0), QVariant(2.5));
    ASSERT_TRUE(reader.readSheet(1, &data));
    // "Numbers" was added second, so its part is sheet2.xml, while the reader knows it as index 1.
    const QString xml = QString::fromUtf8(ziptest::readEntry(path, QStringLiteral("xl/worksheets/sheet2.xml")));
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name);
        const QVariant read = data.value(i, 27);
        ASSERT_EQ(read.typeId(), QMetaType::Double) << read;
        EXPECT_EQ(read.toDouble(), cases.at(i).value);
        if (cases.at(i).text) {
            // Rows in cell references count from 1, so case 0 is looked for in cell AB1 with the
            // text 0.1. The match covers the whole cell element, so an added type or style
            // attribute would fail it too.
            EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"AB%1\"><v>%2</v></c>").arg(i + 1).arg(QLatin1String(cases.at(i).text))))
                << xml.toStdString();
        }
    }
}

// There is no addSheet call here: rows written straight after open go to a first sheet that the
// writer provides itself, found below as sheet1.xml.
TEST(XlsxWriterTest, HeaderIsBoldOnItsFillAndColumnsFitTheirWidestText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("widths.xlsx"));
    XlsxWriter writer;
    writer.setHeaderFill(QColor(0xFF, 0xCC, 0x00));
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.writeHeaderRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Four CJK characters take the room of eight Latin ones.
    ASSERT_TRUE(writer.writeRow({QStringLiteral("中文字段"), QStringLiteral("abcdefgh"), QStringLiteral("abcd")}));
    // The width follows the longest line, not the whole text. "short\nabc" has 9 characters but
    // its longest line has 5, so column 2 stays at the 8 of "abcdefgh". Counted whole, it would
    // end up wider than column 1.
    ASSERT_TRUE(writer.writeRow({QStringLiteral("x"), QStringLiteral("short\nabc"), 1.5}));
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();

    const QString styles = QString::fromUtf8(ziptest::readEntry(path, QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/>")));
    // The colour is stored with its alpha byte first: FF, then FFCC00.
    EXPECT_TRUE(styles.contains(QStringLiteral("FFFFCC00"))) << styles.toStdString();

    const QString sheet = QString::fromUtf8(ziptest::readEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QMap<int, double> widths;
    static const QRegularExpression column(QStringLiteral("<col min=\"(\\d+)\" max=\"\\d+\" width=\"([0-9.]+)\""));
    for (auto it = column.globalMatch(sheet); it.hasNext();) {
        const auto match = it.next();
        widths.insert(match.captured(1).toInt(), match.captured(2).toDouble());
    }
    // Columns 1 and 2 are equally wide but must still have an entry each. The map is keyed by the
    // first column of an entry, so one entry spanning both would leave only two.
    ASSERT_EQ(widths.size(), 3) << sheet.toStdString();
    EXPECT_DOUBLE_EQ(widths.value(1), widths.value(2));
    EXPECT_LT(widths.value(3), widths.value(2));
}

// A workbook that cannot be completed says so, and leaves neither a broken file nor a damaged
// earlier one behind.
TEST(XlsxWriterTest, FailedWorkbookFailsAndLeavesNothingBehind)
{
    struct Case
    {
        const char *name;
        QString file;                                 // relative to the test folder
        std::function<bool(XlsxWriter &)> write;      // false when a call failed, as it should
    };
    const auto oneRow = [](XlsxWriter &writer) { return writer.writeRow({1, QStringLiteral("a")}); };
    // Rows count from 0, so 1048576 is the first one past the end of a sheet. A sheet name may
    // have 31 characters, which makes 32 one too many, and "Data" and "DATA" clash because case
    // does not tell names apart.
    const QList<Case> cases = {
        {"folder does not exist", QStringLiteral("missing/out.xlsx"), oneRow},
        {"path is a folder", QStringLiteral("folder"), oneRow},
        {"cell outside the sheet", QStringLiteral("earlier.xlsx"),
         [](XlsxWriter &writer) { return writer.writeCell(-1, 0, 1) && writer.writeRow({2}); }},
        {"row below the last", QStringLiteral("earlier.xlsx"),
         [](XlsxWriter &writer) { return writer.writeCell(1048576, 0, 1); }},
        {"sheet name with a slash", QStringLiteral("earlier.xlsx"),
         [](XlsxWriter &writer) { return writer.addSheet(QStringLiteral("a/b")); }},
        {"sheet name too long", QStringLiteral("earlier.xlsx"),
         [](XlsxWriter &writer) { return writer.addSheet(QString(32, QLatin1Char('n'))); }},
        {"sheet name used twice", QStringLiteral("earlier.xlsx"),
         [](XlsxWriter &writer) { return writer.addSheet(QStringLiteral("Data")) && writer.addSheet(QStringLiteral("DATA")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString path = dir.filePath(c.file);
        const QString earlier = QStringLiteral("an earlier file");
        // These cases start with a file already at the target path, which must still hold its old
        // text after the failure.
        if (c.file == QStringLiteral("earlier.xlsx"))
            writeText(path, earlier);

        XlsxWriter writer;
        // Opening succeeds even when the path is unusable, so that error has to come out of a
        // later write or of close.
        ASSERT_TRUE(writer.open(path));
        const bool written = c.write(writer);
        // When the write has already failed, close is not called here, and the call two lines down
        // is the first one. Otherwise that call is the second. It must return false in both
        // situations.
        EXPECT_FALSE(written && writer.close());
        EXPECT_FALSE(writer.errorString().isEmpty());
        EXPECT_FALSE(writer.close()); // the workbook is over either way

        // Folders are not listed, so "folder" does not count. Any other file, a temporary one
        // included, is a leftover.
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        if (c.file == QStringLiteral("earlier.xlsx")) {
            EXPECT_EQ(readText(path), earlier);
            left.removeOne(QStringLiteral("earlier.xlsx"));
        }
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(XlsxWriterTest, WriterDestroyedWhileOpenDiscardsItsWorkbook)
{
    QTemporaryDir dir;
    {
        // The inner block destroys the writer before the folder is listed.
        XlsxWriter writer;
        ASSERT_TRUE(writer.open(dir.filePath(QStringLiteral("never.xlsx"))));
        ASSERT_TRUE(writer.writeRow({1}));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
