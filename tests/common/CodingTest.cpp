/*
 * Pins the exact output of the text codecs: GBK with replacement, font descriptions, pinyin
 * initials, the scrambler, the short MD5 form and Base64. The tests share no state, and most run a
 * table of inputs against fixed results, so a changed byte shows up even where encoding and
 * decoding still agree with each other. Where a helper should raise an error, trappedErrorOf
 * catches it and the test compares its number.
 */
#include "common/Base64_Cls.h"
#include "common/Gbk.h"
#include "common/MD5_Cls.h"
#include "common/MDXor_Cls.h"
#include "common/Str2pingyin_cls.h"
#include "common/UIFont_Cls.h"

#include "support/QtPrinters.h"
#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

TEST(GbkText, WritingWithReplacementPutsOneQuestionMarkForEachCharacterGbkLacks)
{
    // Characters of two, three and four UTF-8 bytes that GBK lacks, beside ones it holds.
    const struct
    {
        // The text is UTF-8 and is converted to a QString first. An emoji is then two UTF-16 units
        // but must still give a single question mark, so "😀x😀" becomes "?x?". In the second row €
        // takes the one byte 80, while é takes two, a8a6.
        const char *text;
        QByteArray gbk;
    } cases[] = {
        {"", QByteArray()},
        {"a中\r\n€é", QByteArray::fromHex("61d6d00d0a80a8a6")},
        {"aöb", QByteArray("a?b")},
        {"กข中", QByteArray::fromHex("3f3fd6d0")},
        {"😀x😀", QByteArray("?x?")},
        {"中ö😀ก", QByteArray::fromHex("d6d03f3f3f")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unicodeToGbkReplacing(QString::fromUtf8(c.text)), c.gbk) << c.text;
}

TEST(UIFont, TextRoundTripAndTolerantReading)
{
    UIFont_Cls fresh;
    EXPECT_EQ(fresh.TOStr(), "Name=,Size =0,Bold=False,Italic=False,Underline=False,Strikethrough=False,Color=0");

    UIFont_Cls font;
    font.setFName(QStringLiteral("宋体"));
    font.setfSize(12);
    font.setfBold(true);
    font.setFStrikethrough(true);
    // A negative colour has to survive the trip through text with its sign.
    font.setForeColor(-2147483640);
    UIFont_Cls copy;
    copy.InitByStr(font.TOStr());
    EXPECT_EQ(copy.TOStr(), font.TOStr());
    EXPECT_EQ(copy.ForeColor(), -2147483640);
    EXPECT_TRUE(copy.fBold());
    EXPECT_FALSE(copy.FItalic());

    // Starts as a copy of a filled font, which shows that reading only overwrites: a missing key
    // (Bold, Color) or an unreadable value (Size) leaves the old setting. Keys match in any case
    // and with blanks around them.
    UIFont_Cls partial = font;
    partial.InitByStr(QStringLiteral(" name = Arial , SIZE= abc,junk,italic=1,Underline=true,Name=Other"));
    EXPECT_EQ(partial.FName(), "Arial"); // the first of a repeated key counts
    EXPECT_EQ(partial.fSize(), 12);      // "abc" does not convert
    EXPECT_TRUE(partial.FItalic());
    EXPECT_TRUE(partial.FUnderline());
    EXPECT_TRUE(partial.fBold());
    EXPECT_EQ(partial.ForeColor(), -2147483640);

    UIFont_Cls blank = font;
    blank.InitByStr(QStringLiteral("   "));
    EXPECT_EQ(blank.TOStr(), font.TOStr());
}

TEST(Pinyin, InitialsByGbkRanges)
{
    const Str2pingyin_cls pinyin;
    const struct
    {
        // The long row has a character for each initial from A to Z; I, U and V are absent because
        // no pinyin syllable begins with them. A character outside the ranges, such as the
        // full-width comma, gives a small n, and ASCII passes through unchanged.
        QString text, initials;
    } cases[] = {
        {"中文", "ZW"},
        {"张三", "ZS"},
        {"李", "L"},
        {"abc1", "abc1"},
        {"啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝座", "ABCDEFGHJKLMNOPQRSTWXYZZ"},
        {"，亍", "nn"},
        {"Q3季度", "Q3JD"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(pinyin.GetTextFirstLetter(c.text), c.initials);
    }
}

TEST(Scrambler, RoundTripChangesEveryUnit)
{
    const MDXor_Cls scrambler;
    // The second text holds a NUL, a lone surrogate and a surrogate pair, so the scrambler must
    // work on single UTF-16 units and not on whole characters.
    const QString texts[] = {QStringLiteral("主菜单 Menu"), QString(QChar(0)) + QChar(0xD800) + QStringLiteral("\r\n𝄞"),
                             QString()};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString scrambled = scrambler.Encrypt(text);
        ASSERT_EQ(scrambled.size(), text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            EXPECT_NE(scrambled.at(i), text.at(i));
        // Encrypt is its own inverse, so there is no separate method to decode.
        EXPECT_EQ(scrambler.Encrypt(scrambled), text);
    }
    EXPECT_EQ(trappedErrorOf([&] { scrambler.Encrypt(QString(32768, QLatin1Char('x'))); }).Number, 6);
}

TEST(MD5, ShortFormOfTheDigest)
{
    const MD5_Cls md5;
    const struct
    {
        // The digest is the middle 16 of the 32 hex digits. Padding adds at least 9 bytes: 55 + 9
        // fills one block of 64 exactly, while 56 spills into a second.
        QString text, digest;
    } cases[] = {
        {"abc", "3cd24fb0d6963f7d"},
        {"", "8f00b204e9800998"},
        {QString(55, QLatin1Char('a')), "dff9a12235855295"}, // one block
        {QString(56, QLatin1Char('a')), "03f828b04c6c1970"}, // two blocks
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(md5.MD5(c.text), c.digest);
    }
    EXPECT_EQ(trappedErrorOf([&] { md5.MD5(QString(32760, QLatin1Char('a'))); }).Number, 6);
}

TEST(Base64, TextsWithTheirPaddingQuirks)
{
    const Base64_Cls base64;
    const struct
    {
        // Text is encoded from its GBK bytes: 中文 is d6d0cec4, which gives "1tDOxA==".
        QString text, encoded;
    } cases[] = {{"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"", ""}, {"中文", "1tDOxA=="}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(base64.EncodeText(c.text), c.encoded);
        EXPECT_EQ(base64.DecodeText(c.encoded), c.text);
    }
    EXPECT_EQ(base64.DecodeText(QStringLiteral("YQ==YWI=")), "aab"); // decoding goes on after padding
    // A line break or blank in the input makes the whole result empty, whereas missing padding is
    // read as zero bytes: "YWJjYQ" gives "abca" and two NULs.
    EXPECT_EQ(base64.DecodeText(QStringLiteral("YWJj\r\nYQ==")), "");
    EXPECT_EQ(base64.DecodeText(QStringLiteral("YW Jj")), "");
    EXPECT_EQ(base64.DecodeText(QStringLiteral("YWJjYQ")), QStringLiteral("abca") + QChar(0) + QChar(0));
}

TEST(Base64, BytesInLinesOf76)
{
    const Base64_Cls base64;
    QByteArray bytes57(57, 'x');
    const QByteArray lines57 = base64.EncodeBytes(bytes57);
    // 57 bytes make 76 characters, and the line end adds 2.
    EXPECT_EQ(lines57.size(), 78);
    EXPECT_EQ(lines57, QByteArray(bytes57).toBase64() + "\r\n");

    QByteArray bytes58(58, 'x');
    const QByteArray lines58 = base64.EncodeBytes(bytes58);
    // EncodeBytes grows the caller's array to a multiple of three, here from 58 to 60. The text
    // still ends in "eA==", the form of one remaining byte.
    EXPECT_EQ(bytes58.size(), 60);
    EXPECT_EQ(lines58, QByteArray(57, 'x').toBase64() + "\r\n" + "eA==\r\n");

    QByteArray empty;
    EXPECT_EQ(trappedErrorOf([&] { base64.EncodeBytes(empty); }).Number, 9);
}

} // namespace
