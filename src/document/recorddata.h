#pragma once

#include "document/recordkind.h"

#include <QByteArray>

// The data of one record. The record's tree item owns it.
class RecordData
{
public:
    RecordData(const QByteArray& recordName, qint32 recordKind);
    virtual ~RecordData();

    RecordData(const RecordData&) = delete;
    RecordData& operator=(const RecordData&) = delete;

    // Text 1 to RecordTextCount; the others are none.
    const QByteArray& text(int number) const;
    QByteArray* textAt(int number);

    QByteArray name;
    QByteArray text1;
    QByteArray text2;
    QByteArray text3;
    qint32 kind;

private:
    // The texts by number, in one place.
    static constexpr QByteArray RecordData::*TextMembers[RecordTextCount] = {
        &RecordData::text1, &RecordData::text2, &RecordData::text3};
};
