/*
 * Tests BoundedFile::read, which either returns a file's whole content or returns nothing and sets
 * a reason. It is tried against regular files, links, pipes, a device, a folder, missing paths and
 * a size limit. Each data row names a kind of path; reads builds that kind inside a shared
 * temporary folder, then checks either the exact bytes or the exact reason.
 */
#include "document/boundedfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Small enough to test both sides of the limit: 1000 bytes are read, 1001 are refused.
constexpr qint64 SmallLimit = 1000;

// True only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestBoundedFile : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void sparseFileOverTheLimit();

private:
    // Shared by every row; each row takes its own file name from its data tag, so the rows never
    // collide.
    QTemporaryDir m_dir;
};

void TestBoundedFile::reads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // empty: the content is read whole

    QTest::newRow("regular file") << "regular"
                                  << "";
    QTest::newRow("empty file") << "empty"
                                << "";
    QTest::newRow("exactly the limit") << "limit"
                                       << "";
    QTest::newRow("one byte over the limit") << "over"
                                             << "Larger than 1000 bytes, the most a document may be";
    QTest::newRow("link to a regular file") << "link"
                                            << "";
    QTest::newRow("link to a pipe") << "link to pipe"
                                    << "Not a regular file";
    // The test finishes only if a pipe with no writer is refused without waiting for one to open
    // it.
    QTest::newRow("pipe without a writer") << "pipe"
                                           << "Not a regular file";
    // An endless device is refused as not regular, rather than as larger than the limit.
    QTest::newRow("endless device") << "/dev/zero"
                                    << "Not a regular file";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    // A link to a target that does not exist gives the same reason as a missing path.
    QTest::newRow("dangling link") << "dangling"
                                   << "No such file or directory";
}

void TestBoundedFile::reads()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);

    QVERIFY(m_dir.isValid());
    // Spaces in the tag become dashes, giving each row its own path in the temporary folder.
    const QString base = m_dir.filePath(QString(QTest::currentDataTag()).replace(u' ', u'-'));
    const QString target = base + QStringLiteral(".target");
    QByteArray expected = "some document bytes";
    QString path = base;
    if (kind == QLatin1String("regular")) {
        QVERIFY(writeFile(path, expected));
    } else if (kind == QLatin1String("empty")) {
        expected.clear();
        QVERIFY(writeFile(path, expected));
    } else if (kind == QLatin1String("limit") || kind == QLatin1String("over")) {
        // The over row gets one extra byte, so the two rows sit on either side of the limit.
        expected = QByteArray(SmallLimit + (kind == QLatin1String("over") ? 1 : 0), 'x');
        QVERIFY(writeFile(path, expected));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(writeFile(target, expected));
        // path is the link and its target holds the expected bytes, so reading must follow the
        // link.
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("link to pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(target, path));
    } else if (kind.startsWith(u'/')) {
        // Rows that start with a slash use that system path as it stands.
        path = kind;
    }

    QString reason;
    const std::optional<QByteArray> content = BoundedFile::read(path, reason, SmallLimit);
    if (error.isEmpty()) {
        QVERIFY2(content, qPrintable(reason));
        QCOMPARE(*content, expected);
    } else {
        QVERIFY(!content);
        QCOMPARE(reason, error);
    }
}

// The limit is checked before anything is read: a huge sparse file costs neither time nor memory.
void TestBoundedFile::sparseFileOverTheLimit()
{
    const QString path = m_dir.filePath(QStringLiteral("huge.qly"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file ends up one byte over BoundedFile::MaxSize without any data being written.
    QVERIFY(file.resize(BoundedFile::MaxSize + 1));
    file.close();

    QString reason;
    // Called without a limit, read uses a default whose reason names 1 GiB.
    QVERIFY(!BoundedFile::read(path, reason));
    QCOMPARE(reason, QStringLiteral("Larger than 1 GiB, the most a document may be"));
}

QTEST_GUILESS_MAIN(TestBoundedFile)
#include "tst_boundedfile.moc"
