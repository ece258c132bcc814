/*
 * Writes the model as JSON, either in full with record texts or as a listing of names, and reads
 * the full form back into an ExchangeDocument. Both writers walk the folders under the root, and
 * the records under each folder, in row order. They share folderObject for a folder's name and
 * kind. The reader checks each value's type as it goes and stops at the first mismatch, naming it
 * by folder and record position.
 */
#include "exchange/jsonformat.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "exchange/recordkinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

QJsonObject folderObject(const HierarchyModel& model, const QModelIndex& folder)
{
    QJsonObject object;
    object.insert(QLatin1String("name"), Texts::decode(model.label(folder)));
    // The kind goes out as a JSON number, which holds any qint32 exactly.
    object.insert(QLatin1String("kind"), model.folderKind(folder));
    return object;
}

// A text member that may be missing (empty) but must be a string when present.
bool readText(const QJsonObject& object, const QString& key, QString& value, const QString& where,
              QString& error)
{
    const QJsonValue member = object.value(key);
    // Only a missing member reads as empty; a null or a number is an error.
    if (member.isUndefined()) {
        value.clear();
        return true;
    }
    if (!member.isString()) {
        error = QStringLiteral("%1: \"%2\" must be a string").arg(where, key);
        return false;
    }
    value = member.toString();
    return true;
}

bool readKind(const QJsonObject& object, qint32& kind, const QString& where, QString& error)
{
    const QJsonValue member = object.value(QLatin1String("kind"));
    std::optional<qint32> parsed;
    if (member.isDouble()) {
        const double number = member.toDouble();
        // Accepts whole numbers from INT32_MIN to UINT32_MAX. Those above INT32_MAX wrap through
        // quint32, so 4294967295 reads as -1 and 2147483648 as INT32_MIN. Fractions, NaN and
        // infinities fail the test.
        if (std::floor(number) == number && number >= INT32_MIN && number <= UINT32_MAX)
            parsed = qint32(quint32(qint64(number)));
    } else if (member.isString()) {
        parsed = RecordKinds::parse(member.toString());
    }
    // A missing kind is neither a number nor a string, so every folder in the JSON must give one.
    if (!parsed) {
        error = QStringLiteral("%1: \"kind\" must be a number or Password, Registration or Miscellaneous")
                    .arg(where);
        return false;
    }
    kind = *parsed;
    return true;
}

} // namespace

