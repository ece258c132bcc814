#pragma once

#include <QtGlobal>

// Where generated passwords get their randomness. The program draws from the operating system;
// tests put a source with fixed output in its place to see exactly what comes out.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // 32 bits, each value equally likely.
    virtual quint32 next() = 0;

    // A number below `bound` (above 0), each equally likely. Draws the fewest bits that can hold
    // bound - 1 and draws again when they say bound or more: folding the surplus back with a
    // remainder would make the small numbers more likely than the large ones.
    quint32 below(quint32 bound);

    // The system's own generator (getrandom through libsodium), never a seeded one.
    static RandomSource& system();
};
