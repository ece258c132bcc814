#pragma once

#include "document/docheader.h"
#include "document/documentfile.h"
#include "document/hierarchymodel.h"

#include <QFile>
#include <QString>

// Writes a document file keyed by the built-in pass phrase, holding one Password folder with the
// record "Work"; false when the file could not be written.
inline bool writePassPhraseFile(const QString& path, const QByteArray& folder = "Mail")
{
    CHierarchyModel model;
    model.AddRecord(model.AddFolder(folder, KindPassword), "Work");
    DocHeader header;
    const std::optional<QByteArray> image = CDocumentFile::save(model, header, {}, false);
    QFile file(path);
    return image && file.open(QIODevice::WriteOnly) && file.write(*image) == image->size();
}
