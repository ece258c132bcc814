#include "document/safefile.h"

#include "document/docheader.h"
#include "security/strongheader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The owner, group and other bits of an existing file, without the "current user" view of them,
// which would grant root whatever it can do rather than what the file allows.
QFileDevice::Permissions storedPermissions(const QFileInfo& file)
{
    return file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// A save by another user (root saving a user's file) gives the new file the old one's owner and
// group where the system allows, or at least its group, which a user may give files they own.
void keepOwnerAndGroup(int fd, const QString& path)
{
    struct stat target = {};
    struct stat created = {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0 || ::fstat(fd, &created) != 0)
        return;
    if (target.st_uid == created.st_uid && target.st_gid == created.st_gid)
        return;
    if (::fchown(fd, target.st_uid, target.st_gid) != 0 && target.st_gid != created.st_gid)
        (void)::fchown(fd, uid_t(-1), target.st_gid);
}

// QSaveFile names its temporary file after the target: the name, a dot and six letters drawn from
// both cases. A name of one case only is far more likely a user's own copy ("doc.qly.backup")
// than one of ours, so such names are left alone, as a few of ours then are.
bool isTemporaryNameOf(const QString& name, const QString& target)
{
    constexpr int RandomLetters = 6;
    if (name.size() != target.size() + 1 + RandomLetters || !name.startsWith(target) ||
        name[target.size()] != QLatin1Char('.'))
        return false;
    bool upper = false;
    bool lower = false;
    for (qsizetype i = target.size() + 1; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        upper = upper || (c >= u'A' && c <= u'Z');
        lower = lower || (c >= u'a' && c <= u'z');
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return upper && lower;
}

// What a save writes first: one of the outer signatures. A save killed before its first four
// bytes leaves less than that; anything else is not a document half written by us.
bool startsLikeOurSave(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    if (head.size() < 4)
        return file.atEnd();
    const quint32 signature = qFromLittleEndian<quint32>(head.constData());
    return signature == quint32(OuterSignature::PassPhrase) ||
           signature == quint32(OuterSignature::Password) || signature == StrongHeader::Signature;
}

// A save killed before its temporary file took the target's place leaves that file beside the
// target. Only plain files of one link that belong to the saver or to the target's owner, and that
// begin as a save does, go.
void removeLeftoverTemporaryFiles(const QString& path)
{
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    struct stat targetInfo = {};
    if (target.filePath().isEmpty() ||
        ::stat(QFile::encodeName(target.filePath()).constData(), &targetInfo) != 0)
        return;
    const QDir folder = target.dir();
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isTemporaryNameOf(name, target.fileName()))
            continue;
        const QByteArray leftover = QFile::encodeName(folder.filePath(name));
        struct stat info = {};
        if (::lstat(leftover.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
            (info.st_uid == ::geteuid() || info.st_uid == targetInfo.st_uid) && startsLikeOurSave(leftover))
            ::unlink(leftover.constData());
    }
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
    if (existed)
        keepOwnerAndGroup(file.handle(), path);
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
    removeLeftoverTemporaryFiles(path);
    return true;
}

} // namespace SafeFile
