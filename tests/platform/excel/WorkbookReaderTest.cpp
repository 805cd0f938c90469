/*
 * Checks WorkbookReader from the outside: open a file, read its sheets, compare cells by type and
 * value. The input is either a stored sample in both formats, a package written by hand into a
 * temporary directory, or sample bytes changed on purpose. Readable input must give exact rows,
 * and damaged input must fail with a message from either open() or readSheet(). The legacy tests
 * patch the size a sheet claims, to show that the claim is checked against a limit and does not
 * set the size of the result.
 */
#include "CellExpect.h"
#include "BuildPaths.h"
#include "ZipFiles.h"

#include "platform/excel/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using excel::CellRange;
using excel::SheetData;
using excel::WorkbookReader;

namespace {

// Samples are found through the source directory, so the tests do not depend on the directory they
// are started from.
QString fixture(const char *name)
{
    return testsSourceDir() + QStringLiteral("/platform/excel/fixtures/") + QLatin1String(name);
}

// Compares a whole sheet, shape included. A failed ASSERT leaves only this function, so the
// calling test goes on with its next statement.
void expectRows(const SheetData &sheet, const QList<QVariantList> &expected)
{
    ASSERT_EQ(sheet.rowCount(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        // Checks the stored width of each row, so empty cells at the end of a row must be listed
        // as QVariant() too.
        ASSERT_EQ(sheet.rows.at(row).size(), expected.at(row).size()) << "row " << row;
        for (int column = 0; column < expected.at(row).size(); ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            expectSameValue(sheet.value(row, column), expected.at(row).at(column));
        }
    }
}

// The legacy sample with its first sheet's size record (DIMENSION) claiming rows x columns.
QByteArray withDimension(QByteArray xls, quint32 rows, quint16 columns)
{
    // Finds the first match only, which is the first sheet's record; the other sheets keep their
    // own claims.
    const qsizetype at = xls.indexOf(QByteArray::fromHex("00020e00"));
    if (at < 0) {
        // A function that returns a value cannot use ASSERT, so the failure is recorded and the
        // bytes go back unchanged.
        ADD_FAILURE() << "the sample has no size record";
        return xls;
    }
    // The parameter types fix how much is written: four bytes for rows and two for columns. The
    // file keeps its length, so every offset stored in it still holds.
    qToLittleEndian(rows, xls.data() + at + 8);
    qToLittleEndian(columns, xls.data() + at + 14);
    return xls;
}

QByteArray readFixture(const char *name)
{
    QFile file(fixture(name));
    // A missing sample is recorded as a failure, and the caller carries on with empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << name;
    return file.readAll();
}

// One stored sample and what its format can deliver. Both samples hold the same content, so a
// single table of expected rows serves them.
struct FixtureCase
{
    const char *file;
    bool keepsBooleans; // the legacy reader gives booleans as numbers
    // Where this is false the merged ranges are not looked at.
    bool reportsMerges;
};

class WorkbookFixtureTest : public testing::TestWithParam<FixtureCase>
{
};

TEST_P(WorkbookFixtureTest, ReadsSheetsValuesAndTypes)
{
    const FixtureCase c = GetParam();
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(fixture(c.file))) << reader.errorString().toStdString();
    // Sheet names come in workbook order, which the index given to readSheet() follows.
    EXPECT_EQ(reader.sheetNames(), QStringList({QStringLiteral("数据"), QStringLiteral("Summary")}));

    // expectSameValue() compares types first, so a legacy boolean has to be expected as the double
    // 1.0 and not as true.
    const QVariant yes = c.keepsBooleans ? QVariant(true) : QVariant(1.0);
    const QVariant no = c.keepsBooleans ? QVariant(false) : QVariant(0.0);
    SheetData data;
    ASSERT_TRUE(reader.readSheet(0, &data)) << reader.errorString().toStdString();
    EXPECT_EQ(data.name, QStringLiteral("数据"));
    // Numbers are written as 12.0 and not 12, because cells hold doubles and an int would fail on
    // its type. Empty cells stand as QVariant() to keep each row five wide.
    expectRows(data, {
        {QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("日期"), QStringLiteral("已付")},
        {QStringLiteral("苹果"), 12.0, 3.5, QDate(2024, 5, 1), yes},
        {QStringLiteral("Banana"), QVariant(), -0.25, QDate(1999, 12, 31), no},
        {QStringLiteral("合计"), QVariant(), 100.0, QVariant(), QVariant()},
    });
    if (c.reportsMerges) {
        // Positions count from 0: the range lies in the fourth row, whose second cell is the empty
        // one beside the total's label.
        EXPECT_EQ(data.merged, QList<CellRange>({CellRange{3, 0, 3, 1}}));
    }

    // The lower-case name finds "Summary", so case is ignored. Reading into the same object also
    // shows that the first sheet's rows and name are replaced, not added to.
    ASSERT_TRUE(reader.readSheet(QStringLiteral("summary"), &data)) << reader.errorString().toStdString();
    EXPECT_EQ(data.name, QStringLiteral("Summary"));
    // One column gives three types: a number, a date with time, and a time alone.
    expectRows(data, {
        {QStringLiteral("Total"), 1234.5},
        {QStringLiteral("Stamp"), QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15))},
        {QStringLiteral("Clock"), QTime(13, 45)},
    });
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WorkbookFixtureTest,
                         testing::Values(FixtureCase{"sample.xlsx", true, true}, FixtureCase{"sample.xls", false, false}),
                         [](const testing::TestParamInfo<FixtureCase> &info) {
                             // Test names may not contain a dot, so sample.xlsx becomes
                             // sample_xlsx.
                             return QString::fromLatin1(info.param.file).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

// Cells that a hand-made package holds in the forms other producers write: inline and rich
// texts, escapes, errors, formula results, and numbers under date formats of every kind.
TEST(WorkbookReaderTest, ReadsEveryCellFormOfHandMadePackage)
{
    struct Case
    {
        QByteArray cell; // the <c> element, placed in column A of its own row
        QVariant expected;
    };
    // Serials from 61 on are one ahead of the real calendar, because 60 is given to a day that
    // never was: 59 is 28 February 1900 and 61 is 1 March. The fraction is the part of the day, so
    // 45413.75 is 1 May 2024 at 18:00.
    const QList<Case> cases = {
        {"<c t=\"s\"><v>0</v></c>", QStringLiteral("富文本")},
        {"<c t=\"s\"><v>1</v></c>", QStringLiteral("line\r\nnext")},
        {"<c t=\"inlineStr\"><is><t>行内</t></is></c>", QStringLiteral("行内")},
        {"<c t=\"str\"><f>A1&amp;\"\"</f><v>result</v></c>", QStringLiteral("result")},
        {"<c t=\"b\"><v>1</v></c>", true},
        {"<c t=\"e\"><v>#DIV/0!</v></c>", QVariant::fromValue(excel::CellError{QStringLiteral("#DIV/0!")})},
        {"<c t=\"d\"><v>2024-02-29</v></c>", QDate(2024, 2, 29)},
        {"<c><v>42</v></c>", 42.0},
        {"<c s=\"1\"><v>61</v></c>", QDate(1900, 3, 1)},
        {"<c s=\"1\"><v>59</v></c>", QDate(1900, 2, 28)},
        {"<c s=\"1\"><v>60</v></c>", 60.0}, // 29 February 1900 does not exist
        {"<c s=\"2\"><v>45413.75</v></c>", QDateTime(QDate(2024, 5, 1), QTime(18, 0))},
        {"<c s=\"3\"><v>1.5</v></c>", 1.5}, // elapsed hours are a duration
        {"<c s=\"4\"><v>3</v></c>", 3.0},   // a "d" inside quotes is text, not a day
        {"<c s=\"5\"><v>45413</v></c>", QDate(2024, 5, 1)},
        {"<c s=\"6\"><v>45413</v></c>", QDate(2024, 5, 1)},
        {"<c s=\"7\"><v>0.25</v></c>", QTime(6, 0)},
        {"<c s=\"8\"><v>2.5</v></c>", 2.5},
        {"<c s=\"9\"><v>45413</v></c>", QDate(2024, 5, 1)}, // "mmm-yy": months alone are a date
        {"<c s=\"1\"/>", QVariant()},
    };
    QByteArray sheet;
    for (int i = 0; i < cases.size(); ++i) {
        QByteArray cell = cases.at(i).cell;
        // Offset 2 is just behind "<c", so "<c t=..." becomes "<c r="A1" t=...". Each cell in the
        // table must therefore start with exactly these two characters.
        cell.insert(2, " r=\"A" + QByteArray::number(i + 1) + "\"");
        sheet += "<row r=\"" + QByteArray::number(i + 1) + "\">" + cell + "</row>";
    }
    // The runs of the first item join into one text, while its phonetic note is left out. In the
    // second, _x000D_ stands for a carriage return.
    const QByteArray strings = "<si><r><t>富</t></r><r><t>文本</t></r><rPh sb=\"0\" eb=\"1\"><t>フ</t></rPh></si>"
                               "<si><t>line_x000D_\nnext</t></si>";
    // A cell's s counts the entries of cellXfs from 0: s="2" is format 164 and s="9" is format
    // 170. The entry in cellStyleXfs is there to be ignored; counting it would shift the indexes
    // and turn the unstyled 42 into a date. In format 169 the d belongs to the colour name Red.
    const QByteArray styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\\ hh:mm\"/>"
                              "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm\"/>"
                              "<numFmt numFmtId=\"166\" formatCode=\"0.0&quot;d&quot;\"/>"
                              "<numFmt numFmtId=\"167\" formatCode=\"[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
                              "<numFmt numFmtId=\"168\" formatCode=\"h:mm AM/PM\"/>"
                              "<numFmt numFmtId=\"169\" formatCode=\"[Red]0.00;[Blue]\\-0.00\"/>"
                              "<numFmt numFmtId=\"170\" formatCode=\"mmm\\-yy\"/></numFmts>"
                              "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                              "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"31\"/><xf numFmtId=\"167\"/>"
                              "<xf numFmtId=\"168\"/><xf numFmtId=\"169\"/><xf numFmtId=\"170\"/></cellXfs>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.xlsx"));
    ASSERT_TRUE(ziptest::writeZip(path, ziptest::workbookPackage(sheet, strings, styles)));

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    SheetData data;
    ASSERT_TRUE(reader.readSheet(0, &data)) << reader.errorString().toStdString();
    // All cells were placed in column A, so a second column would mean a misread position.
    ASSERT_EQ(data.columnCount(), 1);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).cell.toStdString());
        expectSameValue(data.value(i, 0), cases.at(i).expected);
    }
}

