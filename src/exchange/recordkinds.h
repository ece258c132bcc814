#pragma once

#include "document/recordkind.h"

struct RecordData;

#include <QList>
#include <QString>

#include <optional>

// The kinds of folders as the tool names them, and the captions under which each kind shows its
// record's texts: the core's kind table, worded for the tool.
namespace RecordKinds {

// "Password", "Registration", "Miscellaneous", or "kind N" for a value only a file can hold.
QString name(qint32 kind);
// A kind given as its number or its name (any letter case); none when it is neither.
std::optional<qint32> parse(const QString& text);

struct Field
{
    int number;      // 1 to 3: text1, text2, text3
    QString caption; // as the record form shows it
    bool secret;     // the password or registration key
};

// The texts a record of this kind shows, in order. A kind the program has no form for shows all
// three under their plain names, the second one kept secret.
QList<Field> fields(qint32 kind);

// A record's text as an export writes it: empty for the secret one when secrets are left out.
QByteArray exportedText(qint32 kind, const RecordData& record, int number, bool withSecrets);

} // namespace RecordKinds
