#pragma once

#include "core/TrappedError.h"

#include <exception>

// Runs one step of a sequence whose steps ignore their own errors: a failing step leaves its part
// as it was and the next one runs.
template <typename F>
void tolerantStep(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}