// Numbers in every form a cell may write them, the plain ones read without the locale machinery:
// each gives the double the text stands for; a text that is no number, or none a double can hold,
// stays text.
TEST(WorkbookReaderTest, ReadsNumbersInEveryForm)
{
    // The table pairs raw cell text with its value. 1e400 is above the largest double, about
    // 1.8e308, so it stays text like the malformed entries, while a leading plus or surrounding
    // blanks still give a number.
    const struct
    {
        const char *raw;
        QVariant expected;
    } cases[] = {
        {"0", 0.0},
        {"-0", -0.0},
        {"0.1", 0.1},
        {"123456789012345678", 123456789012345678.0},
        {"0.30000000000000004", 0.30000000000000004},
        {"1.7976931348623157E+308", 1.7976931348623157e308},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"-1.5e-3", -0.0015},
        {".5", 0.5},
        {"5.", 5.0},
        {"+7", 7.0},
        {" 8 ", 8.0},
        {"1e400", QStringLiteral("1e400")},
        {"1e", QStringLiteral("1e")},
        {"--1", QStringLiteral("--1")},
        {"12abc", QStringLiteral("12abc")},
    };
    QByteArray sheet;
    int row = 0;
    for (const auto &c : cases) {
        // Raised before use, because rows in the package count from 1; the checking loop starts
        // again at 0 for the reader's positions.
        ++row;
        sheet += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>" + c.raw +
                 "</v></c></row>";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.xlsx"));
    ASSERT_TRUE(ziptest::writeZip(path, ziptest::workbookPackage(sheet, {}, "<cellXfs><xf numFmtId=\"0\"/></cellXfs>")));
    WorkbookReader reader;
    SheetData data;
    // The && keeps readSheet() from running on a workbook that did not open, and errorString()
    // then tells which step failed.
    ASSERT_TRUE(reader.open(path) && reader.readSheet(0, &data)) << reader.errorString().toStdString();
    row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw);
        expectSameValue(data.value(row++, 0), c.expected);
        if (c.expected.typeId() == QMetaType::Double) {
            // -0.0 and 0.0 compare equal, so the sign needs a check of its own. The row is row - 1
            // because the line above has already moved on.
            EXPECT_EQ(std::signbit(data.value(row - 1, 0).toDouble()), std::signbit(c.expected.toDouble()));
        }
    }
}

