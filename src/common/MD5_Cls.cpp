/*
 * Checks the length, encodes the text as GBK, hashes it with OpenSSL and returns the middle half
 * of the digest as hex.
 */
#include "common/MD5_Cls.h"

#include "common/Gbk.h"
#include "core/TrappedError.h"

#include <openssl/evp.h>

QString MD5_Cls::MD5(const QString &sMessage) const
{
    if (sMessage.size() > 32759)
        throw TrappedError::overflow();
    // Throws error 5 for a character without a GBK code.
    const QByteArray message = unicodeToGbk(sMessage);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(message.constData(), size_t(message.size()), digest, &length, EVP_md5(), nullptr) != 1 ||
        length != 16)
        throw TrappedError::runtime(5, QStringLiteral("MD5 digest failed"));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest) + 4, 8).toHex());
}
