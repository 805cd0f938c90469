#pragma once

#include <QByteArray>
#include <QString>

struct evp_cipher_ctx_st;

// The system's block cipher: AES (128-bit blocks, keys of 128, 192 or 256 bits) in ECB mode over
// single blocks, byte arrays and files, and the printable cipher text of short texts.
//
// Padding: an array enciphered with appendsize 0 is padded with zero bytes to whole blocks (its
// length is not recorded); with appendsize not 0, and for files, a final block always follows whose
// last byte holds the plaintext length mod 16.
//
// Texts become bytes in the ANSI code page (GBK); pass phrases give 32 key bytes (cut or padded
// with zero bytes). Messages go through the standard message box; raised errors are TrappedError.
class MEncACS_cls
{
public:
    MEncACS_cls();
    ~MEncACS_cls();
    MEncACS_cls(const MEncACS_cls &) = delete;
    MEncACS_cls &operator=(const MEncACS_cls &) = delete;

    // The plain text of a cipher hex text (AES-128, zero padding). The padding's zero bytes stay
    // at the end as U+0000 characters. Empty text when there is nothing to decipher or the cipher
    // bytes are not whole blocks (after the message).
    QString DecodeStr(const QString &pstr, const QString &pPassWord);
    // The cipher hex text of a text (AES-128, zero padding); empty for an empty text.
    QString EncodeStr(const QString &pstr, const QString &pPassWord);

    // Key from the first KeyBits / 8 bytes of pass; KeyBits 128, 192 or 256, else error 1 and the
    // previous key stays. Returns 0.
    qint32 SetCipherKey(const QByteArray &pass, qint32 KeyBits);
    qint32 SetCipherKeyString(const QString &PassPhrase, qint32 KeyBits);

    // One block: plaintext[P..P+15] to ciphertext[q..q+15] and back. The same array and offset may
    // be given for both.
    void BlockEncrypt(const QByteArray &plaintext, QByteArray &ciphertext, qint32 P, qint32 q);
    void BlockDecrypt(QByteArray &plaintext, const QByteArray &ciphertext, qint32 P, qint32 q);

    // Whole arrays. ArrayDecrypt returns 0, -1 (length not a multiple of 16; plaintext unchanged)
    // or 1 (bad length byte; plaintext keeps every deciphered byte).
    qint32 ArrayEncrypt(const QByteArray &plaintext, QByteArray &ciphertext, qint32 appendsize);
    qint32 ArrayDecrypt(QByteArray &plaintext, const QByteArray &ciphertext, qint32 appendsize);

    // Whole files, in the length-byte form, streamed in pieces. FileDecrypt returns 1 when the
    // cipher file's size is wrong (nothing written) or its length byte is bad (the data is written).
    // A missing or unreadable file is a TrappedError.
    qint32 FileEncrypt(const QString &PlaintextFileName, const QString &CiphertextFileName);
    qint32 FileDecrypt(const QString &PlaintextFileName, const QString &CiphertextFileName);

    // The 32 key bytes of a pass phrase: its GBK bytes cut or padded with zero bytes.
    static QByteArray PassPhraseKey(const QString &passPhrase);

private:
    // Enciphers or deciphers whole blocks in place.
    void cryptBlocks(char *data, qsizetype length, bool encrypt);
    void requireKey() const;

    evp_cipher_ctx_st *m_encrypt = nullptr;
    evp_cipher_ctx_st *m_decrypt = nullptr;
    bool m_hasKey = false;
};
