#include "tips/wavesound.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace {

// A RIFF file of the WAVE form: "RIFF", the size, "WAVE", then at least a chunk header.
bool isWave(const QByteArray& data)
{
    return data.size() > 12 + 8 && data.startsWith("RIFF") && data.mid(8, 4) == "WAVE";
}

QUrl urlOf(const QString& source)
{
    if (source.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + source);
    return QUrl::fromLocalFile(source);
}

} // namespace

WaveSound::WaveSound(const QString& source)
{
    load(source);
}

WaveSound::~WaveSound()
{
    release();
}

bool WaveSound::load(const QString& source)
{
    release();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    if (!isWave(data))
        return false;
    m_data = std::move(data);
    m_source = source;
    return true;
}

bool WaveSound::play(bool loop)
{
    if (!isLoaded())
        return false;
    stop();
    ++m_playCount;
    // Without an output there is nothing to hear; the player would only complain.
    if (QMediaDevices::audioOutputs().isEmpty())
        return false;
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(urlOf(m_source));
    }
    m_effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    m_effect->play();
    return true;
}

void WaveSound::stop()
{
    if (m_effect)
        m_effect->stop();
}

void WaveSound::release()
{
    stop();
    m_effect.reset();
    m_data.clear();
    m_source.clear();
}