QByteArray JsonFormat::write(const HierarchyModel& model, const std::optional<QByteArray>& unlockPassword,
                             SecretTexts secrets)
{
    const bool withSecrets = secrets == SecretTexts::Include;
    QJsonArray folders;
    const QModelIndex root = model.root();
    for (int f = 0, folderCount = model.rowCount(root); f < folderCount; ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        QJsonObject object = folderObject(model, folder);
        const qint32 kind = model.folderKind(folder);
        QJsonArray records;
        for (int r = 0, recordCount = model.rowCount(folder); r < recordCount; ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            const RecordData* data = model.recordData(record);
            // Inserted one by one: measurably quicker than the initializer-list constructor.
            QJsonObject each;
            each.insert(QLatin1String("name"), Texts::decode(model.label(record)));
            // Each text passes through exportedText with the secrets flag before it is decoded.
            each.insert(QLatin1String("text1"),
                        Texts::decode(RecordKinds::exportedText(kind, *data, 1, withSecrets)));
            each.insert(QLatin1String("text2"),
                        Texts::decode(RecordKinds::exportedText(kind, *data, 2, withSecrets)));
            each.insert(QLatin1String("text3"),
                        Texts::decode(RecordKinds::exportedText(kind, *data, 3, withSecrets)));
            records.append(each);
        }
        // Every folder gets a "records" array, which is empty when the folder has none.
        object.insert(QLatin1String("records"), records);
        folders.append(object);
    }
    QJsonObject document{{QLatin1String("folders"), folders}};
    // The unlock password is written only when one is given, decoded like the other texts.
    if (unlockPassword)
        document.insert(QLatin1String("unlockPassword"), Texts::decode(*unlockPassword));
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Unlike write(), it holds no record texts and no unlock password, but adds each folder's kind
// name beside its number.
QByteArray JsonFormat::writeListing(const HierarchyModel& model)
{
    QJsonArray folders;
    const QModelIndex root = model.root();
    for (int f = 0, folderCount = model.rowCount(root); f < folderCount; ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        QJsonObject object = folderObject(model, folder);
        object.insert(QLatin1String("kindName"), RecordKinds::name(model.folderKind(folder)));
        QJsonArray records;
        for (int r = 0, recordCount = model.rowCount(folder); r < recordCount; ++r)
            records.append(Texts::decode(model.label(model.index(r, 0, folder))));
        object.insert(QLatin1String("records"), records);
        folders.append(object);
    }
    return QJsonDocument(QJsonObject{{QLatin1String("folders"), folders}}).toJson(QJsonDocument::Indented);
}

bool JsonFormat::read(const QByteArray& json, ExchangeDocument& document, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("not valid JSON at offset %1: %2")
                    .arg(parseError.offset)
                    .arg(parseError.errorString());
        return false;
    }
    const QJsonValue folders = parsed.object().value(QLatin1String("folders"));
    // A top-level array or scalar is rejected here as well as a missing "folders".
    if (!parsed.isObject() || !folders.isArray()) {
        error = QStringLiteral("expected an object with a \"folders\" array");
        return false;
    }
    const QJsonValue password = parsed.object().value(QLatin1String("unlockPassword"));
    // A null unlockPassword counts as absent; in that case the document's value is left as it was.
    if (password.isString()) {
        document.unlockPassword = password.toString();
    } else if (!password.isUndefined() && !password.isNull()) {
        error = QStringLiteral("\"unlockPassword\" must be a string");
        return false;
    }

    const QJsonArray folderArray = folders.toArray();
    for (qsizetype f = 0; f < folderArray.size(); ++f) {
        // Positions in messages count from 1, as in "folder 2, record 3".
        const QString where = QStringLiteral("folder %1").arg(f + 1);
        if (!folderArray[f].isObject()) {
            error = where + QStringLiteral(": expected an object");
            return false;
        }
        const QJsonObject object = folderArray[f].toObject();
        ExchangeFolder folder;
        folder.origin = where;
        // A folder's name and kind are required; its records are not.
        if (!object.value(QLatin1String("name")).isString()) {
            error = where + QStringLiteral(": \"name\" must be a string");
            return false;
        }
        folder.name = object.value(QLatin1String("name")).toString();
        if (!readKind(object, folder.kind, where, error))
            return false;
        const QJsonValue records = object.value(QLatin1String("records"));
        // A missing records member converts to an empty array, giving a folder without records.
        if (!records.isUndefined() && !records.isArray()) {
            error = where + QStringLiteral(": \"records\" must be an array");
            return false;
        }
        const QJsonArray recordArray = records.toArray();
        for (qsizetype r = 0; r < recordArray.size(); ++r) {
            const QString recordWhere = where + QStringLiteral(", record %1").arg(r + 1);
            // Converted before the check: a non-object gives an empty object, which the condition
            // below rejects either way.
            const QJsonObject recordObject = recordArray[r].toObject();
            if (!recordArray[r].isObject() || !recordObject.value(QLatin1String("name")).isString()) {
                error = recordWhere + QStringLiteral(": expected an object with a string \"name\"");
                return false;
            }
            ExchangeRecord record;
            record.origin = recordWhere;
            record.name = recordObject.value(QLatin1String("name")).toString();
            // The first text of the wrong type stops the read, with `error` already set by
            // readText.
            if (!readText(recordObject, QStringLiteral("text1"), record.text1, recordWhere, error) ||
                !readText(recordObject, QStringLiteral("text2"), record.text2, recordWhere, error) ||
                !readText(recordObject, QStringLiteral("text3"), record.text3, recordWhere, error))
                return false;
            folder.records.append(std::move(record));
        }
        // Folders are appended as each one is read, so after a later error the document still
        // holds the earlier ones.
        document.folders.append(std::move(folder));
    }
    return true;
}
