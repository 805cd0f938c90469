/*
 * Keeps the one opener in a function-local static, empty until Install replaces it, for Installed
 * to read.
 */
#include "shell/SavedQueryOpener.h"

namespace SavedQueryOpener {

namespace {

Opener &installed()
{
    static Opener opener;
    return opener;
}

} // namespace

void Install(Opener opener)
{
    installed() = std::move(opener);
}

const Opener &Installed()
{
    return installed();
}

} // namespace SavedQueryOpener
