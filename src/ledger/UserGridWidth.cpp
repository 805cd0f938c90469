/*
 * Passes grid column widths to and from the signed-in user, who is looked up and checked for null
 * on each call.
 */
#include "ledger/UserGridWidth_p.h"

#include "base/SignedInUser.h"

namespace ledger {

std::optional<qint32> signedInUserWidth(const QString &key)
{
    if (SignedInUser *const user = CurrentSignedInUser())
        return user->GetUIGWidth(key);
    return std::nullopt;
}

void storeSignedInUserWidth(const QString &key, qint32 width)
{
    if (SignedInUser *const user = CurrentSignedInUser())
        user->SetUIGWidth(key, width);
}

} // namespace ledger
