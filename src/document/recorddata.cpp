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
    wipe(text1);
    wipe(text2);
    wipe(text3);
}
