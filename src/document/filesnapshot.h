#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a document's file was when it was read: its size, its modification time to the nanosecond
// and a SHA-256 digest of its bytes. Before a save overwrites the file, stillMatches() tells
// whether another program (a sync tool, another instance, quillory-cli) has changed it since. The
// digest catches a rewrite of the same size within the clock's resolution, or one whose time was
// set back.
class FileSnapshot
{
public:
    // The file at `path` as it is now, with `bytes` as read from it. Its size and time are taken
    // after the read: a change in between makes the snapshot disagree with the file, never agree
    // with a file that it did not see. None when the file cannot be examined.
    static std::optional<FileSnapshot> of(const QString& path, const QByteArray& bytes);

    // Whether the file at `path` still has this size, time and content. A file that is gone or
    // cannot be read does not match.
    bool stillMatches(const QString& path) const;

    qint64 size() const { return m_size; }
    const QByteArray& digest() const { return m_digest; }

    friend bool operator==(const FileSnapshot&, const FileSnapshot&) = default;

private:
    struct Stat
    {
        qint64 size = 0;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
    };
    static std::optional<Stat> statOf(const QString& path);
    static QByteArray digestOf(const QByteArray& bytes);

    FileSnapshot(const Stat& stat, QByteArray digest);

    qint64 m_size = 0;
    qint64 m_seconds = 0;
    qint64 m_nanoseconds = 0;
    QByteArray m_digest;
};
