/*
 * Checks an AES cipher class and the hex text that carries its output, working up from single
 * blocks to byte arrays, strings and files. The key is state of the cipher object: it has to be
 * set before the block, array and file calls, while EncodeStr and DecodeStr are given a pass
 * phrase each time. An appendsize of 0 fills the last block with zero bytes and loses the original
 * length; the other form stores a length byte and restores it. Failures surface as a thrown
 * TrappedError, a nonzero result or a message box, whose prompts shown() collects.
 */
#include "base/MEncACS_cls.h"
#include "common/CipherHexText.h"
#include "common/Gbk.h"
#include "core/TrappedError.h"
#include "platform/msgbox/MessageBoxService.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using PublicFunction_Bas::BytesToHexText;
using PublicFunction_Bas::HexTextToBytes;

// fromHex skips characters that are not hex digits, so a mistyped literal gives a shorter array,
// not an error.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// Bytes 0, 1, 2, ... n-1.
QByteArray counting(int n, int start = 0)
{
    QByteArray bytes(n, '\0');
    // The cast keeps the low byte, so values wrap after 255: with start 0xF0, entry 16 is 0x00,
    // which the hex layout cases count on.
    for (int i = 0; i < n; ++i)
        bytes[i] = char(start + i);
    return bytes;
}

class CipherTest : public ::testing::Test
{
protected:
    // The recorded prompts are shared by all tests, and several cases compare the whole list, so
    // it must start empty.
    void SetUp() override { MessageBoxService::clear(); }
    void TearDown() override { MessageBoxService::clear(); }

    // The prompts of the message boxes shown so far.
    static QStringList shown()
    {
        QStringList prompts;
        for (const MessageBoxService::Request &r : MessageBoxService::requests())
            prompts << r.prompt;
        return prompts;
    }

    // GoogleTest builds a new fixture for each test, so this object and the key set on it are not
    // passed on to the next one.
    MEncACS_cls cipher;
};

