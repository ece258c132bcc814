/*
 * Reads a whole file through a raw descriptor, refusing before any read what is a directory, not a
 * regular file, or larger than the limit by fstat. It first fills a buffer of the stated size,
 * then keeps reading in small pieces so that a file that grew meanwhile still cannot pass the
 * limit. Each failure leaves a readable reason in `error`.
 */
#include "document/boundedfile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every early return of read; a negative descriptor from a failed open is
// left alone.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    const int m_fd;
};

QString tooLarge(qint64 maxSize)
{
    // The default limit gets a fixed phrase; any other, say 4096, is given in bytes.
    return maxSize == BoundedFile::MaxSize
               ? QStringLiteral("Larger than 1 GiB, the most a document may be")
               : QStringLiteral("Larger than %1 bytes, the most a document may be").arg(maxSize);
}

// -1 with errno set on failure, 0 at the end.
qsizetype readSome(int fd, char* into, qsizetype size)
{
    // A read cut short by a signal is tried again; any other failure returns -1 with errno kept.
    for (;;) {
        const ssize_t taken = ::read(fd, into, std::size_t(size));
        if (taken >= 0 || errno != EINTR)
            return qsizetype(taken);
    }
}

} // namespace

namespace BoundedFile {

std::optional<QByteArray> read(const QString& path, QString& error, qint64 maxSize)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = qt_error_string(errno);
        return std::nullopt;
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0) {
        error = qt_error_string(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        error = qt_error_string(EISDIR);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = QStringLiteral("Not a regular file");
        return std::nullopt;
    }
    if (info.st_size > maxSize) {
        error = tooLarge(maxSize);
        return std::nullopt;
    }

    QByteArray content(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < content.size()) {
        const qsizetype taken = readSome(fd.get(), content.data() + filled, content.size() - filled);
        if (taken < 0) {
            error = qt_error_string(errno);
            return std::nullopt;
        }
        // The file shrank since fstat; the truncate below keeps only what came.
        if (taken == 0)
            break;
        filled += taken;
    }
    content.truncate(filled);
    // A file that grew while it was read may still not pass the limit.
    char more[4096];
    for (;;) {
        const qsizetype taken = readSome(fd.get(), more, sizeof more);
        if (taken < 0) {
            error = qt_error_string(errno);
            return std::nullopt;
        }
        if (taken == 0)
            break;
        // With a limit of 100, 98 bytes held and 4 more read, 102 passes it and the file is
        // refused.
        if (content.size() + taken > maxSize) {
            error = tooLarge(maxSize);
            return std::nullopt;
        }
        content.append(more, taken);
    }
    return content;
}

} // namespace BoundedFile
