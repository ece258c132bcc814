#include "exchange/recordkinds.h"

#include "document/recorddata.h"

#include <cstdint>

namespace RecordKinds {

QString name(qint32 kind)
{
    switch (kind) {
    case KindPassword:
        return QStringLiteral("Password");
    case KindRegistration:
        return QStringLiteral("Registration");
    case KindMiscellaneous:
        return QStringLiteral("Miscellaneous");
    default:
        return QStringLiteral("kind %1").arg(kind);
    }
}

std::optional<qint32> parse(const QString& text)
{
    bool isNumber = false;
    const qint64 number = text.trimmed().toLongLong(&isNumber);
    if (isNumber)
        return number >= INT32_MIN && number <= UINT32_MAX ? std::optional<qint32>(qint32(quint32(number)))
                                                           : std::nullopt;
    for (const qint32 kind : {KindPassword, KindRegistration, KindMiscellaneous}) {
        if (text.trimmed().compare(name(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

QList<Field> fields(qint32 kind)
{
    switch (kind) {
    case KindPassword:
        return {{1, QStringLiteral("Username / Login Name"), false},
                {2, QStringLiteral("Password"), true},
                {3, QStringLiteral("Notes/URL/etc."), false}};
    case KindRegistration:
        return {{1, QStringLiteral("Registration Name"), false},
                {2, QStringLiteral("Registration Key / Unlock Code"), true},
                {3, QStringLiteral("Other Information"), false}};
    case KindMiscellaneous:
        return {{3, QStringLiteral("Miscellaneous Information"), false}};
    default:
        return {{1, QStringLiteral("text1"), false},
                {2, QStringLiteral("text2"), true},
                {3, QStringLiteral("text3"), false}};
    }
}

const QByteArray& text(const RecordData& record, int number)
{
    switch (number) {
    case 1:
        return record.text1;
    case 2:
        return record.text2;
    default:
        return record.text3;
    }
}

QByteArray exportedText(qint32 kind, const RecordData& record, int number, bool withSecrets)
{
    if (!withSecrets) {
        for (const Field& field : fields(kind)) {
            if (field.number == number && field.secret)
                return {};
        }
    }
    return text(record, number);
}

} // namespace RecordKinds