TEST(WorkbookReaderTest, CountsDatesFrom1904WhenTheWorkbookSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1904.xlsx"));
    // Day 0 is 1 January 1904 here, so 1 is 2 January. The cell stands in B1 to show that columns
    // count from A: the row has an empty cell before the date.
    ASSERT_TRUE(ziptest::writeZip(path, ziptest::workbookPackage("<row r=\"1\"><c r=\"B1\" s=\"1\"><v>1</v></c></row>", {},
                                                               "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>",
                                                               "<workbookPr date1904=\"1\"/>")));
    WorkbookReader reader;
    SheetData data;
    ASSERT_TRUE(reader.open(path) && reader.readSheet(0, &data)) << reader.errorString().toStdString();
    expectRows(data, {{QVariant(), QDate(1904, 1, 2)}});
}

// Damaged files and files of other kinds end in a message, never a crash or a half-read sheet.
TEST(WorkbookReaderTest, RefusesDamagedFilesWithAMessage)
{
    QTemporaryDir dir;
    const QByteArray xlsx = readFixture("sample.xlsx");
    const QByteArray xls = readFixture("sample.xls");
    // One damaged input, given either as raw bytes or as a package. The empty file leaves both
    // members empty and is written as zero bytes.
    struct Case
    {
        const char *name;
        QByteArray bytes;           // written as the file when entries is empty
        ziptest::Entries entries;   // a zip package otherwise
    };
    const QByteArray aCell = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // Several cases sit just past a limit. XFE is one column past XFD, and 1048577 one row past
    // the last. The text index 4294967296 is 2 to the power 32, which cut to 32 bits would be 0
    // and find a real text. Two cells at opposite corners stretch the used range to 1048576 x
    // 16384, over 17 thousand million cells.
    const QList<Case> cases = {
        {"empty file", QByteArray(), {}},
        {"plain text", "名称,数量\r\n苹果,12\r\n", {}},
        {"html saved as xls", "<html><body><table><tr><td>1</td></tr></table></body></html>", {}},
        {"truncated xlsx", xlsx.left(xlsx.size() / 2), {}},
        {"truncated xls", xls.left(600), {}},
        {"xls header then garbage", xls.left(8) + QByteArray(2048, '\x7f'), {}},
        {"zip without a workbook", {}, {{QStringLiteral("readme.txt"), "hello"}}},
        {"sheet not well-formed", {}, ziptest::workbookPackage("<row r=\"1\"><c r=\"A1\"><v>1</v></row>")},
        {"missing shared text", {}, ziptest::workbookPackage("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>", "<si><t>a</t></si>")},
        {"cell beyond the sheet", {}, ziptest::workbookPackage("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")},
        {"malformed position", {}, ziptest::workbookPackage("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>")},
        {"stretched used range", {}, ziptest::workbookPackage(aCell + "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")},
        {"absurd cell reference", {}, ziptest::workbookPackage("<row r=\"1\"><c r=\"XFD99999999\"><v>1</v></c></row>")},
        {"shared text beyond int", {}, ziptest::workbookPackage("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4294967296</v></c></row>", "<si><t>a</t></si>")},
        {"row number 0", {}, ziptest::workbookPackage("<row r=\"0\"><c><v>1</v></c></row>")},
        {"row number below int", {}, ziptest::workbookPackage("<row r=\"-2147483648\"><c><v>1</v></c></row>")},
        {"row number beyond the sheet", {}, ziptest::workbookPackage("<row r=\"1048577\"><c><v>1</v></c></row>")},
        {"row number not a number", {}, ziptest::workbookPackage("<row r=\"x\"><c><v>1</v></c></row>")},
        {"xls claiming a full sheet", withDimension(xls, 65536, 256), {}},
        {"xls claiming beyond the format", withDimension(xls, 0xFFFFFFFF, 0xFFFF), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, so it has to be valid as one and unique. The
        // suffix is .xlsx for legacy bytes and plain text as well.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        if (c.entries.isEmpty()) {
            // The file object ends with this block, which closes the file and writes out its bytes
            // before the reader opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        } else {
            ASSERT_TRUE(ziptest::writeZip(path, c.entries));
        }
        WorkbookReader reader;
        SheetData data;
        bool read = reader.open(path);
        // Some damage shows up only when a sheet is read, so a successful open is followed by
        // every sheet. The loop stops at the first failure, so errorString() still belongs to it.
        for (int i = 0; read && i < reader.sheetNames().size(); ++i)
            read = reader.readSheet(i, &data);
        EXPECT_FALSE(read);
        EXPECT_FALSE(reader.errorString().isEmpty());
    }
}

