#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a document file whole, and refuses before reading what is no document: anything but a
// regular file (a pipe would hang the reader, a device like /dev/zero would never end) and
// anything larger than a document can sensibly be. Symbolic links are followed.
namespace BoundedFile {

constexpr qint64 MaxSize = qint64(1) << 30; // 1 GiB

// The whole content; none on failure, with `error` saying why in a phrase that can follow the
// file's name.
std::optional<QByteArray> read(const QString& path, QString& error, qint64 maxSize = MaxSize);

} // namespace BoundedFile
