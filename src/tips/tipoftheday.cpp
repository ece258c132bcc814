/*
 * Carries the tip of the day between runs through the store's "Tip" section. The constructor reads
 * the start-up flag and position, opens the file, starts over at zero when the file's time stamp
 * differs from the stored one, seeks and reads one tip. close writes the position back.
 */
#include "tips/tipoftheday.h"

#include "document/texts.h"
#include "services/messageservice.h"
#include "services/settingsstore.h"

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

TipOfTheDay::TipOfTheDay(const QString& tipsFilePath, SettingsStore& store)
    : m_store(store), m_file(tipsFilePath), m_startUp(store.readInt(key(Section), key(StartUpValue), 0) == 0)
{
    qint64 position = store.readInt(key(Section), key(FilePosValue), 0);
    // With no file the tip stays empty, hasTip is false, and close does nothing.
    if (!m_file.open())
        return;

    // A file made anew starts over at its first tip.
    const QString stamp = m_file.timeStamp();
    if (stamp != store.readString(key(Section), key(TimeStampValue))) {
        store.writeString(key(Section), key(TimeStampValue), stamp);
        position = 0;
    }
    // A negative or unreachable stored position leaves no tip.
    if (!m_file.seek(position)) {
        MessageService::show(QString::fromLatin1(TroubleMessage));
        return;
    }
    readTip();
}

TipOfTheDay::~TipOfTheDay()
{
    close();
}

void TipOfTheDay::next()
{
    if (m_file.isOpen())
        readTip();
}

void TipOfTheDay::readTip()
{
    const TipsFile::ReadResult result = m_file.readNextTip();
    if (result.status == TipsFile::ReadStatus::RewindFailed)
        MessageService::show(QString::fromLatin1(TroubleMessage));
    m_tip = Texts::decode(result.tip);
}

void TipOfTheDay::saveStartUp(bool on)
{
    m_startUp = on;
    m_store.writeInt(key(Section), key(StartUpValue), on ? 0 : 1);
    m_store.sync();
}

void TipOfTheDay::close()
{
    if (!m_file.isOpen())
        return;
    // The file position is just past the last tip read, so the next construction reads the one
    // after.
    m_store.writeInt(key(Section), key(FilePosValue), qint32(m_file.position()));
    m_store.sync();
    m_file.close();
}
