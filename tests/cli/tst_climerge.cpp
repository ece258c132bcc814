// quillory-cli merge, run as a program: which passwords it asks for, what it writes where, with
// which key, and what it says.
#include "document/documentfile.h"
#include "document/hierarchymodel.h"
#include "scriptedmessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Same outcome shape as the other CLI tests use: exitCode -1 with empty streams means the run
// failed to start, timed out or crashed.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the CLI and feeds input to its standard input before closing it. Each line answers one
// password prompt, in the order the CLI asks.
Result runCli(const QStringList& args, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral(QUILLORY_CLI_PATH), args);
    Result result;
    if (!process.waitForStarted())
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// saved content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Records made here carry text in fields 1 and 2; openFile later reads field 2 back as the value
// it compares.
void addRecord(HierarchyModel& model, const QModelIndex& folder, const QByteArray& name,
               const QByteArray& text1, const QByteArray& text2)
{
    const QModelIndex record = model.addRecord(folder, name);
    model.setRecordText(record, 1, text1);
    model.setRecordText(record, 2, text2);
}

// The file as saved with this unlock password, keyed by it or by the pass phrase.
QByteArray fileImage(const HierarchyModel& model, const QByteArray& password, bool withPassword)
{
    DocHeader header;
    // A failed save yields an empty image, and writeFile then writes an empty file.
    return DocumentFile::save(model, header, password, withPassword).value_or(QByteArray());
}

// Matches the timestamp that merge puts in a conflict copy's name: "(conflict", then a date and a
// time to the minute. Outputs and record names can then be compared without the current time.
const QRegularExpression ConflictStamp(QStringLiteral(R"(\(conflict \d{4}-\d\d-\d\d \d\d:\d\d\))"));

struct Opened
{
    bool ok = false;
    QByteArray unlockPassword;
    // The first four bytes of the file read little-endian; they are compared with PassPhraseKey or
    // PasswordKey to tell which key the file was saved under.
    quint32 signature = 0;
    // "folder/record" in tree order, the conflict time written as "(conflict T)".
    QStringList items;
};

// Loads the file at path, answering every password prompt with password. Lists each folder's
// records as "folder/record=field 2 text", with conflict timestamps normalised.
Opened openFile(const QString& path, const QByteArray& password)
{
    ScriptedMessages messages; // a message during the load fails the test
    const QByteArray bytes = readFile(path);
    HierarchyModel model;
    DocHeader header;
    Opened opened;
    opened.ok = DocumentFile::load(bytes, QFileInfo(path).fileName(), model, header, opened.unlockPassword,
                                   [&](const QString&) { return std::optional<QByteArray>(password); })
                    .ok();
    // Read from the raw bytes rather than the model, so it is the signature as written on disk;
    // files shorter than four bytes give 0.
    opened.signature = bytes.size() >= 4 ? qFromLittleEndian<quint32>(bytes.constData()) : 0;
    const QModelIndex root = model.root();
    // Only two levels are walked: folders under the root, and records under each folder.
    for (int f = 0; f < model.rowCount(root); ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        for (int r = 0; r < model.rowCount(folder); ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            opened.items.append(QString::fromUtf8(model.label(folder) + '/' + model.label(record) + '=' +
                                                  model.recordData(record)->text2)
                                    .replace(ConflictStamp, QStringLiteral("(conflict T)")));
        }
    }
    return opened;
}

// Expected signatures. The fixtures in initTestCase show that files saved without a password carry
// PassPhraseKey and files keyed by their unlock password carry PasswordKey.
constexpr quint32 PassPhraseKey = 0x02051988;
constexpr quint32 PasswordKey = 0x11291997;

} // namespace

class TestCliMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void merge_data();
    void merge();
    void nothingNewLeavesBaseAlone();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Swaps the placeholder {dir} for the temporary directory so option values can name files in
    // it.
    QString expand(QString text) const { return text.replace(QLatin1String("{dir}"), m_dir.path()); }

    // Holds every fixture and every output file of the test.
    QTemporaryDir m_dir;
};

void TestCliMerge::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ScriptedMessages messages;
    HierarchyModel base;
    // base and other share Mail/Web but differ in field 2 (pw1 against pw2), which makes the one
    // conflict. other's Bank/Card supplies the one folder and one record added.
    addRecord(base, base.addFolder("Mail", KindPassword), "Web", "alice", "pw1");
    // The base is saved three ways: with no password, keyed by the password b4se, and keyed by the
    // pass phrase while still holding b4se.
    QVERIFY(writeFile(path(QStringLiteral("base.qly")), fileImage(base, {}, false)));
    QVERIFY(writeFile(path(QStringLiteral("base-pw.qly")), fileImage(base, "b4se", true)));
    // The pass phrase enciphers it, but it holds an unlock password.
    QVERIFY(writeFile(path(QStringLiteral("base-unlock.qly")), fileImage(base, "b4se", false)));

    HierarchyModel other;
    addRecord(other, other.addFolder("Mail", KindPassword), "Web", "alice", "pw2");
    addRecord(other, other.addFolder("Bank", KindPassword), "Card", "me", "1234");
    QVERIFY(writeFile(path(QStringLiteral("other.qly")), fileImage(other, {}, false)));
    QVERIFY(writeFile(path(QStringLiteral("other-pw.qly")), fileImage(other, "0ther", true)));
}

