/*
 * Exercises DocumentLock, which guards a document with a lock file kept beside it, through
 * tryLock, holder, takeOver and unlock. Qt Test calls init before each test, so every case starts
 * in a fresh temporary directory and no lock file carries over from the one before. The cases
 * cover where the lock file lives, a second holder in the same process being refused, a lock left
 * by a killed child process being taken at once, a lock from another host holding until takeOver,
 * and the Unavailable outcome where no lock file can be created.
 */
#include "document/documentlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestDocumentLock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lockFileBesideDocument();
    void secondHolderRefused();
    void lockOfCrashedInstanceTakenOver();
    void lockFromAnotherMachineTakenOverOnRequest();
    void noLockWhereNoneCanBeMade();

private:
    // Only a path: most cases never create the document, since the lock is made beside it whether
    // or not the file exists.
    QString document() const { return m_dir->filePath(QStringLiteral("Doc.qly")); }

    // Replaced by init before every test; destroying the previous QTemporaryDir removes that
    // directory with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocumentLock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDocumentLock::lockFileBesideDocument()
{
    // The lock name is the document name with a leading dot and a ".lock" suffix, in the same
    // folder: Doc.qly gives .Doc.qly.lock.
    QCOMPARE(DocumentLock::lockFilePathFor(document()), m_dir->filePath(QStringLiteral(".Doc.qly.lock")));
    // Through a link, or a relative name, the same document finds the same lock.
    QFile file(document());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    const QString link = m_dir->filePath(QStringLiteral("sub/link.qly"));
    // The link sits in a subfolder, so a lock taken from the link's own folder would land in sub/;
    // the lock must follow the link to the real file.
    QVERIFY(QFile::link(document(), link));
    // The expected path uses the canonical folder because the temporary path may itself pass
    // through links.
    const QString canonicalLock =
        QFileInfo(m_dir->path()).canonicalFilePath() + QStringLiteral("/.Doc.qly.lock");
    QCOMPARE(DocumentLock::lockFilePathFor(link), canonicalLock);
    // sub/../Doc.qly names the same file, so it must give the same canonical lock path.
    QCOMPARE(DocumentLock::lockFilePathFor(m_dir->filePath(QStringLiteral("sub/../Doc.qly"))), canonicalLock);
}

void TestDocumentLock::secondHolderRefused()
{
    DocumentLock first(document());
    QCOMPARE(first.tryLock(), DocumentLock::Outcome::Locked);
    QVERIFY(QFile::exists(first.lockFilePath()));

    DocumentLock second(document());
    // Both objects live in one process, yet the second still finds the file held, and holder
    // reports this process and host.
    QCOMPARE(second.tryLock(), DocumentLock::Outcome::HeldElsewhere);
    const std::optional<DocumentLock::Holder> holder = second.holder();
    QVERIFY(holder);
    QCOMPARE(holder->pid, QCoreApplication::applicationPid());
    QCOMPARE(holder->hostname, QSysInfo::machineHostName());
    // A running holder on this machine cannot be pushed aside.
    QCOMPARE(second.takeOver(), DocumentLock::Outcome::HeldElsewhere);
    // A refused takeOver must leave the first lock in place.
    QVERIFY(first.isLocked());

    first.unlock();
    // unlock removes the lock file, so the second object's next tryLock succeeds.
    QVERIFY(!QFile::exists(first.lockFilePath()));
    QCOMPARE(second.tryLock(), DocumentLock::Outcome::Locked);
}

// Another process holds the lock while it runs; when it crashes, its lock file stays behind and the
// next instance takes it over at once.
void TestDocumentLock::lockOfCrashedInstanceTakenOver()
{
    const QString lockPath = DocumentLock::lockFilePathFor(document());
    int ready[2];
    // The pipe tells the parent whether the child got the lock, and the parent's blocking read
    // keeps it from trying before the child holds it.
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child takes the file with QLockFile directly, so holder must read the pid that
        // QLockFile writes there.
        QLockFile held(lockPath);
        const char locked = held.tryLock(0) ? 'y' : 'n';
        if (::write(ready[1], &locked, 1) != 1)
            ::_exit(1);
        // The child never exits by itself: it waits in pause until SIGKILL, so it never removes
        // its lock file.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char locked = 0;
    const bool told = ::read(ready[0], &locked, 1) == 1;
    ::close(ready[0]);
    DocumentLock lock(document());
    const DocumentLock::Outcome whileRunning = lock.tryLock();
    const std::optional<DocumentLock::Holder> holder = lock.holder();
    ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(told);
    QCOMPARE(locked, 'y');
    QCOMPARE(whileRunning, DocumentLock::Outcome::HeldElsewhere);
    QVERIFY(holder);
    QCOMPARE(holder->pid, qint64(child));
    // SIGKILL gives the child no chance to clean up, so the stale file remains.
    QVERIFY(QFile::exists(lockPath));

    // The recorded pid no longer runs on this host, so a plain tryLock reclaims the file without
    // takeOver.
    QCOMPARE(lock.tryLock(), DocumentLock::Outcome::Locked);
    QCOMPARE(lock.holder()->pid, QCoreApplication::applicationPid());
}

// Whether an instance on another machine still runs cannot be told: its lock holds, however old
// (a document stays open for hours), until the user chooses to open the document anyway.
void TestDocumentLock::lockFromAnotherMachineTakenOverOnRequest()
{
    QFile other(DocumentLock::lockFilePathFor(document()));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // Written by hand in the order holder parses: pid, application, then hostname.
    other.write("4242\nquillory\nanother-machine\n");
    other.close();
    // Backdating the file by a day shows that age alone never makes a lock from another host
    // stale.
    const struct timespec dayAgo = {::time(nullptr) - 24 * 3600, 0};
    const struct timespec times[2] = {dayAgo, dayAgo};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(other.fileName()).constData(), times, 0), 0);

    DocumentLock lock(document());
    QCOMPARE(lock.tryLock(), DocumentLock::Outcome::HeldElsewhere);
    const std::optional<DocumentLock::Holder> holder = lock.holder();
    QVERIFY(holder);
    QCOMPARE(holder->pid, qint64(4242));
    QCOMPARE(holder->hostname, QStringLiteral("another-machine"));
    QCOMPARE(holder->application, QStringLiteral("quillory"));

    // takeOver replaces the other host's file with this process's own, as the new hostname shows.
    QCOMPARE(lock.takeOver(), DocumentLock::Outcome::Locked);
    QCOMPARE(lock.holder()->hostname, QSysInfo::machineHostName());
}

// Where no lock file can be made the document opens without one.
void TestDocumentLock::noLockWhereNoneCanBeMade()
{
    // The folder "gone" does not exist, so no lock file can be made there and no holder can be
    // read.
    DocumentLock nowhere(m_dir->filePath(QStringLiteral("gone/Doc.qly")));
    QCOMPARE(nowhere.tryLock(), DocumentLock::Outcome::Unavailable);
    QVERIFY(!nowhere.holder());
    // Root is not stopped by missing write permission, so the read-only case cannot be shown.
    if (::geteuid() == 0)
        QSKIP("root writes into a read-only folder too");
    // Owner read and execute only: the folder can be entered but no file created in it.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    DocumentLock readOnly(document());
    const DocumentLock::Outcome outcome = readOnly.tryLock();
    // Write permission comes back before the comparison, so a failing check does not leave a
    // folder the QTemporaryDir cannot remove.
    QVERIFY(QFile::setPermissions(m_dir->path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(outcome, DocumentLock::Outcome::Unavailable);
}

QTEST_GUILESS_MAIN(TestDocumentLock)
#include "tst_documentlock.moc"
