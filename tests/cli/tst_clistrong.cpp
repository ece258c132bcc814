// quillory-cli and the strong format, run in-process so that the key derivation costs can be kept
// small and standard error can pass for a terminal.
#include "cli/cliapplication.h"
#include "cli/clicontext.h"
#include "cli/passwordinput.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"
#include "document/strongfile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <deque>

namespace {

// Costs that initTestCase sets for every strong file made in this test. They match the "time cost
// 2, memory 8192 KiB" line that importStrongRoundTrip expects from info.
constexpr KeyDerivationCosts SmallCosts{2, 8192};
// The first four bytes, read little-endian, of a strong file and of a compatible file keyed by its
// password.
constexpr quint32 StrongSignature = 0x12122026;
constexpr quint32 PasswordSignature = 0x11291997;

// The passwords a script would give on standard input, one per prompt.
class ListedPasswords : public PasswordSource
{
public:
    // Copies the list into a deque so each read takes from the front.
    explicit ListedPasswords(const QByteArrayList& passwords)
        : m_passwords(passwords.begin(), passwords.end())
    {}

    // Ignores the prompt and returns the next password. Once the list is used up it returns
    // nullopt, as at end of input.
    std::optional<QByteArray> read(const QString&) override
    {
        if (m_passwords.empty())
            return std::nullopt;
        QByteArray next = m_passwords.front();
        m_passwords.pop_front();
        return next;
    }
    // Reports a source that is not interactive, as when passwords come from a script.
    bool interactive() const override { return false; }

private:
    std::deque<QByteArray> m_passwords;
};

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs CliApplication in this process with QBuffers as standard output and error. The costs set
// through StrongFile::setCostsForNewFiles then apply, and both streams can be read back.
Result runCli(const QStringList& args, const QByteArrayList& passwords = {}, bool errOnTerminal = false)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    ListedPasswords source(passwords);
    CliContext context{out, err, source};
    // Marks standard error as a terminal; the derivation tests show that "Deriving key..." lines
    // appear only in this case.
    if (errOnTerminal)
        context.errText = TextOutput::Terminal;
    Result result;
    result.exitCode = CliApplication().run(args, context);
    result.out = out.data();
    result.err = err.data();
    return result;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 signatureOf(const QString& path)
{
    const QByteArray bytes = readFile(path);
    // Files shorter than four bytes, including missing ones, give 0.
    return bytes.size() >= 4 ? qFromLittleEndian<quint32>(bytes.constData()) : 0;
}

// Two folders and three records; `password` keys it when there is one.
bool writeDocument(const QString& path, const QByteArray& password, DocumentSession::Format format)
{
    QByteArray unlockPassword = password;
    DocumentSession session(unlockPassword);
    HierarchyModel& model = session.model();
    const QModelIndex mail = model.addFolder("Mail", KindPassword);
    model.setRecordText(model.addRecord(mail, "Web"), 2, "pw1");
    // The record name is UTF-8 and the field-3 text has a CR LF line break, so the JSON round
    // trips include non-ASCII text and line endings.
    model.setRecordText(model.addRecord(mail, "Caf\xc3\xa9"), 3, "line one\r\nline two");
    model.setRecordText(model.addRecord(model.addFolder("Keys", KindRegistration), "Editor"), 1, "QRT-64");
    session.setSaveFormat(format);
    // Saved with a password only when one is given; the empty case makes the pass-phrase fixture.
    return session.save(path, !password.isEmpty()).ok();
}

} // namespace

class TestCliStrong : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void importStrongRoundTrip();
    void passwdConverts_data();
    void passwdConverts();
    void wrongPasswordLeavesFile();
    void refusalsLeaveFile_data();
    void refusalsLeaveFile();
    void derivingKeyOnlyOnTerminal_data();
    void derivingKeyOnlyOnTerminal();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestCliStrong::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must come before the fixtures are written so that strong.qly uses the small costs; the
    // setting stays in force for every import and conversion in this test.
    StrongFile::setCostsForNewFiles(SmallCosts);
    QVERIFY(writeDocument(path(QStringLiteral("phrase.qly")), {}, DocumentSession::Format::Compatible));
    QVERIFY(
        writeDocument(path(QStringLiteral("locked.qly")), "hunter2", DocumentSession::Format::Compatible));
    QVERIFY(writeDocument(path(QStringLiteral("strong.qly")), "hunter2", DocumentSession::Format::Strong));
    QCOMPARE(signatureOf(path(QStringLiteral("strong.qly"))), StrongSignature);
}

