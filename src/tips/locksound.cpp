#include "tips/locksound.h"

#include "app/settings.h"

#include <new>

void CLockSound::setUp(CSettings& settings)
{
    if (!settings.useSoundEffects || m_sound)
        return;
    try {
        m_sound = std::make_unique<CWaveSound>(m_source);
    } catch (const std::bad_alloc&) {
        settings.useSoundEffects = false;
    }
}

bool CLockSound::playForLock(const CSettings& settings)
{
    if (!settings.useSoundEffects || !m_sound || !m_sound->isLoaded())
        return false;
    m_sound->play();
    return true;
}
