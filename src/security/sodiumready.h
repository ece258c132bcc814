#pragma once

#include <sodium.h>

// libsodium must be started once before its random numbers and its key derivation are used;
// starting it again, from any thread, is harmless.
inline bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