TEST_F(CipherTest, StandardExampleVectorsHoldForEveryKeySize)
{
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    const struct
    {
        int bits;
        const char *cipherText;
    } cases[] = {
        {128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        ASSERT_EQ(cipher.SetCipherKey(counting(32), c.bits), 0); // only the first bits/8 bytes count
        // At an offset inside larger arrays.
        QByteArray source = QByteArray(3, 'x') + plain + QByteArray(2, 'y');
        // Sixteen bytes from offset 5 end exactly at the 21st, so the block fills the target to
        // its last byte while the first five must stay untouched.
        QByteArray target(21, 'z');
        // Plain text is the first argument and cipher text the second in both directions, with the
        // offsets in that same order. When deciphering, the first argument is therefore the
        // output; the array and file calls follow the same rule.
        cipher.BlockEncrypt(source, target, 3, 5);
        EXPECT_EQ(target.mid(5, 16), hex(c.cipherText));
        EXPECT_EQ(target.left(5), QByteArray(5, 'z'));

        QByteArray back(16, '\0');
        cipher.BlockDecrypt(back, target, 0, 5);
        EXPECT_EQ(back, plain);

        // In place: the block is read whole before it is written.
        QByteArray inPlace = plain;
        // Source and target are the same array here, so a version that wrote output bytes while
        // still reading input would spoil its own block.
        cipher.BlockEncrypt(inPlace, inPlace, 0, 0);
        EXPECT_EQ(inPlace, hex(c.cipherText));
        cipher.BlockDecrypt(inPlace, inPlace, 0, 0);
        EXPECT_EQ(inPlace, plain);
    }
}

TEST_F(CipherTest, IllegalKeySizeIsErrorOneAndKeepsThePreviousKey)
{
    cipher.SetCipherKey(counting(16), 128);
    for (const int bits : {64, 0, 129, 512}) {
        SCOPED_TRACE(bits);
        try {
            // 64 bytes would be enough even for 512 bits, so only the bit count can be the reason
            // for the refusal.
            cipher.SetCipherKey(counting(64, 7), bits);
            ADD_FAILURE() << "no error";
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.Number, 1);
            EXPECT_EQ(e.Description, QLatin1String("cRijndael.SetCipherKey - Illegal KeyBits Value"));
        }
        EXPECT_THROW(cipher.SetCipherKeyString(QStringLiteral("pass"), bits), TrappedError);
    }
    // The known answer for the 16 counting bytes at 128 bits. It comes out only if the refused
    // calls, one with other key bytes and one with a phrase per size, left the earlier key in
    // place.
    QByteArray block = hex("00112233445566778899aabbccddeeff");
    cipher.BlockEncrypt(block, block, 0, 0);
    EXPECT_EQ(block, hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST_F(CipherTest, PassPhraseKeyIsTheGbkBytesCutOrPaddedTo32)
{
    // Length is counted in GBK bytes, not characters: nine ASCII characters leave 23 bytes to pad,
    // the two Chinese ones take four bytes and leave 28, and the 36-character phrase loses its
    // last four.
    const struct
    {
        const char *phrase;
        QByteArray key;
    } cases[] = {
        {"4PWT8BHD2", QByteArray("4PWT8BHD2") + QByteArray(23, '\0')},
        {"中文", hex("d6d0cec4") + QByteArray(28, '\0')},
        {"0123456789abcdefghijklmnopqrstuvwxyz", QByteArray("0123456789abcdefghijklmnopqrstuv")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phrase);
        EXPECT_EQ(MEncACS_cls::PassPhraseKey(QString::fromUtf8(c.phrase)), c.key);
    }

    // The 9-character phrase is the key padded with 7 zero bytes; text enciphering uses 16 of them.
    cipher.SetCipherKey(QByteArray("4PWT8BHD2") + QByteArray(7, '\0'), 128);
    QByteArray expected;
    cipher.ArrayEncrypt(QByteArray("hello"), expected, 0);
    // Ties EncodeStr to its parts: a 128-bit key from the phrase, zero padding (appendsize 0) and
    // hex text in groups of 16 bytes. The five letters fill one block.
    EXPECT_EQ(cipher.EncodeStr(QStringLiteral("hello"), QStringLiteral("4PWT8BHD2")),
              BytesToHexText(expected, 16, 16));

    // Phrases that agree in their first 16 bytes encipher alike.
    EXPECT_EQ(cipher.EncodeStr(QStringLiteral("text"), QStringLiteral("0123456789abcdefXYZ")),
              cipher.EncodeStr(QStringLiteral("text"), QStringLiteral("0123456789abcdef")));
    // These two differ in the sixteenth byte, the last one that still counts.
    EXPECT_NE(cipher.EncodeStr(QStringLiteral("text"), QStringLiteral("0123456789abcdeX")),
              cipher.EncodeStr(QStringLiteral("text"), QStringLiteral("0123456789abcdef")));
}

TEST_F(CipherTest, HexTextLayoutAndTolerantReader)
{
    const QByteArray bytes = counting(40, 0xF0);
    // n is the number of bytes to write and k the number per group. Two blanks stand between
    // groups and none after the last, so 4 bytes in twos end without blanks, and 3 bytes leave a
    // short final group.
    const struct
    {
        int n;
        int k;
        QString text;
    } layouts[] = {
        {1, 16, QStringLiteral("F0")},
        {3, 2, QStringLiteral("F0F1  F2")},
        {4, 2, QStringLiteral("F0F1  F2F3")},
        {17, 16, QStringLiteral("F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF  00")},
    };
    for (const auto &c : layouts) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(BytesToHexText(bytes, c.n, c.k), c.text);
    }
    // The array holds 40 bytes, so asking for 41 is an error instead of a shortened text.
    EXPECT_THROW(BytesToHexText(bytes, 41, 16), TrappedError);

    // The reader drops everything but hex digits and pairs what is left in order: g1h2ij34k leaves
    // 1234 and gives the bytes 12 and 34, while a lone A gives nothing.
    const struct
    {
        const char *text;
        QByteArray bytes;
    } reads[] = {
        {"", QByteArray()},
        {"xyz", QByteArray()},
        {"A", QByteArray()},
        {"0aFf", hex("0aff")},
        {"0\r\na  B,c\n1", hex("0abc")}, // pairs split by anything
        {"12 3", hex("12")},             // a final unpaired digit is dropped
        {"g1h2ij34k", hex("1234")},
    };
    for (const auto &c : reads) {
        SCOPED_TRACE(c.text);
        // Old content must be gone even when no byte is read, so the output is replaced, not
        // appended to.
        QByteArray out = "stale";
        EXPECT_EQ(HexTextToBytes(QString::fromLatin1(c.text), out), c.bytes.size());
        EXPECT_EQ(out, c.bytes);
    }
}

TEST_F(CipherTest, EncodeStrLayoutAndDecodeStrRoundTrip)
{
    const QString pass = QStringLiteral("4PWT8BHD2");
    static const QRegularExpression group(QStringLiteral("^[0-9A-F]{32}$"));
    const struct
    {
        QString text;
        int groups; // 32-digit groups joined by two blanks
        // Zero characters left at the end of the deciphered text, since its length is not stored.
        // The 19-byte text fills two blocks, 32 bytes, and comes back with 13 of them; whoever
        // needs the exact text has to remove them.
        int padding;
    } cases[] = {
        {QStringLiteral("a"), 1, 15},
        {QStringLiteral("中文台帐名称"), 1, 4},                // 12 GBK bytes
        {QStringLiteral("0123456789abcdef"), 1, 0},           // exactly 16 bytes: no padding
        {QStringLiteral("DBType=1^;DBPath=甲"), 2, 13},       // 19 bytes
        {QString(40, QLatin1Char('x')), 3, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString encoded = cipher.EncodeStr(c.text, pass);
        const QStringList parts = encoded.split(QStringLiteral("  "));
        ASSERT_EQ(parts.size(), c.groups) << encoded.toStdString();
        for (const QString &part : parts)
            EXPECT_TRUE(group.match(part).hasMatch()) << part.toStdString();
        // 32 digits per group plus two blanks between groups: three groups make 96 + 4 = 100
        // characters.
        EXPECT_EQ(encoded.size(), 32 * c.groups + 2 * (c.groups - 1));

        EXPECT_EQ(cipher.DecodeStr(encoded, pass), c.text + QString(c.padding, QChar(u'\0')));
        // Lower case digits, line breaks and blanks anywhere, a trailing stray digit.
        QString loose = encoded.toLower();
        // Position 1 lies between the two digits of the first byte, so the reader has to join a
        // pair across a line break.
        loose.insert(1, QStringLiteral("\r\n "));
        loose += QStringLiteral("\n7");
        EXPECT_EQ(cipher.DecodeStr(loose, pass), c.text + QString(c.padding, QChar(u'\0')));
    }
    EXPECT_TRUE(cipher.EncodeStr(QString(), pass).isEmpty());
    EXPECT_TRUE(cipher.DecodeStr(QString(), pass).isEmpty());
    // Without a single hex digit the text reads as zero bytes. That counts as whole blocks, so the
    // result is empty and no message appears.
    EXPECT_TRUE(cipher.DecodeStr(QStringLiteral("xyz;:?"), pass).isEmpty());
    EXPECT_TRUE(shown().isEmpty());

    // A wrong phrase is not noticed: the text comes back unreadable.
    const QString encoded = cipher.EncodeStr(QStringLiteral("DBType=1"), pass);
    // Only the first eight characters are compared: the padding zeros would make the full strings
    // differ even with the right phrase.
    EXPECT_NE(cipher.DecodeStr(encoded, QStringLiteral("other")).left(8), QLatin1String("DBType=1"));
}

TEST_F(CipherTest, DecodeStrOfIncompleteBlocksShowsTheMessageAndGivesNothing)
{
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // Fifteen bytes are one short of a block, which is noticed whatever the phrase is.
    EXPECT_TRUE(cipher.DecodeStr(BytesToHexText(counting(15), 15, 16), QStringLiteral("p")).isEmpty());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("ciphertext size not a multiple of block size")});
}

