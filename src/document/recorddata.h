#pragma once

#include <QByteArray>

// The kinds a folder and its records can have; a folder read from a file may hold any other value.
enum RecordKind : qint32 { KindPassword = 1, KindRegistration = 2, KindMiscellaneous = 3 };

// The data of one record. The record's tree item owns it.
class RecordData
{
public:
    RecordData(const QByteArray& recordName, qint32 recordKind);
    virtual ~RecordData();

    RecordData(const RecordData&) = delete;
    RecordData& operator=(const RecordData&) = delete;

    QByteArray name;
    QByteArray text1;
    QByteArray text2;
    QByteArray text3;
    qint32 kind;
};