void TestCliStrong::cleanupTestCase()
{
    // Passing nullopt restores the default costs for anything else run in this process.
    StrongFile::setCostsForNewFiles(std::nullopt);
}

// compatible file -> JSON -> strong file -> JSON gives the same JSON, and info names the format.
void TestCliStrong::importStrongRoundTrip()
{
    const QString json = path(QStringLiteral("exported.json"));
    const QString strong = path(QStringLiteral("imported.qly"));
    // phrase.qly has no password, so no passwords are supplied.
    Result result = runCli({"export", path(QStringLiteral("phrase.qly")), "--format", "json", "-o", json});
    QCOMPARE(result.exitCode, 0);

    // s3cret becomes the strong file's unlock password.
    result = runCli({"import", strong, "--from", "json", "--strong", json}, {"s3cret"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, "Imported 2 folders and 3 records into " + strong.toUtf8() + ".\n");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(signatureOf(strong), StrongSignature);

    result = runCli({"info", strong}, {"s3cret"});
    QCOMPARE(result.exitCode, 0);
    // info reports the costs set in initTestCase and shows that the key is the unlock password.
    QVERIFY2(result.out.startsWith("Format: strong (Argon2id, time cost 2, memory 8192 KiB)\n"
                                   "Signature: 0x12122026 (key: the unlock password)\n"),
             result.out.constData());

    result = runCli({"export", strong, "--format", "json"}, {"s3cret"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // Getting the same JSON back shows that no folder, record or field changed on the way through
    // the strong format.
    QCOMPARE(result.out, readFile(json));

    // A strong file without a password cannot be: an empty one is refused and nothing is written.
    const QString refused = path(QStringLiteral("refused.qly"));
    // The empty line is the only password supplied.
    result = runCli({"import", refused, "--from", "json", "--strong", json}, {""});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, QByteArray("The password must not be empty\n"));
    QVERIFY(!QFile::exists(refused));
}

void TestCliStrong::passwdConverts_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArrayList>("passwords");
    QTest::addColumn<quint32>("signature");   // the file's afterwards
    QTest::addColumn<QByteArray>("password"); // the one that opens it afterwards
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // Printed on standard error when a strong file is converted to the compatible format.
    const QByteArray warning =
        "Warning: the compatible format is enciphered with 40-bit RC2, which trying every "
        "key breaks; the file loses Argon2id and XChaCha20-Poly1305.\n";
    QTest::newRow("password to strong")
        << "locked.qly" << QStringList{"--strong"} << QByteArrayList{"hunter2"} << StrongSignature
        << QByteArray("hunter2") << QByteArray("Converted to the strong format\n") << QByteArray();
    // A pass-phrase file has no password, so n3w is supplied for both prompts of the new one.
    QTest::newRow("pass phrase to strong asks for a password")
        << "phrase.qly" << QStringList{"--strong"} << QByteArrayList{"n3w", "n3w"} << StrongSignature
        << QByteArray("n3w") << QByteArray("Converted to the strong format\n") << QByteArray();
    QTest::newRow("strong to compatible warns")
        << "strong.qly" << QStringList{"--compatible"} << QByteArrayList{"hunter2"} << PasswordSignature
        << QByteArray("hunter2") << QByteArray("Converted to the compatible format\n") << warning;
    // Already strong: only the password to open the file is supplied, and the file keeps its
    // format.
    QTest::newRow("strong stays strong")
        << "strong.qly" << QStringList{"--strong"} << QByteArrayList{"hunter2"} << StrongSignature
        << QByteArray("hunter2") << QByteArray("The file is already in the strong format\n") << QByteArray();
    // No option: the old password, then the new one twice; the format stays strong.
    QTest::newRow("password change keeps it strong")
        << "strong.qly" << QStringList{} << QByteArrayList{"hunter2", "n3w", "n3w"} << StrongSignature
        << QByteArray("n3w") << QByteArray("Password has been changed\n") << QByteArray();
}

// Each conversion keeps every folder and record; the file opens afterwards with the password given.
void TestCliStrong::passwdConverts()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, options);
    QFETCH(QByteArrayList, passwords);
    QFETCH(quint32, signature);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const QString file = path(QStringLiteral("converted.qly"));
    QFile::remove(file);
    QVERIFY(QFile::copy(path(fixture), file));
    // The contents before the change. hunter2 goes unused for phrase.qly, which has no password.
    const QByteArray before = runCli({"export", file, "--format", "json"}, {"hunter2"}).out;
    QVERIFY(!before.isEmpty());

    const Result result = runCli(QStringList{"passwd", file} + options, passwords);
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(signatureOf(file), signature);
    // Exported with the password that should open it afterwards, the JSON must equal the one from
    // before, so no content was lost.
    const Result after = runCli({"export", file, "--format", "json"}, {password});
    QCOMPARE(after.exitCode, 0);
    QCOMPARE(after.out, before);
}