TEST_F(CipherTest, ArrayPaddingFormsRoundTrip)
{
    cipher.SetCipherKeyString(QStringLiteral("array key"), 256);
    // With appendsize 0 a full block gets nothing added, so 16 stays 16 and 17 grows to 32. The
    // other form needs room for its length byte, so 0 bytes become 16 and 16 become 32, but the
    // exact length comes back. The 7 in the last case selects that same form as the 1 does.
    const struct
    {
        int length;
        int appendsize;
        int cipherLength;
        int plainBack; // zero padding keeps the padding
    } cases[] = {
        {1, 0, 16, 16},  {15, 0, 16, 16}, {16, 0, 16, 16}, {17, 0, 32, 32}, {0, 0, 0, 0},
        {0, 1, 16, 0},   {1, 1, 16, 1},   {15, 1, 16, 15}, {16, 1, 32, 16}, {33, 7, 48, 33},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " appendsize " << c.appendsize);
        const QByteArray plain = counting(c.length, 1);
        QByteArray enciphered;
        ASSERT_EQ(cipher.ArrayEncrypt(plain, enciphered, c.appendsize), 0);
        EXPECT_EQ(enciphered.size(), c.cipherLength);
        QByteArray back = "stale";
        EXPECT_EQ(cipher.ArrayDecrypt(back, enciphered, c.appendsize), 0);
        // The difference is the number of zero bytes kept: 16 - 1 = 15 for the first case, and
        // none in the length byte form.
        EXPECT_EQ(back, plain + QByteArray(c.plainBack - c.length, '\0'));
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CipherTest, ArrayDecryptFailures)
{
    cipher.SetCipherKeyString(QStringLiteral("array key"), 128);
    // A 16-byte block whose last deciphered byte is 16 or more.
    QByteArray badLength;
    // Enciphered with appendsize 0, as 16 bytes then pass without any addition and the chosen last
    // byte survives. Deciphering with appendsize 1 reads that byte as the length.
    cipher.ArrayEncrypt(QByteArray(15, 'a') + char(16), badLength, 0);

    // The two results differ in what happens to the output: -1 leaves the array as it was, while 1
    // is a warning after which it holds the deciphered block uncut, bad length byte included.
    const struct
    {
        const char *what;
        QByteArray cipherBytes;
        int appendsize;
        int result;
        QByteArray plainAfter;
        const char *message;
    } cases[] = {
        {"not whole blocks", QByteArray(17, 'c'), 0, -1, QByteArray("kept"),
         "ciphertext size not a multiple of block size"},
        {"bad length byte", badLength, 1, 1, QByteArray(15, 'a') + char(16), "warning - incorrect length field"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        QByteArray plain = "kept";
        EXPECT_EQ(cipher.ArrayDecrypt(plain, c.cipherBytes, c.appendsize), c.result);
        EXPECT_EQ(plain, c.plainAfter);
        EXPECT_EQ(shown(), QStringList{QString::fromLatin1(c.message)});
    }
}

TEST_F(CipherTest, FilesRoundTripInTheLengthByteForm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainPath = dir.filePath(QStringLiteral("plain.bin"));
    const QString cipherPath = dir.filePath(QStringLiteral("cipher.bin"));
    const QString backPath = dir.filePath(QStringLiteral("back.bin"));
    cipher.SetCipherKeyString(QStringLiteral("file key"), 192);

    // The sizes cover an empty file, a partial block, exact multiples (16 and 4000000 = 250000 *
    // 16), which gain a whole extra block, and 4000017, one byte past a multiple.
    for (const int size : {0, 5, 16, 4000000, 4000017}) {
        SCOPED_TRACE(size);
        QByteArray content(size, '\0');
        // i * 7 alone would repeat every 256 bytes; adding i / 256 makes stretches of a large file
        // differ, so a chunk that is lost or swapped shows up.
        for (int i = 0; i < size; ++i)
            content[i] = char(i * 7 + i / 256);
        QFile plain(plainPath);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly | QIODevice::Truncate));
        plain.write(content);
        // Closing writes out what is still buffered, so FileEncrypt finds the complete file.
        plain.close();

        EXPECT_EQ(cipher.FileEncrypt(plainPath, cipherPath), 0);
        // At least one byte is added: 0 and 5 bytes give 16, 16 gives 32, and 4000017 gives
        // 4000032.
        EXPECT_EQ(QFile(cipherPath).size(), (size / 16 + 1) * 16);
        // A longer stale output file is replaced, not overwritten in part.
        QFile stale(backPath);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write(QByteArray(size + 100, 'S'));
        stale.close();
        EXPECT_EQ(cipher.FileDecrypt(backPath, cipherPath), 0);
        QFile back(backPath);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE so that a mismatch does not print millions of bytes.
        EXPECT_TRUE(back.readAll() == content);
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CipherTest, FileDecryptReportsBadSizesAndBadLengthBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the full path for use in the table below. The local QFile closes when the lambda
    // ends, so the bytes are on disk before anything reads them.
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    cipher.SetCipherKeyString(QStringLiteral("file key"), 128);
    QByteArray badLength;
    cipher.ArrayEncrypt(QByteArray(15, 'a') + char(200), badLength, 0);

    // An empty file is refused although an empty array is accepted, because the length byte form
    // produces at least one block even for empty content.
    const struct
    {
        const char *what;
        QString cipherPath;
        bool written;
        QByteArray content;
        const char *message;
    } cases[] = {
        {"empty file", write("empty.bin", QByteArray()), false, QByteArray(),
         "File Size Error - ciphertext file not a multiple of block size"},
        {"not whole blocks", write("odd.bin", QByteArray(20, 'x')), false, QByteArray(),
         "File Size Error - ciphertext file not a multiple of block size"},
        {"bad length byte", write("bad.bin", badLength), true, QByteArray(15, 'a') + char(200),
         "warning - incorrect length field in decrypted file.\r\nWrong key or keysize?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        const QString out = dir.filePath(QStringLiteral("out.bin"));
        // Removes the output of an earlier case, so that the existence check below speaks for this
        // one alone.
        QFile::remove(out);
        // The result is 1 whether or not an output file was written, unlike ArrayDecrypt with its
        // -1 and 1, so it does not tell a caller if there is a file to clear away.
        EXPECT_EQ(cipher.FileDecrypt(out, c.cipherPath), 1);
        EXPECT_EQ(shown(), QStringList{QString::fromLatin1(c.message)});
        ASSERT_EQ(QFile::exists(out), c.written);
        if (c.written) {
            QFile file(out);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.content);
        }
    }
    // A source that cannot be opened raises an error instead of giving a result code.
    EXPECT_THROW(cipher.FileEncrypt(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("x"))),
                 TrappedError);
}

} // namespace
