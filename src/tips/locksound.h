#pragma once

#include "tips/wavesound.h"

#include <memory>

struct Settings;

// The lock sound as the tree holds it: made at the tree's set-up for a new or opened document
// while "Use sound effects" is on, played once at the end of each lock while the option is on.
class LockSound
{
public:
    LockSound() = default;

    // The tree was set up for a new or opened document: with the option on and no sound yet,
    // make one. If even that fails the option goes off.
    void setUp(Settings& settings);
    // The records were locked: plays the sound once if the option is on and it is loaded.
    // True when it was started.
    bool playForLock(const Settings& settings);

    // The sound, none before the first set-up with the option on.
    WaveSound* sound() const { return m_sound.get(); }

    // Where the sound comes from; tests point it elsewhere before the set-up.
    void setSource(const QString& source) { m_source = source; }

private:
    QString m_source = QString::fromLatin1(WaveSound::LockSoundResource);
    std::unique_ptr<WaveSound> m_sound;
};
