/*
 * Tests that a FileSnapshot, taken of a path together with the bytes the caller read from it, can
 * later tell whether the file on disk still holds those bytes. Each data row writes the same
 * starting file, takes a snapshot against the row's bytes, applies the row's change and compares
 * stillMatches with the expected answer. The changes are a same-size rewrite in place, the same
 * rewrite with its modification time put back, an atomic replacement, growth and deletion. One row
 * passes bytes that differ from the file. A separate test checks that a missing file gives no
 * snapshot.
 */
#include "document/filesnapshot.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace {

bool writeInPlace(const QString& path, const QByteArray& bytes)
{
    // No truncation first: the file keeps its inode, as an editor writing in place does.
    QFile file(path);
    // Opening ReadWrite does not truncate; resize trims any old tail when the new bytes are
    // shorter, and leaves the length as it is for same-size writes.
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size() && file.resize(bytes.size());
}

bool replaceAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit renames it over path, so the path ends up
    // naming a different file than before.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Sets the file's modification time back to what it was, to the nanosecond.
bool restoreTime(const QString& path, const struct timespec& modified)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second sets the
    // modification time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

using Change = std::function<bool(const QString& path)>;

} // namespace

// Registering the std::function type lets QTest data columns carry each row's change.
Q_DECLARE_METATYPE(Change)

class TestFileSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void stillMatches_data();
    void stillMatches();
    void snapshotOfMissingFile();
};

void TestFileSnapshot::stillMatches_data()
{
    QTest::addColumn<QByteArray>("asRead"); // the bytes the snapshot is taken of
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("matches");

    const QByteArray original = "first version of the file";
    const QByteArray sameSize = "other version of the file";
    // Both contents have the same length, so the rows below cannot be told apart by size alone.
    QCOMPARE(sameSize.size(), original.size());
    const auto nothing = [](const QString&) { return true; };

    QTest::newRow("unchanged") << original << Change(nothing) << true;
    QTest::newRow("rewritten in place, same size")
        << original << Change([=](const QString& path) { return writeInPlace(path, sameSize); }) << false;
    QTest::newRow("rewritten in place, same size, time set back")
        << original << Change([=](const QString& path) {
               struct stat before = {};
               // The time is read before the write so restoreTime can put it back; the row expects
               // the snapshot to see the change anyway.
               return ::stat(QFile::encodeName(path).constData(), &before) == 0 &&
                      writeInPlace(path, sameSize) && restoreTime(path, before.st_mtim);
           })
        << false;
    QTest::newRow("replaced atomically")
        << original << Change([=](const QString& path) { return replaceAtomically(path, sameSize); })
        << false;
    QTest::newRow("grown") << original
                           << Change([=](const QString& path) { return writeInPlace(path, original + "!"); })
                           << false;
    QTest::newRow("deleted") << original << Change([](const QString& path) { return QFile::remove(path); })
                             << false;
    // The file changed between the read and the snapshot: it must not pass for what was read.
    QTest::newRow("read raced a write") << sameSize << Change(nothing) << false;
}

void TestFileSnapshot::stillMatches()
{
    QFETCH(QByteArray, asRead);
    QFETCH(Change, change);
    QFETCH(bool, matches);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qly"));
    // The file always starts as the original text; only the "read raced a write" row passes other
    // bytes as asRead.
    QVERIFY(replaceAtomically(path, "first version of the file"));

    const std::optional<FileSnapshot> snapshot = FileSnapshot::of(path, asRead);
    QVERIFY(snapshot);
    QVERIFY(change(path));
    QCOMPARE(snapshot->stillMatches(path), matches);
}

void TestFileSnapshot::snapshotOfMissingFile()
{
    const QTemporaryDir dir;
    // of gives an empty optional when the file does not exist.
    QVERIFY(!FileSnapshot::of(dir.filePath(QStringLiteral("none.qly")), "bytes"));
}

QTEST_GUILESS_MAIN(TestFileSnapshot)
#include "tst_filesnapshot.moc"
