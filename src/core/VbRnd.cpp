#include "core/VbRnd.h"

namespace vb {

float RndGenerator::next()
{
    // VB's 24-bit linear congruential step.
    m_seed = (m_seed * 1140671485u + 12820163u) & 0xFFFFFFu;
    return float(m_seed) / 16777216.0f;
}

float Rnd()
{
    static RndGenerator run;
    return run.next();
}

} // namespace vb
