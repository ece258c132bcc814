/*
 * Turns folder kinds to and from names, lists the texts each kind shows and hides the secret text
 * on export, reading each kind's row from the kind table through of() and known().
 */
#include "exchange/recordkinds.h"

#include "document/recorddata.h"

#include <cstdint>

namespace RecordKinds {

QString name(qint32 kind)
{
    const RecordKind& row = of(kind);
    return row.isKnown() ? row.name : QStringLiteral("kind %1").arg(kind);
}

std::optional<qint32> parse(const QString& text)
{
    bool isNumber = false;
    const qint64 number = text.trimmed().toLongLong(&isNumber);
    // The number test comes first, so a numeric text never matches a name. Values above INT32_MAX
    // wrap through quint32, so "4294967295" gives -1.
    if (isNumber)
        return number >= INT32_MIN && number <= UINT32_MAX ? std::optional<qint32>(qint32(quint32(number)))
                                                           : std::nullopt;
    for (const RecordKind& kind : known()) {
        if (text.trimmed().compare(kind.name, Qt::CaseInsensitive) == 0)
            return kind.number;
    }
    return std::nullopt;
}

QList<Field> fields(qint32 kind)
{
    const RecordKind& row = of(kind);
    QList<Field> result;
    for (const RecordText& text : row.texts) {
        if (text.shown)
            result.append({text.number, text.caption, text.number == row.secretText});
    }
    return result;
}

QByteArray exportedText(qint32 kind, const RecordData& record, int number, bool withSecrets)
{
    // Only the kind's secretText is blanked; the other texts are exported whatever withSecrets
    // says.
    if (!withSecrets && number == of(kind).secretText)
        return {};
    return record.text(number);
}

} // namespace RecordKinds
