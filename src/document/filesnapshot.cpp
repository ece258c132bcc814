/*
 * Records a file's size, nanosecond modification time and SHA-256 digest. It later compares them
 * with the file as it is now: stat first, and the content only when stat agrees.
 */
#include "document/filesnapshot.h"

#include "document/boundedfile.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

#include <utility>

FileSnapshot::FileSnapshot(const Stat& stat, QByteArray digest)
    : m_size(stat.size), m_seconds(stat.seconds), m_nanoseconds(stat.nanoseconds), m_digest(std::move(digest))
{}

std::optional<FileSnapshot::Stat> FileSnapshot::statOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // st_mtim gives the time in seconds plus nanoseconds.
    return Stat{qint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
}

QByteArray FileSnapshot::digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

std::optional<FileSnapshot> FileSnapshot::of(const QString& path, const QByteArray& bytes)
{
    const std::optional<Stat> stat = statOf(path);
    if (!stat)
        return std::nullopt;
    return FileSnapshot(*stat, digestOf(bytes));
}

bool FileSnapshot::stillMatches(const QString& path) const
{
    const std::optional<Stat> now = statOf(path);
    // A stat mismatch ends the check without reading the file; only an equal stat pays for reading
    // and hashing it.
    if (!now || now->size != m_size || now->seconds != m_seconds || now->nanoseconds != m_nanoseconds)
        return false;
    QString error;
    const std::optional<QByteArray> bytes = BoundedFile::read(path, error);
    // The reason a read failed is dropped; a file that cannot be read simply does not match.
    return bytes && digestOf(*bytes) == m_digest;
}
