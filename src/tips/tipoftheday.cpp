#include "tips/tipoftheday.h"

#include "app/messageservice.h"
#include "app/settingsstore.h"
#include "document/texts.h"

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

CTipOfTheDay::CTipOfTheDay(const QString& tipsFilePath, CSettingsStore& store)
    : m_store(store), m_file(tipsFilePath), m_startUp(store.readInt(key(Section), key(StartUpValue), 0) == 0)
{
    qint64 position = store.readInt(key(Section), key(FilePosValue), 0);
    if (!m_file.open())
        return;

    // A file made anew starts over at its first tip.
    const QString stamp = m_file.timeStamp();
    if (stamp != store.readString(key(Section), key(TimeStampValue))) {
        store.writeString(key(Section), key(TimeStampValue), stamp);
        position = 0;
    }
    if (!m_file.seek(position)) {
        CMessageService::show(QString::fromLatin1(TroubleMessage));
        return;
    }
    readTip();
}

CTipOfTheDay::~CTipOfTheDay()
{
    close();
}

void CTipOfTheDay::next()
{
    if (m_file.isOpen())
        readTip();
}

void CTipOfTheDay::readTip()
{
    const CTipsFile::ReadResult result = m_file.readNextTip();
    if (result.status == CTipsFile::ReadStatus::RewindFailed)
        CMessageService::show(QString::fromLatin1(TroubleMessage));
    m_tip = Texts::decode(result.tip);
}

void CTipOfTheDay::saveStartUp(bool on)
{
    m_startUp = on;
    m_store.writeInt(key(Section), key(StartUpValue), on ? 0 : 1);
    m_store.sync();
}

void CTipOfTheDay::close()
{
    if (!m_file.isOpen())
        return;
    m_store.writeInt(key(Section), key(FilePosValue), qint32(m_file.position()));
    m_store.sync();
    m_file.close();
}
