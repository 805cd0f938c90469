#pragma once

// Account passwords are stored as a salted PBKDF2-HMAC-SHA256 hash in one self-describing text:
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>" (well under 255 characters), never
// as the password itself.

#include <QString>

namespace PasswordHash {

// A new hash of the password, with a fresh random salt.
QString make(const QString &password);
// True when the text has the stored hash form.
bool isHash(const QString &stored);
// True when the password gives the stored hash; compared in constant time. False for a text that is
// not in the hash form.
bool matches(const QString &password, const QString &stored);

} // namespace PasswordHash
