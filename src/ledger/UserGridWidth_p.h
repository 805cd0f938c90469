#pragma once

// The signed-in user's grid column widths, for the ledger model. Kept in a unit of its own: the
// signed-in user's interface cannot share a translation unit with base/Globals.h, which declares
// its own signed-in-user reader under the same name.

#include <QString>

#include <optional>

namespace ledger {

// The signed-in user's width stored under the key (10 when the user has none); none while nobody
// is signed in.
std::optional<qint32> signedInUserWidth(const QString &key);
// Stores the width for the signed-in user; does nothing while nobody is signed in.
void storeSignedInUserWidth(const QString &key, qint32 width);

} // namespace ledger
