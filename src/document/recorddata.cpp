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

const QByteArray& RecordData::text(int number) const
{
    static const QByteArray none;
    const QByteArray* const texts[] = {&text1, &text2, &text3};
    return number >= 1 && number <= 3 ? *texts[number - 1] : none;
}

QByteArray* RecordData::textAt(int number)
{
    QByteArray* const texts[] = {&text1, &text2, &text3};
    return number >= 1 && number <= 3 ? texts[number - 1] : nullptr;
}
