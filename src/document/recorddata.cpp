#include "document/recorddata.h"

namespace {

// Wipes a text that may hold a secret before its memory is given back.
void wipe(QByteArray& text)
{
    if (!text.isEmpty() && !text.isDetached())
        return; // another holder still uses these bytes
    text.fill('\0');
    text.clear();
}

} // namespace

RecordData::RecordData(const QByteArray& recordName, qint32 recordKind) : name(recordName), kind(recordKind)
{}

RecordData::~RecordData()
{
    for (QByteArray RecordData::*text : TextMembers)
        wipe(this->*text);
}

const QByteArray& RecordData::text(int number) const
{
    static const QByteArray none;
    return number >= 1 && number <= RecordTextCount ? this->*TextMembers[number - 1] : none;
}

QByteArray* RecordData::textAt(int number)
{
    return number >= 1 && number <= RecordTextCount ? &(this->*TextMembers[number - 1]) : nullptr;
}
