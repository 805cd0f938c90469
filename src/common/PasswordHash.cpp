/*
 * Creates and checks salted password hashes. make draws a salt, derives the hash and joins scheme,
 * iteration count, salt and hash into one text; matches splits that text and repeats the
 * derivation with the salt and count found in it. Failures are reported as empty results or false.
 */
#include "common/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace PasswordHash {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Applies to new hashes only; stored ones carry their own count, so changing this leaves them
// valid.
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return QByteArray();
    return out;
}

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool split(const QString &stored, Parts *parts)
{
    const QStringList items = stored.split(QLatin1Char('$'));
    if (items.size() != 4 || items.at(0) != kScheme)
        return false;
    bool number = false;
    parts->iterations = items.at(1).toInt(&number);
    parts->salt = QByteArray::fromBase64(items.at(2).toLatin1());
    parts->hash = QByteArray::fromBase64(items.at(3).toLatin1());
    // The exact hash length is required here because matches compares kHashBytes bytes; changing
    // that constant would reject the hashes already stored.
    return number && parts->iterations > 0 && !parts->salt.isEmpty() && parts->hash.size() == kHashBytes;
}

} // namespace

QString make(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        return QString();
    const QByteArray hash = derive(password, salt, kIterations);
    if (hash.isEmpty())
        return QString();
    return kScheme + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool isHash(const QString &stored)
{
    Parts parts;
    return split(stored, &parts);
}

bool matches(const QString &password, const QString &stored)
{
    Parts parts;
    if (!split(stored, &parts))
        return false;
    const QByteArray hash = derive(password, parts.salt, parts.iterations);
    // The size test must come first: a failed derive returns an empty array, and CRYPTO_memcmp
    // would read past its end.
    return hash.size() == kHashBytes && CRYPTO_memcmp(hash.constData(), parts.hash.constData(), kHashBytes) == 0;
}

} // namespace PasswordHash
