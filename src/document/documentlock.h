#pragma once

#include <QLockFile>
#include <QString>

#include <optional>

// Marks a document as open in one instance of the program, so that a second instance (or another
// machine sharing the folder) can say so before both edit it. The mark is a QLockFile named
// ".NAME.lock" beside the document: hidden, and in the same folder so that a synced or shared folder
// carries it to the other machines. A lock left by an instance on this machine that has ended
// (it crashed) is taken over; a lock is never thought stale for its age alone, since a document
// stays open for hours. A lock from another machine cannot be checked and holds until the user
// chooses to open the document anyway (takeOver).
class DocumentLock
{
public:
    enum class Outcome {
        Locked,        // this instance holds it
        HeldElsewhere, // a running instance, or one on another machine, holds it: see holder()
        Unavailable,   // no lock can be made there (a read-only folder): open without one
    };

    struct Holder
    {
        qint64 pid = 0;
        QString hostname;
        QString application;
    };

    explicit DocumentLock(const QString& documentPath);
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    Outcome tryLock();
    // For "open anyway" once the user was told: removes a lock that tryLock leaves alone (one from
    // another machine) and locks. A running instance on this machine keeps its lock.
    Outcome takeOver();
    void unlock();
    bool isLocked() const { return m_lock.isLocked(); }

    // Who holds the lock, as its lock file says; none when there is none or it cannot be read.
    std::optional<Holder> holder() const;

    const QString& lockFilePath() const { return m_path; }
    // ".NAME.lock" in the document's folder, links resolved so that every way of naming the
    // document finds the same lock.
    static QString lockFilePathFor(const QString& documentPath);

private:
    Outcome outcomeOfFailure() const;

    QString m_path;
    QLockFile m_lock;
};
