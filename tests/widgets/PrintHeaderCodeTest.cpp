// The header and footer text: exact texts the editor writes, round trips through the reader, the
// reader's font state carried between parts and readings, and the parse errors with what stays read.

#include "widgets/PrintHeaderCode.h"

#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetPrinter.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Italic, underline and strikeout keep the defaults of PrintHeaderFont; callers set them
// afterwards. The name is decoded as UTF-8 because some cases use Chinese font names.
PrintHeaderFont headerCodeFont(const char *name, double size, bool bold = false)
{
    PrintHeaderFont font;
    font.name = QString::fromUtf8(name);
    font.size = size;
    font.bold = bold;
    return font;
}

// The last field is the page-number flag; false makes the part plain text.
PrintHeaderPart headerCodeText(const PrintHeaderFont &font, const QString &text)
{
    return PrintHeaderPart{font, text, false};
}

// A page-number part carries no text of its own. The writer turns the flag into "/p".
PrintHeaderPart headerCodePage(const PrintHeaderFont &font)
{
    return PrintHeaderPart{font, QString(), true};
}

// Each case is written, compared with its exact text where one is given, and read back into lines
// that must equal the input after empty lines and parts are normalised.
TEST(PrintHeaderCodeTest, WritesExactTextsAndReadsThemBack)
{
    const PrintHeaderFont song12 = headerCodeFont("宋体", 12, true);
    const PrintHeaderFont song9 = headerCodeFont("宋体", 9);
    PrintHeaderFont strike = headerCodeFont("Arial", 11.5);
    strike.strikeOut = true;
    strike.italic = true;
    strike.underline = true;
    const QString longText(150, QLatin1Char('x'));

    // Part indexes 0, 1 and 2 are left, centre and right, and come out as "/l", "/c" and "/r".
    PrintHeaderLine example1, example2, slashLine, lineOne, lineThree, sizes, longLine, struck;
    example1.parts[1] = headerCodeText(song12, QStringLiteral("ABC"));
    example2.parts[2] = headerCodePage(song9);
    slashLine.parts[0] = headerCodeText(song9, QStringLiteral("2006/08/08"));
    lineOne.parts[0] = headerCodeText(song9, QStringLiteral("one"));
    lineThree.parts[2] = headerCodeText(song9, QStringLiteral("three"));
    sizes.parts[0] = headerCodeText(headerCodeFont("A", 9), QStringLiteral("a"));
    sizes.parts[1] = headerCodeText(headerCodeFont("B", 10.5), QStringLiteral("b"));
    sizes.parts[2] = headerCodeText(headerCodeFont("C", 11.5), QStringLiteral("c"));
    longLine.parts[1] = headerCodeText(song9, longText);
    struck.parts[0] = headerCodeText(strike, QStringLiteral("s"));

    const struct
    {
        const char *name;
        QList<PrintHeaderLine> lines;
        QString text; // empty: only the round trip is checked
    } cases[] = {
        {"worked example",
         {example1, example2},
         QStringLiteral("/fn\"宋体\"/fz\"12\"/fb1/fi0/fu0/fk0/cABC/n/fn\"宋体\"/fz\"9\"/fb0/fi0/fu0/fk0/r/p/n")},
        {"lines 1 and 3",
         {lineOne, PrintHeaderLine(), lineThree},
         QStringLiteral("/fn\"宋体\"/fz\"9\"/fb0/fi0/fu0/fk0/lone/n/n/fn\"宋体\"/fz\"9\"/fb0/fi0/fu0/fk0/rthree/n")},
        {"empty sheet", {PrintHeaderLine(), PrintHeaderLine()}, QString()},
        {"sizes 9, 10.5, 11.5",
         {sizes},
         QStringLiteral("/fn\"A\"/fz\"9\"/fb0/fi0/fu0/fk0/la/fn\"B\"/fz\"10.5\"/fb0/fi0/fu0/fk0/cb"
                        "/fn\"C\"/fz\"11.5\"/fb0/fi0/fu0/fk0/rc/n")},
        {"text with slashes", {slashLine}, {}},
        {"150 characters", {longLine}, {}},
        {"strikethrough", {struck}, QStringLiteral("/fn\"Arial\"/fz\"11.5\"/fb0/fi1/fu1/fk1/ls/n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString written = PrintHeaderCode::write(c.lines);
        // The empty sheet really is expected to give an empty text, so it is picked out by name;
        // for the other cases an empty text means that no exact text is compared.
        if (!c.text.isEmpty() || QString::fromLatin1(c.name) == QStringLiteral("empty sheet")) {
            EXPECT_EQ(written, c.text);
        }
        // A fresh state for each case, because the reader changes it and a font left by one case
        // would leak into the next.
        PrintHeaderFont state;
        const PrintHeaderCode::ReadResult read = PrintHeaderCode::read(written, state);
        EXPECT_TRUE(read.error.isEmpty());
        // Trailing empty lines leave no trace in the text and cannot come back, so they are cut
        // from the expectation; the two empty lines of "empty sheet" become an empty list.
        QList<PrintHeaderLine> expected = c.lines;
        while (!expected.isEmpty() && expected.last().isEmpty())
            expected.removeLast();
        // An empty part is read as empty, whatever font it had.
        for (PrintHeaderLine &line : expected)
            for (PrintHeaderPart &part : line.parts)
                if (part.isEmpty())
                    part = PrintHeaderPart();
        EXPECT_EQ(read.lines, expected);
    }
}

// The state is both input and output of read: it supplies the font a reading starts with and holds
// the font in force when the reading ends.
TEST(PrintHeaderCodeTest, TheFontStateCarriesIntoPartsAndReadings)
{
    PrintHeaderFont state;
    // The result is ignored here; only the state left behind matters, which is 14 point bold.
    PrintHeaderCode::read(QStringLiteral("/fn\"黑体\"/fz\"14\"/fb1/lA/n"), state);
    EXPECT_EQ(state, headerCodeFont("黑体", 14, true));

    // A part without font pieces takes the state the last reading left.
    const PrintHeaderCode::ReadResult read = PrintHeaderCode::read(QStringLiteral("/cB/fi1/rC"), state);
    // The text has no closing "/n", yet the unfinished line still counts.
    ASSERT_EQ(read.lines.size(), 1);
    // "/fi1" stands after B, so it affects only what follows: B stays upright and C becomes
    // italic, both still 14 point bold from the earlier reading.
    EXPECT_EQ(read.lines[0].parts[1], headerCodeText(headerCodeFont("黑体", 14, true), QStringLiteral("B")));
    PrintHeaderFont italic = headerCodeFont("黑体", 14, true);
    italic.italic = true;
    EXPECT_EQ(read.lines[0].parts[2], headerCodeText(italic, QStringLiteral("C")));
}

// Each text has one complete line followed by a font piece whose quote never closes. The error
// names the piece that failed, and the line before it remains in the result.
TEST(PrintHeaderCodeTest, AnUnclosedQuoteStopsTheReadingAndKeepsWhatWasRead)
{
    const struct
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"/lA/n/fn\"Arial", "Error parsing FONT NAME"},
        {"/lA/n/fz\"10", "Error parsing FONT SIZE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PrintHeaderFont state;
        const PrintHeaderCode::ReadResult read = PrintHeaderCode::read(QString::fromUtf8(c.text), state);
        EXPECT_EQ(read.error, QString::fromLatin1(c.error));
        // Guards the index below, since a reading that lost its lines would otherwise be read out
        // of range.
        ASSERT_FALSE(read.lines.isEmpty());
        EXPECT_EQ(read.lines[0].parts[0].text, QStringLiteral("A"));
    }
}

TEST(PrintHeaderCodeTest, ATextAtTheVeryEndIsReadWhole)
{
    // The printer prints a last character on its own, and text after a "/" that starts no code.
    const struct
    {
        // In "/ca/x" the "/x" is no code, so both characters stay in the text and the centre reads
        // "a/x". A lone "/" at the end is kept in the same way.
        const char *text;
        const char *centre;
    } cases[] = {{"/cZ", "Z"}, {"/ca/x", "a/x"}, {"/c1/2", "1/2"}, {"/c/", "/"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PrintHeaderFont state;
        const PrintHeaderCode::ReadResult read = PrintHeaderCode::read(QString::fromLatin1(c.text), state);
        ASSERT_EQ(read.lines.size(), 1);
        EXPECT_EQ(read.lines[0].parts[1].text, QString::fromLatin1(c.centre));
    }
}

// The third argument of read limits the number of lines. With a limit of 2, "a" and "b" are kept
// and "c" is dropped.
TEST(PrintHeaderCodeTest, LinesPastTheLastSheetRowAreDropped)
{
    PrintHeaderFont state;
    const PrintHeaderCode::ReadResult read =
        PrintHeaderCode::read(QStringLiteral("/la/n/lb/n/lc/n"), state, 2);
    ASSERT_EQ(read.lines.size(), 2);
    EXPECT_EQ(read.lines[1].parts[0].text, QStringLiteral("b"));
}

// Follows the text through the real printer: written by PrintHeaderCode, passed on in the sheet
// settings, printed to a PDF and extracted again page by page. It is skipped where the pdftotext
// tool cannot be found.
TEST(PrintHeaderCodeTest, AWrittenHeaderPrintsOnEveryPageWithItsPageNumber)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    spread::SheetModel sheet;
    // Two columns and ninety tall rows have to fill at least two pages, otherwise the page number
    // could not be seen to change; the check on the printed count enforces this.
    sheet.reset(2, 90);
    sheet.setRowHeight(-1, 40.0);
    for (int r = 1; r <= 90; ++r)
        sheet.setText(1, r, QStringLiteral("body%1").arg(r));

    const PrintHeaderFont font = headerCodeFont("Arial", 10);
    PrintHeaderLine top, bottom;
    top.parts[0] = headerCodeText(font, QStringLiteral("HEADLEFT"));
    top.parts[2] = headerCodePage(font);
    bottom.parts[1] = headerCodeText(font, QStringLiteral("2006/08/08"));
    spread::SheetPrintSettings settings;
    settings.header = PrintHeaderCode::write({top});
    settings.footer = PrintHeaderCode::write({bottom});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("header.pdf"));
    // Counts the printed pages and is declared outside the block because it is used after the
    // writer is gone. The block ends the writer's life so that the PDF is finished before
    // pdftotext opens it.
    int printed = 0;
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_TRUE(spread::SheetPrinter(&sheet, settings).print(&pdf, &printed));
    }
    ASSERT_GE(printed, 2);
    QProcess text;
    // The final "-" sends the extracted text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    text.waitForFinished(-1);
    // pdftotext ends each page with a form feed, so the split can leave one extra piece after the
    // last page; hence at least, not exactly, the printed count.
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), printed);
    for (int page = 1; page <= printed; ++page) {
        SCOPED_TRACE(page);
        const QStringList lines = pages.at(page - 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.contains(QStringLiteral("HEADLEFT")));
        // The list is searched for a whole line, so the number must stand alone: "body1" does not
        // pass for page 1.
        EXPECT_TRUE(lines.contains(QString::number(page)));
        EXPECT_TRUE(lines.contains(QStringLiteral("2006/08/08")));
    }
}

} // namespace