void TestCliStrong::wrongPasswordLeavesFile()
{
    const QString file = path(QStringLiteral("wrong.qly"));
    QFile::remove(file);
    QVERIFY(QFile::copy(path(QStringLiteral("strong.qly")), file));
    const QByteArray before = readFile(file);
    for (const QStringList& args : {QStringList{"passwd", file, "--compatible"}, QStringList{"ls", file}}) {
        // hunter3 is wrong for strong.qly. Both passwd and ls must fail with exit 1 and the same
        // message a compatible file gives.
        const Result result = runCli(args, {"hunter3", "n3w", "n3w"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err,
                 QByteArray("Unable to open file.\nFile decryption failed.\nUnexpected file format.\n"));
        QCOMPARE(result.out, QByteArray());
    }
    // Neither run changed the file.
    QCOMPARE(readFile(file), before);
}

void TestCliStrong::refusalsLeaveFile_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArrayList>("passwords");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("both formats")
        << "locked.qly" << QStringList{"--strong", "--compatible"} << QByteArrayList{"hunter2"} << 2
        << QByteArray("quillory-cli passwd: --strong and --compatible exclude each other\n");
    QTest::newRow("strong without a password")
        << "phrase.qly" << QStringList{"--strong"} << QByteArrayList{"", ""} << 1
        << QByteArray("The password must not be empty\n");
    // The old password, then an empty new one twice: removing the password from a strong file is
    // refused.
    QTest::newRow("password removed from a strong file")
        << "strong.qly" << QStringList{} << QByteArrayList{"hunter2", "", ""} << 1
        << QByteArray("A strong file cannot be without a password; convert it with --compatible first\n");
}

void TestCliStrong::refusalsLeaveFile()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, options);
    QFETCH(QByteArrayList, passwords);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    const QString file = path(QStringLiteral("refusal.qly"));
    QFile::remove(file);
    QVERIFY(QFile::copy(path(fixture), file));
    const QByteArray before = readFile(file);

    const Result result = runCli(QStringList{"passwd", file} + options, passwords);
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, exitCode);
    // Every refusal leaves the file byte for byte as it was.
    QCOMPARE(readFile(file), before);
}

void TestCliStrong::derivingKeyOnlyOnTerminal_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("args"); // {file} is the copy of the fixture
    QTest::addColumn<QByteArrayList>("passwords");
    QTest::addColumn<int>("derivations");

    // derivations counts key derivations. Opening a strong file takes one, a compatible file none,
    // saving as strong one, and opening then saving a strong file two.
    QTest::newRow("info of a strong file")
        << "strong.qly" << QStringList{"info", "{file}"} << QByteArrayList{"hunter2"} << 1;
    QTest::newRow("info of a compatible file")
        << "locked.qly" << QStringList{"info", "{file}"} << QByteArrayList{"hunter2"} << 0;
    QTest::newRow("save as strong") << "locked.qly" << QStringList{"passwd", "{file}", "--strong"}
                                    << QByteArrayList{"hunter2"} << 1;
    QTest::newRow("open and save strong")
        << "strong.qly" << QStringList{"passwd", "{file}"} << QByteArrayList{"hunter2", "n3w", "n3w"} << 2;
}

void TestCliStrong::derivingKeyOnlyOnTerminal()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, args);
    QFETCH(QByteArrayList, passwords);
    QFETCH(int, derivations);
    // Each row runs twice, once with standard error as a plain buffer and once as a terminal. Only
    // the terminal run prints the progress line, once per derivation.
    for (const bool terminal : {false, true}) {
        const QString file = path(QStringLiteral("derive.qly"));
        QFile::remove(file);
        // A fresh copy is made each time, since passwd rewrites the file.
        QVERIFY(QFile::copy(path(fixture), file));
        // replaceInStrings changes args itself, so the second pass finds no placeholder left; args
        // still names the same file, so both passes run the same command.
        const Result result =
            runCli(args.replaceInStrings(QStringLiteral("{file}"), file), passwords, terminal);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QByteArray("Deriving key...\n").repeated(terminal ? derivations : 0));
    }
}

QTEST_GUILESS_MAIN(TestCliStrong)
#include "tst_clistrong.moc"
