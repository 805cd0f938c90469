/*
 * Holds one replaceable reader function and asks it anew on each call, caching no user.
 */
#include "base/SignedInUser.h"

namespace {
SignedInUserReader gSignedInUserReader = nullptr;
} // namespace

void SetCurrentSignedInUserReader(SignedInUserReader reader)
{
    gSignedInUserReader = reader;
}

SignedInUser *CurrentSignedInUser()
{
    return gSignedInUserReader ? gSignedInUserReader() : nullptr;
}
