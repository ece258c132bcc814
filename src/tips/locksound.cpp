/*
 * Makes the lock sound lazily and plays it on lock. setUp returns early once a sound exists, and
 * running out of memory switches the option off so that later set-ups stop trying.
 */
#include "tips/locksound.h"

#include "services/settings.h"

#include <new>

void LockSound::setUp(Settings& settings)
{
    if (!settings.useSoundEffects || m_sound)
        return;
    try {
        m_sound = std::make_unique<WaveSound>(m_source);
    } catch (const std::bad_alloc&) {
        settings.useSoundEffects = false;
    }
}

bool LockSound::playForLock(const Settings& settings)
{
    if (!settings.useSoundEffects || !m_sound || !m_sound->isLoaded())
        return false;
    m_sound->play();
    return true;
}
