#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSoundEffect;

// One short WAVE sound, played without waiting for it to end. Nothing is reported when there is
// no sound device or playing fails; the sound simply stays silent.
class WaveSound
{
public:
    // The lock sound, compiled into the program.
    static constexpr const char* LockSoundResource = ":/sound/lock.wav";

    // Starts empty and loads the sound; loaded or not, the object is there.
    explicit WaveSound(const QString& source = QString::fromLatin1(LockSoundResource));
    ~WaveSound();
    WaveSound(const WaveSound&) = delete;
    WaveSound& operator=(const WaveSound&) = delete;

    // Releases what is held, then takes the RIFF WAVE sound at source (a resource path or a
    // file). False, and nothing loaded, when it is missing or not a WAVE sound.
    bool load(const QString& source);
    bool isLoaded() const { return !m_data.isEmpty(); }

    // Stops any sound playing and starts this one from its beginning. False when nothing is
    // loaded or there is no device to play it on.
    bool play(bool loop = false);
    void stop();
    // Stops the sound and lets go of it.
    void release();

    // How many times play() started the loaded sound, with or without a device to hear it on.
    int playCount() const { return m_playCount; }

private:
    QString m_source;
    QByteArray m_data;
    std::unique_ptr<QSoundEffect> m_effect;
    int m_playCount = 0;
};
