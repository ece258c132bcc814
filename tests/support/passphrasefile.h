#pragma once

#include "document/docheader.h"
#include "document/documentfile.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"

#include <QFile>
#include <QString>
#include <QtEndian>

// Writes a document file holding one Password folder with the record "Work", keyed by the given
// unlock password, or by the built-in pass phrase when there is none; false when the file could
// not be written.
inline bool writeKeyedFile(const QString& path, const QByteArray& password, const QByteArray& folder = "Mail")
{
    HierarchyModel model;
    model.addRecord(model.addFolder(folder, KindPassword), "Work");
    DocHeader header;
    const std::optional<QByteArray> image = DocumentFile::save(model, header, password, !password.isEmpty());
    QFile file(path);
    return image && file.open(QIODevice::WriteOnly) && file.write(*image) == image->size();
}

inline bool writePassPhraseFile(const QString& path, const QByteArray& folder = "Mail")
{
    return writeKeyedFile(path, {}, folder);
}

// The outer signature of a file on disk, which names its key; 0 when it has none.
inline quint32 fileSignature(const QString& path)
{
    QFile file(path);
    const QByteArray start = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    return start.size() == 4 ? qFromLittleEndian<quint32>(start.constData()) : 0;
}

// Whether the file on disk opens when this password is typed at its prompt.
inline bool opensWith(const QString& path, const QByteArray& typed)
{
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QByteArray password;
    DocumentSession session(password);
    const auto typePassword = [&typed](const QString&) { return std::optional<QByteArray>(typed); };
    return session.open(bytes, path, typePassword).ok();
}