void TestCliMerge::merge_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QStringList>("options");
    // Standard input for the run, one password per line, with the base's password before the
    // other's.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<quint32>("key");       // of the merged file
    QTest::addColumn<QByteArray>("unlock"); // the merged file's unlock password

    QTest::newRow("pass phrase into pass phrase")
        << "base.qly"
        << "other.qly" << QStringList{} << QByteArray() << PassPhraseKey << QByteArray();
    QTest::newRow("base with a password")
        << "base-pw.qly"
        << "other.qly" << QStringList{} << QByteArray("b4se\n") << PasswordKey << QByteArray("b4se");
    // The other file's password opens it and goes no further.
    QTest::newRow("other with a password")
        << "base.qly"
        << "other-pw.qly" << QStringList{} << QByteArray("0ther\n") << PassPhraseKey << QByteArray();
    QTest::newRow("both with passwords, base's first")
        << "base-pw.qly"
        << "other-pw.qly" << QStringList{} << QByteArray("b4se\n0ther\n") << PasswordKey
        << QByteArray("b4se");
    // base-unlock asks for no password, yet its unlock password b4se is carried into the merged
    // file.
    QTest::newRow("unlock password under the pass phrase kept")
        << "base-unlock.qly"
        << "other-pw.qly" << QStringList{} << QByteArray("0ther\n") << PassPhraseKey << QByteArray("b4se");
    // With an output option the merge writes out.qly and leaves the base copy as it was.
    QTest::newRow("-o OUT") << "base-pw.qly"
                            << "other.qly" << QStringList{"-o", "{dir}/out.qly"} << QByteArray("b4se\n")
                            << PasswordKey << QByteArray("b4se");
    QTest::newRow("--output=OUT") << "base.qly"
                                  << "other.qly" << QStringList{"--output={dir}/out.qly"} << QByteArray()
                                  << PassPhraseKey << QByteArray();
}

void TestCliMerge::merge()
{
    QFETCH(QString, base);
    QFETCH(QString, other);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(quint32, key);
    QFETCH(QByteArray, unlock);
    const QString target = path(QStringLiteral("merged.qly"));
    // Removes output from earlier rows so a stale file cannot pass the checks.
    QFile::remove(target);
    QFile::remove(path(QStringLiteral("out.qly")));
    // The merge works on a copy, so the fixture stays the same for later rows.
    QVERIFY(QFile::copy(path(base), target));
    const QByteArray baseBefore = readFile(target);
    const QByteArray otherBefore = readFile(path(other));
    for (QString& option : options)
        option = expand(option);
    // With no options the merge writes back into the base file itself.
    const QString written = options.isEmpty() ? target : path(QStringLiteral("out.qly"));

    const Result result = runCli(QStringList{"merge", target, path(other)} + options, input);
    QCOMPARE(QString::fromUtf8(result.err), QString());
    QCOMPARE(result.exitCode, 0);
    // The counts follow from the fixtures: Bank is added as one folder holding one record, and
    // Mail/Web is kept twice.
    const QString expectedOut =
        QStringLiteral("Merged %1 into %2: 1 folder and 1 record added, 1 conflict kept as a copy.\n"
                       "  Mail: Web (conflict T)\n")
            .arg(path(other), written);
    QCOMPARE(QString::fromUtf8(result.out).replace(ConflictStamp, QStringLiteral("(conflict T)")),
             expectedOut);

    // The expected key and unlock password always come from the base file, never from the other
    // file.
    const Opened merged = openFile(written, unlock);
    QVERIFY(merged.ok);
    QCOMPARE(merged.signature, key);
    QCOMPARE(merged.unlockPassword, unlock);
    // The base's Web keeps pw1, other's pw2 lands in the conflict copy, and Bank comes first in
    // the merged tree order.
    QCOMPARE(merged.items, (QStringList{"Bank/Card=1234", "Mail/Web=pw1", "Mail/Web (conflict T)=pw2"}));
    // The other file is only read, never written.
    QCOMPARE(readFile(path(other)), otherBefore);
    if (written != target)
        QCOMPARE(readFile(target), baseBefore);
}

// Merging a copy that adds nothing does not touch the base; a wrong password for either file
// writes nothing at all.
void TestCliMerge::nothingNewLeavesBaseAlone()
{
    const QString target = path(QStringLiteral("same.qly"));
    QFile::remove(target);
    QVERIFY(QFile::copy(path(QStringLiteral("base-pw.qly")), target));
    const QByteArray before = readFile(target);
    const QDateTime modified = QFileInfo(target).lastModified();

    // base.qly holds the same records as base-pw.qly, so only base-pw's password b4se is asked for
    // and nothing is added.
    Result result = runCli({"merge", target, path(QStringLiteral("base.qly"))}, "b4se\n");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(
        QString::fromUtf8(result.out),
        QStringLiteral("Merged %1 into %2: nothing new.\n").arg(path(QStringLiteral("base.qly")), target));
    QCOMPARE(readFile(target), before);
    // An unchanged modification time shows the file was not rewritten at all, not just rewritten
    // with the same bytes.
    QCOMPARE(QFileInfo(target).lastModified(), modified);

    const QString decryption =
        QStringLiteral("Unable to open file.\nFile decryption failed.\nUnexpected file format.\n");
    // Right base password, wrong password for the other file: the run fails with exit 1 and the
    // decryption message.
    result = runCli({"merge", target, path(QStringLiteral("other-pw.qly"))}, "b4se\nwrong\n");
    QCOMPARE(QString::fromUtf8(result.err), decryption);
    QCOMPARE(result.exitCode, 1);
    // Here the base itself gets the wrong password.
    result = runCli({"merge", target, path(QStringLiteral("other.qly"))}, "wrong\n");
    QCOMPARE(QString::fromUtf8(result.err), decryption);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(readFile(target), before);
    // Only same.qly matches, so no temporary or backup file is left beside it after the failed
    // runs.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("same.qly*")}, QDir::Files),
             QStringList{QStringLiteral("same.qly")});
}

QTEST_GUILESS_MAIN(TestCliMerge)
#include "tst_climerge.moc"
