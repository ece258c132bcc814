#include "security/randomsource.h"

#include "security/sodiumready.h"

#include <bit>

namespace {

class SystemRandomSource : public RandomSource
{
public:
    quint32 next() override
    {
        // libsodium stops the program if the system has no randomness to give, rather than
        // handing out predictable numbers.
        sodiumReady();
        return randombytes_random();
    }
};

} // namespace

quint32 RandomSource::below(quint32 bound)
{
    Q_ASSERT(bound > 0);
    if (bound <= 1)
        return 0;
    const quint32 mask = ~quint32(0) >> std::countl_zero(bound - 1);
    for (;;) {
        const quint32 value = next() & mask;
        if (value < bound)
            return value;
    }
}

RandomSource& RandomSource::system()
{
    static SystemRandomSource source;
    return source;
}
