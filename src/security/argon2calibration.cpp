#include "security/argon2calibration.h"

#include "security/strongcipher.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

// Short probes at the smallest cost that is ever used; the faster of two, since a busy machine
// only ever makes a probe slower.
constexpr int ProbeCount = 2;

} // namespace

quint32 Argon2Calibration::timeCostFor(std::chrono::milliseconds target, quint32 memoryKiB,
                                       const Measure& measure)
{
    const KeyDerivationCosts probe{MinimumTimeCost, memoryKiB};
    std::chrono::nanoseconds fastest = std::chrono::nanoseconds::max();
    for (int i = 0; i < ProbeCount; ++i)
        fastest = std::min(fastest, measure(probe));
    if (fastest <= std::chrono::nanoseconds::zero())
        return StrongHeader::MaximumTimeCost;

    // Each pass goes over the whole memory once, so the time grows in step with the passes.
    const double perPass = double(fastest.count()) / MinimumTimeCost;
    const double passes = std::round(double(std::chrono::nanoseconds(target).count()) / perPass);
    return quint32(std::clamp(passes, double(MinimumTimeCost), double(StrongHeader::MaximumTimeCost)));
}

quint32 Argon2Calibration::timeCostFor(std::chrono::milliseconds target, quint32 memoryKiB)
{
    return timeCostFor(target, memoryKiB, &Argon2Calibration::measureDerivation);
}

std::chrono::nanoseconds Argon2Calibration::measureDerivation(KeyDerivationCosts costs)
{
    const StrongHeader header(costs, StrongHeader::Salt{}, StrongHeader::Nonce{});
    QElapsedTimer timer;
    timer.start();
    const StrongResult<SecretBuffer> key = StrongCipher::deriveKey("calibration", header);
    const std::chrono::nanoseconds elapsed(timer.nsecsElapsed());
    // A derivation that cannot run at all is as slow as it gets: the smallest cost is chosen.
    return key.ok() ? elapsed : std::chrono::nanoseconds::max();
}

KeyDerivationCosts Argon2Calibration::defaultCosts()
{
    static const KeyDerivationCosts costs{timeCostFor(DefaultTarget, DefaultMemoryKiB), DefaultMemoryKiB};
    return costs;
}
