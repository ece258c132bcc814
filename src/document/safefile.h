#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Replaces a file's whole content, or leaves it exactly as it was: the data goes to a temporary
// file beside the target that takes the target's place only once all of it is on disk. A new file
// is readable and writable by its owner only, since it holds secrets; an existing one keeps its
// permissions, and its owner and group where the system allows. The target is replaced, not
// rewritten: its other hard links keep the old content. A successful write removes the temporary
// files that writes of the same target killed half-way left behind.
namespace SafeFile {

// On failure `error` says why, and the target is untouched.
bool write(const QString& path, const QByteArray& data, QString& error);

// Writes on after a short write, so that a device that cannot take more says why.
bool writeAll(QIODevice& device, const QByteArray& data);

} // namespace SafeFile
