/*
 * Converts between maps of "folder/record" keys to three texts and document files. imageOf builds
 * a model from a map and saves it keyed by a password, and writeRecords puts that image on disk.
 * readRecords opens a file through a DocumentSession and maps its model back with recordsOf.
 */
#pragma once

#include "document/docheader.h"
#include "document/documentfile.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"
#include "document/recorddata.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdio>
#include <optional>

// A document's records as a test writes and reads them: "folder/record" to the three texts. The
// folder "Serials" is a Registration folder, "Things" a Miscellaneous one, any other a Password one.
namespace RecordFiles {

using Texts3 = QList<QByteArray>;
using Records = QMap<QString, Texts3>;

inline qint32 kindOfFolder(const QString& folder)
{
    if (folder == QLatin1String("Serials"))
        return KindRegistration;
    if (folder == QLatin1String("Things"))
        return KindMiscellaneous;
    return KindPassword;
}

inline Records recordsOf(const HierarchyModel& model)
{
    // Only the two levels under the root are read; QMap::insert replaces, so two records with the
    // same folder and record name leave only the last one.
    Records records;
    const QModelIndex root = model.root();
    for (int f = 0; f < model.rowCount(root); ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        for (int r = 0; r < model.rowCount(folder); ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            const RecordData* data = model.recordData(record);
            records.insert(QString::fromUtf8(model.label(folder) + '/' + model.label(record)),
                           {data->text1, data->text2, data->text3});
        }
    }
    return records;
}

// The file image keyed by the password, as the program saves one.
inline std::optional<QByteArray> imageOf(const Records& records, const QByteArray& password)
{
    HierarchyModel model;
    model.ensureRoot();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        // Each key is expected as "folder/record": parts[1] is the record name, and text after a
        // second '/' is not used.
        const QStringList parts = it.key().split(u'/');
        // Reuses a folder made for an earlier key, so records with one folder name share it; a new
        // folder, of the kind its name selects, is added only when none is found.
        QModelIndex folder = model.findFolder(parts[0].toUtf8(), true, true, 0);
        if (!folder.isValid())
            folder = model.addFolder(parts[0].toUtf8(), kindOfFolder(parts[0]));
        const QModelIndex record = model.addRecord(folder, parts[1].toUtf8());
        // Texts 1 to 3 come from value positions 0 to 2, so each value needs three entries.
        for (int text = 1; text <= 3; ++text)
            model.setRecordText(record, text, it.value()[text - 1]);
    }
    DocHeader header;
    return DocumentFile::save(model, header, password, true);
}

// Writes the file in place, or, as sync tools do, as a new file renamed over it.
inline bool writeRecords(const QString& path, const Records& records, const QByteArray& password,
                         bool replace = false)
{
    const std::optional<QByteArray> image = imageOf(records, password);
    if (!image)
        return false;
    // The temporary file sits in the target's directory, so the rename stays within one file
    // system.
    const QString target = replace ? QFileInfo(path).dir().filePath(QStringLiteral(".incoming.tmp")) : path;
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*image) != image->size())
        return false;
    // Closed before the rename, so all bytes are flushed under the temporary name first.
    file.close();
    return !replace ||
           std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

inline std::optional<Records> readRecords(const QString& path, const QByteArray& password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray unlockPassword;
    DocumentSession session(unlockPassword);
    // The callback answers every password prompt with the same password.
    const OpenResult result = session.open(file.readAll(), QStringLiteral("read.qly"),
                                           [&password](const QString&) { return std::optional(password); });
    if (!result.ok())
        return std::nullopt;
    return recordsOf(session.model());
}

} // namespace RecordFiles
