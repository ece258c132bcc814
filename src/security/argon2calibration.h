#pragma once

#include "security/strongheader.h"

#include <QtGlobal>

#include <chrono>
#include <functional>

// Picks the Argon2id time cost that makes deriving a file key take about as long as asked on this
// machine, so that the costs of a new strong file follow the hardware that first saves it.
class Argon2Calibration
{
public:
    static constexpr quint32 DefaultMemoryKiB = 64 * 1024;
    // Fewer passes than this trade away too much of Argon2's resistance, whatever the machine.
    static constexpr quint32 MinimumTimeCost = 2;
    static constexpr std::chrono::milliseconds DefaultTarget{1000};

    // How long one derivation with these costs takes.
    using Measure = std::function<std::chrono::nanoseconds(KeyDerivationCosts costs)>;

    // The time cost for the target, between MinimumTimeCost and the most a reader accepts.
    static quint32 timeCostFor(std::chrono::milliseconds target, quint32 memoryKiB, const Measure& measure);
    // The same, timing real derivations.
    static quint32 timeCostFor(std::chrono::milliseconds target, quint32 memoryKiB);
    static std::chrono::nanoseconds measureDerivation(KeyDerivationCosts costs);

    // The costs for new files: 64 MiB and about a second, measured once per run.
    static KeyDerivationCosts defaultCosts();
};