// The library sets aside memory for the cells a legacy workbook claims as it opens the file: a
// claim beyond the limit is refused before that, one within it reads as before.
TEST(WorkbookReaderTest, LegacyWorkbookClaimsAreCheckedBeforeOpening)
{
    QTemporaryDir dir;
    const QByteArray xls = readFixture("sample.xls");
    // Writes the bytes to one path that all calls share and opens it with the given reader. The
    // caller passes the reader in because it goes on to ask it for the error or a sheet.
    const auto open = [&](const QByteArray &bytes, WorkbookReader &reader) {
        const QString path = dir.filePath(QStringLiteral("claim.xls"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed by hand, because the file object lives until the lambda returns and the reader
        // needs the complete file before that.
        file.close();
        return reader.open(path);
    };

    WorkbookReader refused;
    // 65536 x 256 is 16777216 cells, about four times the limit.
    EXPECT_FALSE(open(withDimension(xls, 65536, 256), refused));
    // The second sheet claims its own 3 x 2.
    EXPECT_TRUE(refused.errorString().endsWith(QStringLiteral("its sheets claim 16777222 cells, more than the 4194304 that are read")))
        << refused.errorString().toStdString();

    WorkbookReader reader;
    // 1000 x 64 and the second sheet's 6 make 64006 cells, far below 4194304, though still much
    // more than the sheet holds.
    ASSERT_TRUE(open(withDimension(xls, 1000, 64), reader)) << reader.errorString().toStdString();
    SheetData data;
    ASSERT_TRUE(reader.readSheet(0, &data)) << reader.errorString().toStdString();
    // The result has the size of the cells really present, 4 x 5, and not the claimed 1000 x 64.
    EXPECT_EQ(data.rowCount(), 4);
    EXPECT_EQ(data.columnCount(), 5);
}

TEST(WorkbookReaderTest, ReportsMissingFilesAndSheets)
{
    WorkbookReader reader;
    EXPECT_FALSE(reader.open(QStringLiteral("/nonexistent/book.xlsx")));
    // The message names the path, so a user can see which file was meant.
    EXPECT_TRUE(reader.errorString().contains(QStringLiteral("/nonexistent/book.xlsx")));

    // The reader that has just failed is used again: a failed open must not keep it from opening
    // another file.
    ASSERT_TRUE(reader.open(fixture("sample.xlsx")));
    SheetData data;
    // The sample has two sheets, so index 2 is the first one past the end.
    EXPECT_FALSE(reader.readSheet(2, &data));
    EXPECT_FALSE(reader.readSheet(QStringLiteral("Nope"), &data));
    EXPECT_FALSE(reader.errorString().isEmpty());
}

} // namespace
