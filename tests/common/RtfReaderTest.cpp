// The rich-text reader on small documents: runs with their looks, paragraph alignment, code-page
// and Unicode escapes, skipped destinations, plain text and unbalanced input.

#include "common/Gbk.h"
#include "common/RtfReader.h"
#include "core/TrappedError.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Each paragraph as "<alignment>:" and its runs, each "[looks]text"; looks are b, i, u, the size in
// half points when not 24, the colour as #rrggbb and the font name.
QString describeRtf(const RtfDocument &doc)
{
    QStringList paragraphs;
    for (const RtfParagraph &paragraph : doc.paragraphs) {
        // The alignment appears as its enum value; in the table 0 is the default, 1 follows \qc
        // and 2 follows \qr.
        QString line = QString::number(int(paragraph.alignment)) + QLatin1Char(':');
        for (const RtfRun &run : paragraph.runs) {
            QStringList looks;
            if (run.bold)
                looks << QStringLiteral("b");
            if (run.italic)
                looks << QStringLiteral("i");
            if (run.underline)
                looks << QStringLiteral("u");
            // 24 half points, or 12 points, is the default size and is left out, so an unformatted
            // run reads "[]text".
            if (run.halfPoints != 24)
                looks << QString::number(run.halfPoints);
            // A negative colour means that none is set. Others are padded to six hex digits, so
            // 0x0080ff prints as #0080ff and not #80ff.
            if (run.color >= 0)
                looks << QStringLiteral("#%1").arg(run.color, 6, 16, QLatin1Char('0'));
            if (!run.font.isEmpty())
                looks << run.font;
            // The brackets are written even without looks, which keeps the borders between runs
            // visible: a run split needlessly would fail the comparison.
            line += QLatin1Char('[') + looks.join(QLatin1Char(' ')) + QLatin1Char(']') + run.text;
        }
        paragraphs << line;
    }
    return paragraphs.join(QStringLiteral(" / "));
}

// One row of the table: the name appears in the trace of a failure, while input and expected are
// UTF-8 and are converted before use.
struct RtfCase
{
    const char *name;
    const char *input;
    const char *expected;
};

const RtfCase kRtfCases[] = {
    {"runs of bold, italic and underline with their off forms",
     R"({\rtf1\ansi a\b b\i c\b0 d\ul e\ulnone f\i0\ul0 g})", "0:[]a[b]b[b i]c[i]d[i u]e[i]f[]g"},
    {"groups keep their looks to themselves", R"({\rtf1 a{\b b{\i c}d}e})", "0:[]a[b]b[b i]c[b]d[]e"},
    {"sizes in half points, and \\plain back to the default", R"({\rtf1\fs32 big\fs18 small\plain norm})",
     "0:[32]big[18]small[]norm"},
    {"colours of the colour table, 0 the default",
     R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue255;}\cf1 red\cf2 blue\cf0 auto})",
     "0:[#ff0000]red[#0080ff]blue[]auto"},
    {"fonts of the font table", R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}\f1 x\f0 y})",
     "0:[宋体]x[Arial]y"},
    {"paragraphs, their alignment, lines and tabs",
     R"({\rtf1\qc one\par\pard two\line three\tab four\par\qr five})",
     "1:[]one / 0:[]two\u2028three\tfour / 2:[]five"},
    {"code-page escapes in GBK when the page is 936 or absent", R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4!})",
     "0:[]中文!"},
    {"code-page escapes without a code page", R"({\rtf1 \'ba\'c3})", "0:[]好"},
    {"Unicode escapes skip their stand-ins", R"({\rtf1\uc1\u20013?\u25991?\uc2\u-24577\'3f\'3f!})", "0:[]中文\u9fff!"},
    {"skipped destinations and pictures",
     R"({\rtf1{\*\generator Writer;}{\info{\title T}}{\stylesheet{\s0 Normal;}}a{\pict\pngblip 89504e47}b{\*\unknown{x}y}c})",
     "0:[]abc"},
    {"escaped braces and backslashes", R"({\rtf1 \{a\}\\b})", "0:[]{a}\\b"},
    {"plain text is not read as rich text", "a\\b{c\r\nd", "0:[]a\\b{c / 0:[]d"},
};

TEST(RtfReader, ReadsTheTableOfSmallDocuments)
{
    for (const RtfCase &c : kRtfCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeRtf(RtfReader::read(QString::fromUtf8(c.input))), QString::fromUtf8(c.expected));
    }
}

TEST(RtfReader, FileBytesAreInTheDocumentsCodePage)
{
    // Raw bytes beyond 7 bits are the code page's, as are the escapes; plain text files are GBK.
    const QByteArray rtf = QByteArray("{\\rtf1\\ansi\\ansicpg936 ") + unicodeToGbk(QStringLiteral("中")) + "\\'ce\\'c4}";
    // The first character comes as raw bytes and the second as escapes, and both must decode with
    // the page named in the header. The last check names page 1252, where e9 is é, so GBK cannot
    // be fixed for all documents.
    EXPECT_EQ(RtfReader::read(rtf).text(), "中文");
    EXPECT_EQ(RtfReader::read(unicodeToGbk(QStringLiteral("纯文本"))).text(), "纯文本");
    EXPECT_TRUE(RtfReader::read(unicodeToGbk(QStringLiteral("纯文本"))).plain);
    EXPECT_EQ(RtfReader::read(QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}")).text(), "café");
}

TEST(RtfReader, UnbalancedBracesRaise)
{
    // The first and third inputs end inside an open group; the second and fourth close one group
    // too many, the fourth with text after the document's end.
    for (const char *input : {"{\\rtf1 a", "{\\rtf1 a}}", "{\\rtf1 {\\b a}", "{\\rtf1 }b}"}) {
        SCOPED_TRACE(input);
        try {
            RtfReader::read(QString::fromLatin1(input));
            // Reached only when read() returns normally, as an error would jump to the catch
            // below. Without it, input accepted by mistake would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.Number, 321);
        }
    }
}

} // namespace
