/*
 * Wraps a QLockFile at a path derived from the document and reports each attempt as an Outcome.
 * tryLock takes a free lock, takeOver first removes the existing file, and every failure is sorted
 * by the lock's error.
 */
#include "document/documentlock.h"

#include <QDir>
#include <QFileInfo>

DocumentLock::DocumentLock(const QString& documentPath)
    : m_path(lockFilePathFor(documentPath)), m_lock(m_path)
{
    // 0: only a holder on this machine that is no longer running makes the lock stale.
    m_lock.setStaleLockTime(0);
}

DocumentLock::~DocumentLock() = default;

QString DocumentLock::lockFilePathFor(const QString& documentPath)
{
    const QFileInfo document(documentPath);
    const QString canonical = document.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist yet, so a new document falls back
    // to its absolute path: /docs/a.qly gives /docs/.a.qly.lock.
    const QFileInfo resolved(canonical.isEmpty() ? document.absoluteFilePath() : canonical);
    return resolved.dir().filePath(QLatin1Char('.') + resolved.fileName() + QStringLiteral(".lock"));
}

DocumentLock::Outcome DocumentLock::tryLock()
{
    // Checking isLocked first lets the holder call again and get Locked without a second attempt;
    // the 0 timeout returns at once.
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return Outcome::Locked;
    return outcomeOfFailure();
}

DocumentLock::Outcome DocumentLock::takeOver()
{
    if (m_lock.isLocked())
        return Outcome::Locked;
    m_lock.removeStaleLockFile();
    return tryLock();
}

void DocumentLock::unlock()
{
    m_lock.unlock();
}

DocumentLock::Outcome DocumentLock::outcomeOfFailure() const
{
    // Only LockFailedError means another holder; any other error, such as no permission in the
    // folder, means no lock can be made.
    return m_lock.error() == QLockFile::LockFailedError ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

std::optional<DocumentLock::Holder> DocumentLock::holder() const
{
    Holder holder;
    if (!m_lock.getLockInfo(&holder.pid, &holder.hostname, &holder.application))
        return std::nullopt;
    return holder;
}
