#include "document/safefile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// The owner, group and other bits of an existing file, without the "current user" view of them,
// which would grant root whatever it can do rather than what the file allows.
QFileDevice::Permissions storedPermissions(const QFileInfo& file)
{
    return file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

namespace SafeFile {

bool writeAll(QIODevice& device, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 taken = device.write(bytes.constData() + written, bytes.size() - written);
        if (taken <= 0)
            return false;
        written += taken;
    }
    return true;
}

bool write(const QString& path, const QByteArray& data, QString& error)
{
    const QFileInfo existing(path);
    const bool existed = existing.exists();
    QSaveFile file(path);
    // Unbuffered, and flushed by hand: a write error that only showed when commit() flushed a
    // buffer would otherwise go unnoticed, and a short file would replace the target.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    const QFileDevice::Permissions permissions =
        existed ? storedPermissions(existing) : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file.setPermissions(permissions) && !existed) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!writeAll(file, data) || !file.flush()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace SafeFile
