/*
 * Enciphers and deciphers blocks, byte arrays, files and short texts with AES through OpenSSL's
 * EVP interface. Setting a key builds two contexts, one per direction, which the object owns and
 * the other methods share through cryptBlocks. Block, array and file calls therefore need a key
 * set first. The text methods set a 128-bit key from their own pass phrase and leave it in place,
 * so a later array or file call on the same object uses that key.
 */
#include "base/MEncACS_cls.h"

#include "base/Messages.h"
#include "common/CipherHexText.h"
#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"

#include <QFile>

#include <openssl/evp.h>

namespace {

constexpr qsizetype kBlock = 16;
// Files are streamed in pieces of this size (a multiple of the block, so the length byte always
// lies in the last piece).
constexpr qsizetype kFilePiece = 4000000;

// Null for any other key size; SetCipherKey turns that into error 1 before it touches the current
// key.
const EVP_CIPHER *cipherFor(qint32 keyBits)
{
    switch (keyBits) {
    case 128:
        return EVP_aes_128_ecb();
    case 192:
        return EVP_aes_192_ecb();
    case 256:
        return EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

// The caller owns the returned context. Library padding is off because the methods here pad by
// themselves; with it on, deciphering would hold back the last block and the count checked in
// cryptBlocks would fall short.
EVP_CIPHER_CTX *newContext(const EVP_CIPHER *cipher, const unsigned char *key, bool encrypt)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (ctx && EVP_CipherInit_ex(ctx, cipher, nullptr, key, nullptr, encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1)
        return ctx;
    EVP_CIPHER_CTX_free(ctx);
    throw TrappedError::runtime(5, QStringLiteral("The cipher could not be prepared"));
}

// Cipher bytes back to text: the ANSI code page, byte for byte. Bytes that make no GBK character
// (a wrong pass phrase) become "?" instead of failing, so that a wrong key gives unreadable text.
QString ansiBytesToText(const QByteArray &bytes)
{
    return gbkToUnicodeReplacing(bytes);
}

void showCipherMessage(const QString &text)
{
    PublicFunction_Bas::ShowMsg(text, 0, QString());
}

void openFile(QFile &file, QIODevice::OpenMode mode)
{
    if (!file.open(mode))
        throw TrappedError::runtime(mode & QIODevice::WriteOnly ? 75 : 53,
                                    (mode & QIODevice::WriteOnly ? QStringLiteral("Path/File access error: ")
                                                                 : QStringLiteral("File not found: "))
                                        + file.fileName());
}

// A short read is an error, not a smaller result, because the callers work out their sizes from
// the file length beforehand.
QByteArray readExactly(QFile &file, qsizetype size)
{
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        throw TrappedError::runtime(62, QStringLiteral("Input past end of file: ") + file.fileName());
    return bytes;
}

void writeAll(QFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        throw TrappedError::runtime(61, QStringLiteral("Disk full: ") + file.fileName());
}

} // namespace

MEncACS_cls::MEncACS_cls() = default;

MEncACS_cls::~MEncACS_cls()
{
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
}

// Counts bytes, not characters: "abc" gives 3 bytes and 29 zeros, and the cut at 32 may fall
// inside a two-byte character. SetCipherKey then takes only the first KeyBits / 8 of them, 16 for
// a 128-bit key.
QByteArray MEncACS_cls::PassPhraseKey(const QString &passPhrase)
{
    QByteArray key = unicodeToGbk(passPhrase).left(32);
    key.append(32 - key.size(), '\0');
    return key;
}

qint32 MEncACS_cls::SetCipherKey(const QByteArray &pass, qint32 KeyBits)
{
    const EVP_CIPHER *cipher = cipherFor(KeyBits);
    if (!cipher)
        throw TrappedError::runtime(1, QStringLiteral("cRijndael.SetCipherKey - Illegal KeyBits Value"));
    if (pass.size() < KeyBits / 8)
        throw TrappedError::subscriptOutOfRange();
    const auto *key = reinterpret_cast<const unsigned char *>(pass.constData());
    // Both new contexts are made before the old ones are freed, so an error in either leaves the
    // previous key working. No member owns the first one yet, so it is freed here if the second
    // fails.
    EVP_CIPHER_CTX *encrypt = newContext(cipher, key, true);
    EVP_CIPHER_CTX *decrypt = nullptr;
    try {
        decrypt = newContext(cipher, key, false);
    } catch (...) {
        EVP_CIPHER_CTX_free(encrypt);
        throw;
    }
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
    m_encrypt = encrypt;
    m_decrypt = decrypt;
    m_hasKey = true;
    return 0;
}

qint32 MEncACS_cls::SetCipherKeyString(const QString &PassPhrase, qint32 KeyBits)
{
    return SetCipherKey(PassPhraseKey(PassPhrase), KeyBits);
}

void MEncACS_cls::requireKey() const
{
    if (!m_hasKey)
        throw TrappedError::runtime(5, QStringLiteral("No cipher key has been set"));
}

// The length must be a multiple of 16: with padding off the library keeps a partial block back, so
// written would differ from chunk and raise the error. ECB carries nothing from one block to the
// next, so one context serves call after call, and data may be split between any two blocks.
void MEncACS_cls::cryptBlocks(char *data, qsizetype length, bool encrypt)
{
    requireKey();
    auto *bytes = reinterpret_cast<unsigned char *>(data);
    // The library works on at most INT_MAX bytes per call; pieces of a file are far smaller.
    for (qsizetype done = 0; done < length; done += kFilePiece) {
        const int chunk = int(qMin(kFilePiece, length - done));
        int written = 0;
        if (EVP_CipherUpdate(encrypt ? m_encrypt : m_decrypt, bytes + done, &written, bytes + done, chunk) != 1
            || written != chunk)
            throw TrappedError::runtime(5, QStringLiteral("The cipher failed"));
    }
}

void MEncACS_cls::BlockEncrypt(const QByteArray &plaintext, QByteArray &ciphertext, qint32 P, qint32 q)
{
    // The last valid offset is size - 16, so a 40-byte array takes offsets up to 24; they need not
    // be multiples of 16.
    if (P < 0 || q < 0 || P + kBlock > plaintext.size() || q + kBlock > ciphertext.size())
        throw TrappedError::subscriptOutOfRange();
    char block[kBlock];
    std::copy_n(plaintext.constData() + P, kBlock, block); // read whole before writing: may be in place
    cryptBlocks(block, kBlock, true);
    std::copy_n(block, kBlock, ciphertext.data() + q);
}

void MEncACS_cls::BlockDecrypt(QByteArray &plaintext, const QByteArray &ciphertext, qint32 P, qint32 q)
{
    if (P < 0 || q < 0 || P + kBlock > plaintext.size() || q + kBlock > ciphertext.size())
        throw TrappedError::subscriptOutOfRange();
    char block[kBlock];
    std::copy_n(ciphertext.constData() + q, kBlock, block);
    cryptBlocks(block, kBlock, false);
    std::copy_n(block, kBlock, plaintext.data() + P);
}

qint32 MEncACS_cls::ArrayEncrypt(const QByteArray &plaintext, QByteArray &ciphertext, qint32 appendsize)
{
    const qsizetype n = plaintext.size();
    // With appendsize 0 the size is rounded up: 20 bytes become 32, and 16 stay 16. Otherwise one
    // block always follows the full ones, so 20 bytes become 32 and 16 also become 32, which
    // leaves the last byte free for the length.
    const qsizetype size = appendsize == 0 ? (n + kBlock - 1) / kBlock * kBlock : (n / kBlock + 1) * kBlock;
    QByteArray cipher(size, '\0');
    std::copy_n(plaintext.constData(), n, cipher.data());
    if (appendsize != 0)
        cipher[size - 1] = char(n % kBlock);
    cryptBlocks(cipher.data(), size, true);
    ciphertext = cipher;
    return 0;
}

qint32 MEncACS_cls::ArrayDecrypt(QByteArray &plaintext, const QByteArray &ciphertext, qint32 appendsize)
{
    const qsizetype n = ciphertext.size();
    if (n % kBlock != 0) {
        showCipherMessage(QStringLiteral("ciphertext size not a multiple of block size"));
        return -1;
    }
    QByteArray plain = ciphertext;
    cryptBlocks(plain.data(), n, false);
    if (appendsize != 0 && n > 0) {
        const auto b = static_cast<unsigned char>(plain.at(n - 1));
        // ArrayEncrypt stores a remainder of 16 here, so only 0 to 15 can be a real length.
        if (b >= kBlock) {
            plaintext = plain;
            showCipherMessage(QStringLiteral("warning - incorrect length field"));
            return 1;
        }
        // The last block holds b data bytes: 32 deciphered bytes with length byte 4 give 32 - 16 +
        // 4 = 20.
        plain.truncate(n - kBlock + b);
    }
    plaintext = plain;
    return 0;
}

qint32 MEncACS_cls::FileEncrypt(const QString &PlaintextFileName, const QString &CiphertextFileName)
{
    // Checked before the output is opened, which truncates it, so a missing key leaves an existing
    // file alone.
    requireKey();
    QFile plain(PlaintextFileName);
    openFile(plain, QIODevice::ReadOnly);
    const qint64 n = plain.size();
    // Here t counts the cipher bytes still to write. For 4000000 bytes it starts at 4000016: the
    // loop writes one piece, t ends at 16, rest is empty and the last block carries only the
    // length byte 0.
    qint64 t = (n / kBlock + 1) * kBlock;
    QFile cipher(CiphertextFileName);
    openFile(cipher, QIODevice::WriteOnly | QIODevice::Truncate);
    while (t > kFilePiece) {
        QByteArray piece = readExactly(plain, kFilePiece);
        cryptBlocks(piece.data(), piece.size(), true);
        writeAll(cipher, piece);
        t -= kFilePiece;
    }
    QByteArray last(t, '\0');
    const QByteArray rest = readExactly(plain, t - kBlock + n % kBlock);
    std::copy(rest.cbegin(), rest.cend(), last.begin());
    last[t - 1] = char(n % kBlock);
    cryptBlocks(last.data(), t, true);
    writeAll(cipher, last);
    return 0;
}

qint32 MEncACS_cls::FileDecrypt(const QString &PlaintextFileName, const QString &CiphertextFileName)
{
    requireKey();
    qint64 t = QFile(CiphertextFileName).size();
    // Size 0 is refused too, since FileEncrypt writes one block even for an empty file. The test
    // comes before the output file is truncated.
    if (t == 0 || t % kBlock != 0) {
        showCipherMessage(QStringLiteral("File Size Error - ciphertext file not a multiple of block size"));
        return 1;
    }
    QFile cipher(CiphertextFileName);
    openFile(cipher, QIODevice::ReadOnly);
    QFile plain(PlaintextFileName);
    openFile(plain, QIODevice::WriteOnly | QIODevice::Truncate);
    // The strict comparison leaves at least one block for after the loop, where the length byte is
    // read and the padding cut off.
    while (t > kFilePiece) {
        QByteArray piece = readExactly(cipher, kFilePiece);
        cryptBlocks(piece.data(), piece.size(), false);
        writeAll(plain, piece);
        t -= kFilePiece;
    }
    QByteArray last = readExactly(cipher, t);
    cryptBlocks(last.data(), t, false);
    const auto b = static_cast<unsigned char>(last.at(t - 1));
    qint32 result = 0;
    if (b >= kBlock) {
        showCipherMessage(QStringLiteral("warning - incorrect length field in decrypted file.\r\nWrong key or keysize?"));
        result = 1; // the data is still written whole, but the caller learns that it is suspect
    } else {
        last.truncate(t - kBlock + b);
    }
    writeAll(plain, last);
    return result;
}

QString MEncACS_cls::EncodeStr(const QString &pstr, const QString &pPassWord)
{
    if (pstr.isEmpty())
        return QString();
    const QByteArray key = PassPhraseKey(pPassWord);
    const QByteArray plain = unicodeToGbk(pstr);
    SetCipherKey(key, 128);
    QByteArray cipher;
    ArrayEncrypt(plain, cipher, 0);
    return PublicFunction_Bas::BytesToHexText(cipher, qint32(cipher.size()), 16);
}

QString MEncACS_cls::DecodeStr(const QString &pstr, const QString &pPassWord)
{
    if (pstr.isEmpty())
        return QString();
    const QByteArray key = PassPhraseKey(pPassWord);
    QByteArray cipher;
    if (PublicFunction_Bas::HexTextToBytes(pstr, cipher) == 0)
        return QString();
    // Set only once there are bytes to decipher, so the early returns above keep the object's
    // previous key.
    SetCipherKey(key, 128);
    QByteArray plain;
    if (ArrayDecrypt(plain, cipher, 0) != 0)
        return QString();
    return ansiBytesToText(plain);
}
