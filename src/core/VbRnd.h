#pragma once

// VB's Rnd without Randomize: one generator for the run, starting from the same seed at every start,
// so its numbers repeat from one run to the next (the program's proposed names rely on nothing more).

namespace vb {

class RndGenerator
{
public:
    // The next number, 0 <= r < 1, in VB's single precision.
    float next();

private:
    unsigned m_seed = 0x50000; // VB's starting seed
};

// The run's generator.
float Rnd();

} // namespace vb
