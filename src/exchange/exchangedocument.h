#pragma once

#include <QList>
#include <QString>

#include <optional>

// A document as the import formats deliver it, in decoded text, before it is built through
// AddFolder and AddRecord.
struct ExchangeRecord
{
    QString name;
    QString text1;
    QString text2;
    QString text3;
    QString origin; // where it came from in the input, for messages ("line 7", "folder 2, record 3")
};

struct ExchangeFolder
{
    QString name;
    qint32 kind = 1;
    QList<ExchangeRecord> records;
    QString origin;
};

// Whether an export carries the passwords and registration keys, or leaves them empty.
enum class SecretTexts { Include, LeaveOut };

struct ExchangeDocument
{
    QList<ExchangeFolder> folders;
    std::optional<QString> unlockPassword;
};
