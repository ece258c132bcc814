// Drives the built quillory-cli as a user or a script would: arguments, standard input for the
// passwords, and what comes out on standard output, standard error and the exit status.
#include "document/bodyformat.h"
#include "document/documentfile.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"
#include "scriptedmessages.h"
#include "security/compatiblecipher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// exitCode stays -1 when the tool failed to start, ran past the time limit or did not exit
// normally; out and err are then empty too, so any expected result fails.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool at QUILLORY_CLI_PATH with args. The input is written in full and standard input is
// then closed, so a tool reading passwords line by line sees end of input after the last line.
// childModifier, if set, runs in the child before the tool starts; environment defaults to the
// test's own.
Result runCli(const QStringList& args, const QByteArray& input = {},
              const std::function<void()>& childModifier = {},
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    if (childModifier)
        process.setChildProcessModifier(childModifier);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLORY_CLI_PATH), args);
    Result result;
    if (!process.waitForStarted())
        return result;
    // Written before waiting; closing the write channel next gives the end of input that the "no
    // password given" and "input ends" rows rely on.
    process.write(input);
    process.closeWriteChannel();
    // Waits up to 60 seconds; a hang or a crash returns the -1 result.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    // Both streams are read only after the tool has finished, from what QProcess has buffered.
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Runs the tool with standard output and standard error on a pseudo-terminal in raw mode, as in a
// terminal window; what it wrote arrives in `out`, byte for byte.
Result runCliOnTerminal(const QStringList& args)
{
    // openpty gives the tool a terminal of its own, so any check in it for whether standard output
    // is a terminal sees one.
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    // cfmakeraw turns off output processing, so the terminal does not turn "\n" into "\r\n"; what
    // arrives on the master side is exactly what the tool wrote.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    // In the child, standard output and standard error both go to the terminal while standard
    // input stays the closed pipe, so error messages arrive mixed into out.
    Result result = runCli(args, {}, [slave] {
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
    });
    ::close(slave);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    // The master is made non-blocking after the tool has exited, so the loop ends once the
    // buffered output is drained instead of waiting for more.
    char buffer[4096];
    // Stops at the first read that returns zero or an error, which ends the drain.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        result.out.append(buffer, n);
    ::close(master);
    return result;
}

// An unreadable or missing file gives the same empty array as a zero-byte file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates any existing file; true only when every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Prefixes the four-byte signature, little-endian, to rest; with an empty rest the result is the
// signature alone, as the "signature only" fixture uses.
QByteArray withSignature(OuterSignature signature, const QByteArray& rest)
{
    QByteArray file(4, Qt::Uninitialized);
    qToLittleEndian(static_cast<quint32>(signature), file.data());
    return file + rest;
}

// Enciphers body in place with a default-constructed CompatibleCipher and adds the PassPhrase
// signature; the fixtures built this way open with no input, as their rows in commands_data show.
QByteArray passPhraseFile(QByteArray body)
{
    CompatibleCipher().encipher(body);
    return withSignature(OuterSignature::PassPhrase, body);
}

// withPassword false stores the password only as the unlock password and leaves the file under the
// pass phrase, as phrasepw.qly uses; a failed save gives empty bytes.
QByteArray saveImage(const HierarchyModel& model, const QByteArray& password, bool withPassword)
{
    DocHeader header;
    return DocumentFile::save(model, header, password, withPassword).value_or(QByteArray());
}

// Texts go into slots 1 to 3, which the tool names text1 to text3.
void addRecord(HierarchyModel& model, const QModelIndex& folder, const QByteArray& name,
               const QByteArray& text1, const QByteArray& text2, const QByteArray& text3)
{
    const QModelIndex record = model.addRecord(folder, name);
    model.setRecordText(record, 1, text1);
    model.setRecordText(record, 2, text2);
    model.setRecordText(record, 3, text3);
}

// Folders of every kind, an empty folder, texts of several lines, UTF-8 texts and one folder whose
// texts are Windows-1252 bytes, as files from earlier Quillory versions hold them.
std::unique_ptr<HierarchyModel> sampleModel()
{
    // Seven folders and seven records in all, Mail holding two and Empty none; the "ls pass
    // phrase", "info pass phrase" and round-trip counts depend on exactly this content.
    auto model = std::make_unique<HierarchyModel>();
    const QModelIndex mail = model->addFolder("Mail", KindPassword);
    addRecord(*model, mail, "Web", "alice", "pw1", "alice notes\r\nURL: https://mail.example.org");
    addRecord(*model, mail, "Webmail", "bob", "s3cret", "");
    model->addFolder("Empty", KindRegistration);
    addRecord(*model, model->addFolder("Keys", KindRegistration), "Editor", "Tobble Smith\r\n239 Apple way",
              "QRT-640195-KD57", "Contact: tobble");
    addRecord(*model, model->addFolder("Misc", KindMiscellaneous), "Note", "", "", "line one\r\nline two");
    // A kind outside the named ones; ls prints it as "kind 7" and show falls back to text1, text2
    // and text3 as captions.
    addRecord(*model, model->addFolder("Odd", 7), "Thing", "t1", "t2", "t3");
    addRecord(*model,
              model->addFolder("\xc3\x9cn\xc3\xaf"
                               "code \xe2\x9c\x93",
                               KindPassword),
              "Caf\xc3\xa9", "na\xc3\xafve", "p\xc3\xa4ssw\xc3\xb6rd",
              "key \xf0\x9f\x94\x91, comma, \"quote\"\nlone LF\r\n  indented ");
    // These texts are single bytes that are not valid UTF-8; roundTrip expects them back in their
    // UTF-8 form and maps them before comparing.
    addRecord(*model, model->addFolder("Legacy", KindPassword), "Caf\xe9", "\x80uro", "", "");
    return model;
}

// Every folder, record and text as bytes, in tree order.
QList<QByteArrayList> contentOf(const HierarchyModel& model)
{
    // A flat list: each folder gives a row of its label and its kind in decimal, followed by one
    // row of label and three texts per record, so an empty folder is a lone row.
    QList<QByteArrayList> rows;
    const QModelIndex root = model.root();
    for (int f = 0; f < model.rowCount(root); ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        rows.append({model.label(folder), QByteArray::number(model.folderKind(folder))});
        for (int r = 0; r < model.rowCount(folder); ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            // Every child of a folder is assumed to be a record with data; a null here would crash
            // the test.
            const RecordData* data = model.recordData(record);
            rows.append({model.label(record), data->text1, data->text2, data->text3});
        }
    }
    return rows;
}

// model is made up front, so adoptFolders has a target even when the load fails and contentOf then
// yields an empty list.
struct Opened
{
    std::unique_ptr<HierarchyModel> model = std::make_unique<HierarchyModel>();
    QByteArray unlockPassword;
    bool ok = false;
    bool asked = false;
};

// Opens a file in-process; a message box during the load fails the test.
Opened openFile(const QString& path, const QByteArray& password = {})
{
    ScriptedMessages messages;
    Opened opened;
    // The session is given opened.unlockPassword, which the tests read afterwards as the opened
    // file's unlock password.
    DocumentSession session(opened.unlockPassword);
    opened.ok = session
                    .open(readFile(path), QStringLiteral("f.qly"),
                          [&](const QString&) {
                              opened.asked = true;
                              // Every password prompt gets the same answer, empty by default, and
                              // sets asked so a test can tell whether the file needed a password.
                              return std::optional<QByteArray>(password);
                          })
                    .ok();
    // The folders move into opened.model because the session is local and ends when the function
    // returns.
    opened.model->adoptFolders(session.model());
    return opened;
}

// The file's first four bytes as a little-endian number; 0 for a file shorter than four bytes.
quint32 signatureOf(const QString& path)
{
    const QByteArray bytes = readFile(path);
    return bytes.size() >= 4 ? qFromLittleEndian<quint32>(bytes.constData()) : 0;
}

// Exact compares the whole standard output; Prefix checks only its start, used for help texts
// where the first usage line is what matters.
enum class Match { Exact, Prefix };

} // namespace

// Lets Match be a column type in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Match)

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void terminalGetsControlCharactersEscaped_data();
    void terminalGetsControlCharactersEscaped();
    void opensOnlyRegularFiles_data();
    void opensOnlyRegularFiles();
    void roundTrip_data();
    void roundTrip();
    void importKeePassXcCsv();
    void importReportsAndSkipsDuplicates();
    void importWithPasswordKey();
    void importRefusesToOverwrite();
    void importFromStandardInput();
    void importRejectsMalformedInput_data();
    void importRejectsMalformedInput();
    void passwd_data();
    void passwd();
    void failedWriteLeavesFileAsItWas_data();
    void failedWriteLeavesFileAsItWas();
    void failedStandardOutputIsReported();
    void missingLegacyProvider_data();
    void missingLegacyProvider();

private:
    // Path inside the test's temporary directory.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Replaces name with a copy of fixture, so a test may change the copy while the fixture stays
    // as commands expects it.
    QString fresh(const QString& fixture, const QString& name);
    // Replaces every {dir} with the temporary directory, in arguments and in expected output
    // alike.
    QString expand(QString text) const { return text.replace(QLatin1String("{dir}"), m_dir.path()); }

    // One directory for the whole test case; fixtures made in initTestCase are shared by every
    // test.
    QTemporaryDir m_dir;
    // File names present right after setup; commands checks that no run adds or removes a file.
    QStringList m_fixtures;
};

void TestCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without the built tool every later test would fail with exit code -1, so its absence is
    // caught here.
    QVERIFY(QFile::exists(QStringLiteral(QUILLORY_CLI_PATH)));
    ScriptedMessages messages;
    messages.answerNext(MessageAnswer::Ok, 1); // the duplicate folder below

    // Known-answer files from the directory named by QUILLORY_TEST_DATA; the rows in commands_data
    // open them with the password "secret".
    QVERIFY(QFile::copy(qEnvironmentVariable("QUILLORY_TEST_DATA") + QStringLiteral("/known-secret.qly"),
                        path(QStringLiteral("known.qly"))));
    QVERIFY(
        QFile::copy(qEnvironmentVariable("QUILLORY_TEST_DATA") + QStringLiteral("/known-secret-strong.qly"),
                    path(QStringLiteral("known-strong.qly"))));
    // No password and withPassword false: the file is keyed by the pass phrase and opens with no
    // input.
    QVERIFY(writeFile(path(QStringLiteral("sample.qly")), saveImage(*sampleModel(), {}, false)));

    HierarchyModel locked;
    addRecord(locked, locked.addFolder("Bank", KindPassword), "Online", "me", "pin", "");
    // Keyed by the unlock password "hunter2".
    QVERIFY(writeFile(path(QStringLiteral("locked.qly")), saveImage(locked, "hunter2", true)));
    // The pass phrase enciphers it, but it holds an unlock password.
    QVERIFY(writeFile(path(QStringLiteral("phrasepw.qly")), saveImage(locked, "lockme", false)));

    // A zero-byte file, which ls and info both accept as an empty document.
    QVERIFY(writeFile(path(QStringLiteral("empty.qly")), {}));
    // Too short to hold a signature.
    QVERIFY(writeFile(path(QStringLiteral("three.qly")), QByteArray("\x88\x19\x05", 3)));
    // A valid signature and nothing after it.
    QVERIFY(writeFile(path(QStringLiteral("sigonly.qly")), withSignature(OuterSignature::PassPhrase, {})));
    // Readable text whose first four bytes are no known signature.
    QVERIFY(writeFile(path(QStringLiteral("notqly.qly")), "hello, world"));
    // The pass-phrase signature over sixteen bytes that do not decipher to a valid body.
    QVERIFY(writeFile(
        path(QStringLiteral("garbage.qly")),
        withSignature(OuterSignature::PassPhrase, QByteArray::fromHex("00112233445566778899aabbccddeeff"))));
    const QByteArray known = readFile(path(QStringLiteral("known.qly")));
    // The first 100 bytes of a valid document, the cut the "truncated at a block" row expects; the
    // next line takes one byte more, leaving a partial block.
    QVERIFY(writeFile(path(QStringLiteral("truncated.qly")), known.left(100)));
    QVERIFY(writeFile(path(QStringLiteral("ragged.qly")), known.left(101)));

    DocHeader header;
    HierarchyModel one;
    one.addFolder("A", KindPassword);
    // The plain body of a document with one folder named A, starting with the document header; the
    // fixtures below alter it and then encipher it with the pass phrase.
    const QByteArray body = BodyFormat::write(one, header, {});
    QByteArray wrongInner = body;
    // A wrong first byte makes the inner signature check fail while the outer one still passes.
    wrongInner[0] = '\x42';
    QVERIFY(writeFile(path(QStringLiteral("badinner.qly")), passPhraseFile(wrongInner)));
    // One byte appended after the last item, which the reader takes as an unknown tag.
    QVERIFY(writeFile(path(QStringLiteral("badtag.qly")), passPhraseFile(body + '\x03')));
    // The items of folder A written twice, header left out the second time, so loading fails on a
    // duplicate folder.
    QVERIFY(
        writeFile(path(QStringLiteral("dupfolder.qly")), passPhraseFile(body + body.mid(DocHeader::Size))));
    // Three bytes appended after the last item, so the body ends partway through one.
    QVERIFY(
        writeFile(path(QStringLiteral("cutitem.qly")), passPhraseFile(body + QByteArray("\x02\x05\x00", 3))));
    QByteArray longPassword = body;
    // The stored password length is set to the largest 32-bit value, pointing past the end of the
    // body.
    qToLittleEndian(0xFFFFFFFFu, longPassword.data() + DocHeader::PasswordLengthOffset);
    QVERIFY(writeFile(path(QStringLiteral("longpassword.qly")), passPhraseFile(longPassword)));

    // Names and texts that would drive a terminal: a title (OSC 0), a clear screen, the clipboard
    // (OSC 52), a C1 control sequence introducer, a line break inside a name and a lone CR.
    HierarchyModel controls;
    // Unlike the fixtures above, this one is saved in full and loads cleanly; only the output of
    // its names and texts is tested.
    const QModelIndex mail = controls.addFolder("Mail\x1b]0;owned\x07", KindPassword);
    addRecord(controls, mail, "Web\x1b[2J\there", "me\x1b]52;c;aGk=\x07", "p\x1bw",
              "first\r\n\x1b[31mred\xc2\x9b\r\nlast\rover");
    addRecord(controls, mail, "two\nlines", "", "", "");
    QVERIFY(writeFile(path(QStringLiteral("controls.qly")), saveImage(controls, {}, false)));
    HierarchyModel evilFolder;
    // A folder name with control characters that the next lines write twice, so the
    // duplicate-folder message on standard error has to quote it.
    evilFolder.addFolder("A\x1b]0;t\x07", KindPassword);
    const QByteArray evilBody = BodyFormat::write(evilFolder, header, {});
    QVERIFY(writeFile(path(QStringLiteral("dupcontrols.qly")),
                      passPhraseFile(evilBody + evilBody.mid(DocHeader::Size))));

    // QDir sorts by name by default, so this list compares equal to later listings in the same
    // order.
    m_fixtures = QDir(m_dir.path()).entryList(QDir::Files);
}

// Any earlier copy is removed first because QFile::copy does not overwrite; on failure an empty
// path is returned.
QString TestCli::fresh(const QString& fixture, const QString& name)
{
    const QString copy = path(name);
    QFile::remove(copy);
    return QFile::copy(path(fixture), copy) ? copy : QString();
}

void TestCli::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<Match>("outMatch");
    QTest::addColumn<QString>("err");

    // The three lines shared by every row where deciphering fails, whether from a wrong password
    // or a damaged body.
    const QString decryption =
        QStringLiteral("Unable to open file.\nFile decryption failed.\nUnexpected file format.\n");
    const QString sample = QStringLiteral("{dir}/sample.qly");
    const QString known = QStringLiteral("{dir}/known.qly");
    // The lambda takes err before match so match can default to Exact, but streams match before
    // err to follow the column order declared above.
    const auto row = [](const char* name, QStringList args, QByteArray input, int exitCode, QString out,
                        QString err, Match match = Match::Exact) {
        QTest::newRow(name) << args << input << exitCode << out << match << err;
    };

    // Opening: the known-answer file, both keys, and every way a file is refused.
    row("ls known", {"ls", known}, "secret\n", 0, "Mail (Password)\n  Web\n", "");
    // The JSON keys appear in alphabetical order, which the expected text follows.
    row("ls known --json", {"ls", "--json", known}, "secret\n", 0,
        "{\n    \"folders\": [\n        {\n            \"kind\": 1,\n            \"kindName\": "
        "\"Password\",\n"
        "            \"name\": \"Mail\",\n            \"records\": [\n                \"Web\"\n            "
        "]\n"
        "        }\n    ]\n}\n",
        "");
    row("ls pass phrase", {"ls", sample}, "", 0,
        "Empty (Registration)\nKeys (Registration)\n  Editor\nLegacy (Password)\n  Caf\u00e9\nMail "
        "(Password)\n"
        "  Web\n  Webmail\nMisc (Miscellaneous)\n  Note\nOdd (kind 7)\n  Thing\n\u00dcn\u00efcode \u2713 "
        "(Password)\n"
        "  Caf\u00e9\n",
        "");
    row("ls password", {"ls", "{dir}/locked.qly"}, "hunter2\n", 0, "Bank (Password)\n  Online\n", "");
    // Passwords are case-sensitive: "Secret" fails to open a file keyed by "secret".
    row("wrong password", {"ls", known}, "Secret\n", 1, "", decryption);
    // An empty line counts as no password, so the pass phrase is tried, and it fails for a
    // password-keyed file.
    row("empty password tries the pass phrase", {"ls", known}, "\n", 1, "", decryption);
    // With no input at all the message differs from a wrong password.
    row("no password given", {"ls", known}, "", 1, "", "Unable to decrypt file\nUnexpected file format.\n");
    // Exit 0 and no output at all: an empty file is an empty document, not an error.
    row("zero-byte file", {"ls", "{dir}/empty.qly"}, "", 0, "", "");
    row("3-byte file", {"ls", "{dir}/three.qly"}, "", 1, "", "Error reading file\nUnexpected file format.\n");
    // The signature alone is accepted, but the missing body is reported.
    row("signature only", {"ls", "{dir}/sigonly.qly"}, "", 1, "", "Unexpected file format.\n");
    row("other signature", {"ls", "{dir}/notqly.qly"}, "", 1, "",
        "Not a valid Quillory file\nUnexpected file format.\n");
    row("corrupt body", {"ls", "{dir}/garbage.qly"}, "", 1, "", decryption);
    row("truncated at a block", {"ls", "{dir}/truncated.qly"}, "secret\n", 1, "", decryption);
    row("truncated inside a block", {"ls", "{dir}/ragged.qly"}, "secret\n", 1, "", decryption);
    row("wrong inner signature", {"ls", "{dir}/badinner.qly"}, "", 1, "",
        "Invalid file signature.\nQuillory file is corrupt.\nUnexpected file format.\n");
    row("unknown tag", {"ls", "{dir}/badtag.qly"}, "", 1, "", "File is corrupt.\nUnexpected file format.\n");
    row("duplicate folder", {"ls", "{dir}/dupfolder.qly"}, "", 1, "",
        "Folder \"A\" already exists. Please try a different name.\nUnable to add folder A\n"
        "Unexpected file format.\n");
    row("body ends inside an item", {"ls", "{dir}/cutitem.qly"}, "", 1, "", "Unexpected file format.\n");
    row("password length past the end", {"info", "{dir}/longpassword.qly"}, "", 1, "",
        "File is corrupt.\nUnexpected file format.\n");
    // The expected messages use {dir} too; commands expands them before comparing.
    row("missing file", {"ls", "{dir}/nothere.qly"}, "", 1, "",
        "Cannot open \"{dir}/nothere.qly\": No such file or directory\n");
    // A directory is refused with the system's own message.
    row("folder given", {"info", "{dir}"}, "", 1, "", "Cannot open \"{dir}\": Is a directory\n");

    // show: the captions of each kind; the secret masked unless asked for.
    row("show password record", {"show", sample, "Mail", "Web"}, "", 0,
        "Folder: Mail (Password)\nRecord: Web\nUsername / Login Name: alice\nPassword: ********\n"
        "Notes/URL/etc.:\n  alice notes\n  URL: https://mail.example.org\n",
        "");
    // --show-password prints text2 as stored in place of the mask.
    row("show --show-password", {"show", "--show-password", sample, "Mail", "Web"}, "", 0,
        "Folder: Mail (Password)\nRecord: Web\nUsername / Login Name: alice\nPassword: pw1\n"
        "Notes/URL/etc.:\n  alice notes\n  URL: https://mail.example.org\n",
        "");
    // A multi-line text goes on indented lines under its caption; a single-line text stays on the
    // caption's line.
    row("show registration record", {"show", sample, "Keys", "Editor"}, "", 0,
        "Folder: Keys (Registration)\nRecord: Editor\nRegistration Name:\n  Tobble Smith\n  239 Apple way\n"
        "Registration Key / Unlock Code: ********\nOther Information: Contact: tobble\n",
        "");
    row("show miscellaneous record", {"show", sample, "Misc", "Note"}, "", 0,
        "Folder: Misc (Miscellaneous)\nRecord: Note\nMiscellaneous Information:\n  line one\n  line two\n",
        "");
    // Kind 7 has no captions of its own, so the plain field names appear, and text2 is still
    // masked.
    row("show record of another kind", {"show", sample, "Odd", "Thing"}, "", 0,
        "Folder: Odd (kind 7)\nRecord: Thing\ntext1: t1\ntext2: ********\ntext3: t3\n", "");
    // The argument is given in UTF-8, yet it finds a record whose name is stored as Windows-1252
    // bytes, and the texts print decoded into UTF-8.
    row("show Windows-1252 names", {"show", "--show-password", sample, "Legacy", "Caf\u00e9"}, "", 0,
        "Folder: Legacy (Password)\nRecord: Caf\u00e9\nUsername / Login Name: \u20acuro\nPassword:\n"
        "Notes/URL/etc.:\n",
        "");
    row("show --json", {"show", "--json", known, "Mail", "Web"}, "secret\n", 0,
        "{\n    \"fields\": [\n        {\n            \"caption\": \"Username / Login Name\",\n"
        "            \"field\": \"text1\",\n            \"value\": \"a\"\n        },\n        {\n"
        "            \"caption\": \"Password\",\n            \"field\": \"text2\",\n            \"value\": "
        "\"\"\n"
        "        },\n        {\n            \"caption\": \"Notes/URL/etc.\",\n            \"field\": "
        "\"text3\",\n"
        "            \"value\": \"\"\n        }\n    ],\n    \"folder\": \"Mail\",\n    \"kind\": 1,\n"
        "    \"kindName\": \"Password\",\n    \"record\": \"Web\"\n}\n",
        "");
    // Folder names match case-sensitively, so "mail" does not find "Mail".
    row("show missing folder", {"show", sample, "mail", "Web"}, "", 1, "",
        "Specified folder does not exist\n");
    // A missing record gets its own message, separate from a missing folder.
    row("show missing record", {"show", sample, "Mail", "Web2"}, "", 1, "",
        "Specified record does not exist\n");

    // find: the walks of the Find command, every hit in order.
    row("find records", {"find", sample, "Web"}, "", 0, "Mail\tWeb\nMail\tWebmail\n", "");
    // --exact needs the whole name to match, so Webmail drops out.
    row("find records exact", {"find", "--exact", sample, "Web"}, "", 0, "Mail\tWeb\n", "");
    row("find matches case", {"find", sample, "web"}, "", 1, "", "Sorry, no matches found\n");
    row("find ignoring case", {"find", "--ignore-case", sample, "web"}, "", 0, "Mail\tWeb\nMail\tWebmail\n",
        "");
    row("find folders", {"find", "--scope", "folders", sample, "M"}, "", 0, "Mail\nMisc\n", "");
    // Even an exact search for the empty string matches nothing.
    row("find folders exact empty", {"find", "--scope=folders", "--exact", sample, ""}, "", 1, "",
        "Sorry, no matches found\n");
    // Each matching text is a line of its own, named by field, so one record can appear twice.
    row("find data: both fields hit", {"find", "--scope", "data", sample, "alice"}, "", 0,
        "Mail\tWeb\ttext1\nMail\tWeb\ttext3\n", "");
    // text2 is never searched, so a password cannot be found through find.
    row("find data never searches the password", {"find", "--scope", "data", sample, "s3cret"}, "", 1, "",
        "Sorry, no matches found\n");
    // An empty folder in front of Keys does not stop the walk.
    row("find data past an empty folder", {"find", "--scope", "data", sample, "Tobble"}, "", 0,
        "Keys\tEditor\ttext1\n", "");
    // With case matching, the search compares bytes: the UTF-8 query finds only the record stored
    // in UTF-8, not the Windows-1252 one.
    row("find bytes when case matters", {"find", sample, "\u00e9"}, "", 0,
        "\u00dcn\u00efcode \u2713\tCaf\u00e9\n", "");
    // Ignoring case decodes the names first, so the Windows-1252 record is found too and the
    // capital letter matches the lower-case one.
    row("find decoded when case does not", {"find", "--ignore-case", sample, "\u00c9"}, "", 0,
        "Legacy\tCaf\u00e9\n\u00dcn\u00efcode \u2713\tCaf\u00e9\n", "");

    // info
    row("info pass phrase", {"info", sample}, "", 0,
        "Format: compatible\nSignature: 0x02051988 (key: the built-in pass phrase)\nHeader signature: "
        "0x08251999\nMarker byte: "
        "1\n"
        "Item count: 15\nPassword length: 0\nReserved bytes: all zero\nFolders: 7\nRecords: 7\n",
        "");
    // The signature shows which key enciphers the file; roundTrip, importWithPasswordKey and
    // passwd compare signatureOf with these same two values.
    row("info password", {"info", known}, "secret\n", 0,
        "Format: compatible\nSignature: 0x11291997 (key: the unlock password)\nHeader signature: 0x08251999\n"
        "Marker byte: 1\nItem count: 3\nPassword length: 6\nReserved bytes: all zero\nFolders: 1\nRecords: "
        "1\n",
        "");
    // The strong format is reported with its Argon2id parameters.
    row("info strong", {"info", "{dir}/known-strong.qly"}, "secret\n", 0,
        "Format: strong (Argon2id, time cost 2, memory 8192 KiB)\nSignature: 0x12122026 (key: the unlock "
        "password)\nHeader signature: 0x08251999\nMarker byte: 1\nItem count: 3\nPassword length: 6\n"
        "Reserved bytes: all zero\nFolders: 1\nRecords: 1\n",
        "");
    // A wrong password for the strong format fails with the same three lines as for the compatible
    // one.
    row("info strong wrong password", {"info", "{dir}/known-strong.qly"}, "secreT\n", 1, "",
        "Unable to open file.\nFile decryption failed.\nUnexpected file format.\n");
    // For an empty file every header field reads as zero rather than failing.
    row("info zero-byte file", {"info", "{dir}/empty.qly"}, "", 0,
        "Format: none (empty file)\nSignature: none (empty file)\nHeader signature: 0x00000000\nMarker byte: "
        "0\nItem count: 0\n"
        "Password length: 0\nReserved bytes: all zero\nFolders: 0\nRecords: 0\n",
        "");

    // export to standard output
    row("export csv", {"export", known, "--format", "csv"}, "secret\n", 0,
        "folder,kind,record,text1,text2,text3\r\nMail,1,Web,a,,\r\n", "");
    // --include-password adds the unlock password as a top-level key, here "secret".
    row("export json with the password", {"export", known, "--format=json", "--include-password"}, "secret\n",
        0,
        "{\n    \"folders\": [\n        {\n            \"kind\": 1,\n            \"name\": \"Mail\",\n"
        "            \"records\": [\n                {\n                    \"name\": \"Web\",\n"
        "                    \"text1\": \"a\",\n                    \"text2\": \"\",\n"
        "                    \"text3\": \"\"\n                }\n            ]\n        }\n    ],\n"
        "    \"unlockPassword\": \"secret\"\n}\n",
        "");
    // Refused before anything is read or written; the fixture check in commands confirms the
    // document is untouched.
    row("export onto the document", {"export", known, "--format", "csv", "-o", known}, "", 1, "",
        "The output \"{dir}/known.qly\" is the document itself\n");

    // help and usage errors
    row("--help", {"--help"}, "", 0, "Usage: quillory-cli COMMAND [options] ARGUMENTS\n", "", Match::Prefix);
    // "help ls" gives the same usage text as "ls --help".
    row("help ls", {"help", "ls"}, "", 0, "Usage: quillory-cli ls [options] FILE\n", "", Match::Prefix);
    row("show --help", {"show", "--help"}, "", 0, "Usage: quillory-cli show [options] FILE FOLDER RECORD\n",
        "", Match::Prefix);
    // -h counts even after the positional arguments.
    row("find -h", {"find", sample, "-h"}, "", 0, "Usage: quillory-cli find [options] FILE TEXT\n", "",
        Match::Prefix);
    row("info --help", {"info", "--help"}, "", 0, "Usage: quillory-cli info FILE\n", "", Match::Prefix);
    row("export --help", {"export", "--help"}, "", 0, "Usage: quillory-cli export [options] FILE\n", "",
        Match::Prefix);
    row("import --help", {"import", "--help"}, "", 0, "Usage: quillory-cli import [options] OUT.qly IN\n", "",
        Match::Prefix);
    row("passwd --help", {"passwd", "--help"}, "", 0, "Usage: quillory-cli passwd [options] FILE\n", "",
        Match::Prefix);
    // Usage errors exit with 2; failures in opening, reading or writing exit with 1.
    row("no command", {}, "", 2, "", "quillory-cli: no command given\nTry 'quillory-cli --help'.\n");
    row("unknown command", {"list", sample}, "", 2, "",
        "quillory-cli: unknown command 'list'\nTry 'quillory-cli --help'.\n");
    // A missing positional argument names which one is missing and repeats the command's usage.
    row("missing argument", {"show", sample, "Mail"}, "", 2, "",
        "quillory-cli show: missing RECORD\nUsage: quillory-cli show [options] FILE FOLDER RECORD\n"
        "Try 'quillory-cli show --help'.\n");
    row("extra argument", {"ls", sample, "more"}, "", 2, "",
        "quillory-cli ls: unexpected argument 'more'\nUsage: quillory-cli ls [options] FILE\n"
        "Try 'quillory-cli ls --help'.\n");
    row("unknown option", {"ls", "--all", sample}, "", 2, "",
        "quillory-cli ls: unknown option '--all'\nUsage: quillory-cli ls [options] FILE\n"
        "Try 'quillory-cli ls --help'.\n");
    // An invalid option value lists the allowed values.
    row("bad scope", {"find", "--scope", "notes", sample, "x"}, "", 2, "",
        "quillory-cli find: invalid value 'notes' for '--scope' (use folders|records|data)\n"
        "Usage: quillory-cli find [options] FILE TEXT\nTry 'quillory-cli find --help'.\n");
    // An option with no value after it is a usage error, not an empty value.
    row("option without its value", {"export", sample, "--format"}, "", 2, "",
        "quillory-cli export: option '--format' needs a value\nUsage: quillory-cli export [options] FILE\n"
        "Try 'quillory-cli export --help'.\n");
    row("export without a format", {"export", sample}, "", 2, "",
        "quillory-cli export: the option --format is required\n");
    // The password may only go into JSON output.
    row("password in csv", {"export", sample, "--format", "csv", "--include-password"}, "", 2, "",
        "quillory-cli export: --include-password works with --format json only\n");
    // --from is required even when the input's name ends in a known extension.
    row("import without a source format", {"import", "{dir}/new.qly", "in.json"}, "", 2, "",
        "quillory-cli import: the option --from is required\n");
}

void TestCli::commands()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(Match, outMatch);
    QFETCH(QString, err);

    // Contents of every fixture before the run, so any write by a read-only command is caught.
    QHash<QString, QByteArray> before;
    for (const QString& fixture : std::as_const(m_fixtures))
        before.insert(fixture, readFile(path(fixture)));

    // Arguments and expected output both carry {dir}, expanded here to the temporary directory.
    for (QString& arg : args)
        arg = expand(arg);
    const Result result = runCli(args, input);
    // err is compared in full before out, so a mismatch shows the tool's message first.
    QCOMPARE(QString::fromUtf8(result.err), expand(err));
    if (outMatch == Match::Exact)
        QCOMPARE(QString::fromUtf8(result.out), expand(out));
    else
        QVERIFY2(result.out.startsWith(out.toUtf8()), result.out.constData());
    QCOMPARE(result.exitCode, exitCode);

    // Nothing here writes: every fixture is as it was, and nothing new was made.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), m_fixtures);
    for (const QString& fixture : std::as_const(m_fixtures))
        QVERIFY2(readFile(path(fixture)) == before.value(fixture), qPrintable(fixture));
}

void TestCli::terminalGetsControlCharactersEscaped_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("terminal");
    QTest::addColumn<QByteArray>("piped"); // empty: as on the terminal

    const QString file = QStringLiteral("{dir}/controls.qly");
    const QString folder = QStringLiteral("Mail\x1b]0;owned\x07");
    // On a terminal, control characters in names and texts are written as \xNN, but the tab stays
    // and the line breaks of the output's own layout stay; piped, the bytes are exact, newline in
    // a name included.
    QTest::newRow("ls") << QStringList{"ls", file}
                        << QByteArray(
                               "Mail\\x1b]0;owned\\x07 (Password)\n  two\\x0alines\n  Web\\x1b[2J\there\n")
                        << QByteArray("Mail\x1b]0;owned\x07 (Password)\n  two\nlines\n  Web\x1b[2J\there\n");
    // The notes' CRLF pairs split them into indented lines, while the C1 character is escaped as
    // \x9b and a lone CR as \x0d.
    QTest::newRow("show: lines of the notes kept")
        << QStringList{"show", "--show-password", file, folder, "Web\x1b[2J\there"}
        << QByteArray("Folder: Mail\\x1b]0;owned\\x07 (Password)\nRecord: Web\\x1b[2J\there\n"
                      "Username / Login Name: me\\x1b]52;c;aGk=\\x07\nPassword: p\\x1bw\nNotes/URL/etc.:\n"
                      "  first\n  \\x1b[31mred\\x9b\n  last\\x0dover\n")
        << QByteArray("Folder: Mail\x1b]0;owned\x07 (Password)\nRecord: Web\x1b[2J\there\n"
                      "Username / Login Name: me\x1b]52;c;aGk=\x07\nPassword: p\x1bw\nNotes/URL/etc.:\n"
                      "  first\n  \x1b[31mred\xc2\x9b\n  last\rover\n");
    // Only text1 contains "me", so one hit is reported; its folder and record names are escaped
    // like any other output.
    QTest::newRow("find") << QStringList{"find", "--scope", "data", file, "me"}
                          << QByteArray("Mail\\x1b]0;owned\\x07\tWeb\\x1b[2J\there\ttext1\n")
                          << QByteArray("Mail\x1b]0;owned\x07\tWeb\x1b[2J\there\ttext1\n");
    // Quoted CSV fields keep their line breaks even on a terminal, since they belong to the CSV's
    // own structure; the lone CR is still escaped.
    QTest::newRow("export csv: rows and lines kept")
        << QStringList{"export", "--format", "csv", file}
        << QByteArray("folder,kind,record,text1,text2,text3\r\nMail\\x1b]0;owned\\x07,1,\"two\nlines\",,,\r\n"
                      "Mail\\x1b]0;owned\\x07,1,Web\\x1b[2J\there,me\\x1b]52;c;aGk=\\x07,p\\x1bw,"
                      "\"first\r\n\\x1b[31mred\\x9b\r\nlast\\x0dover\"\r\n")
        << QByteArray("folder,kind,record,text1,text2,text3\r\nMail\x1b]0;owned\x07,1,\"two\nlines\",,,\r\n"
                      "Mail\x1b]0;owned\x07,1,Web\x1b[2J\there,me\x1b]52;c;aGk=\x07,p\x1bw,"
                      "\"first\r\n\x1b[31mred\xc2\x9b\r\nlast\rover\"\r\n");
    // JSON writes control characters as escapes of its own; only C1 passes, exactly as stored.
    QTest::newRow("export json stays exact")
        << QStringList{"export", "--format", "json", file}
        << QByteArray(
               "{\n    \"folders\": [\n        {\n            \"kind\": 1,\n            \"name\": "
               "\"Mail\\u001b]0;owned\\u0007\",\n            \"records\": [\n                {\n"
               "                    \"name\": \"two\\nlines\",\n                    \"text1\": \"\",\n"
               "                    \"text2\": \"\",\n                    \"text3\": \"\"\n"
               "                },\n                {\n                    \"name\": "
               "\"Web\\u001b[2J\\there\",\n                    \"text1\": \"me\\u001b]52;c;aGk=\\u0007\",\n"
               "                    \"text2\": \"p\\u001bw\",\n                    \"text3\": "
               "\"first\\r\\n\\u001b[31mred\xc2\x9b\\r\\nlast\\rover\"\n                }\n"
               "            ]\n        }\n    ]\n}\n")
        << QByteArray();
    // Messages on standard error quote names from the document.
    QTest::newRow("messages") << QStringList{"ls", "{dir}/dupcontrols.qly"}
                              << QByteArray(
                                     "Folder \"A\\x1b]0;t\\x07\" already exists. Please try a different "
                                     "name.\nUnable to add folder A\\x1b]0;t\\x07\nUnexpected file format.\n")
                              << QByteArray(
                                     "Folder \"A\x1b]0;t\x07\" already exists. Please try a different "
                                     "name.\nUnable to add folder A\x1b]0;t\x07\nUnexpected file format.\n");
}

// A shared document must not set the title, clear the screen or write the clipboard of the
// terminal it is shown on; redirected, the output stays exact.
void TestCli::terminalGetsControlCharactersEscaped()
{
    // With piped empty, the same bytes are expected on the terminal and through pipes.
    QFETCH(QStringList, args);
    QFETCH(QByteArray, terminal);
    QFETCH(QByteArray, piped);

    for (QString& arg : args)
        arg = expand(arg);
    // On the terminal standard error is merged into out, so the messages row finds its escaped
    // errors there.
    const Result onTerminal = runCliOnTerminal(args);
    QCOMPARE(onTerminal.out, terminal);
    // Through pipes the two streams come apart and are joined again, out first, to compare with
    // the same expectation.
    const Result throughPipes = runCli(args);
    QCOMPARE(throughPipes.out + throughPipes.err, piped.isEmpty() ? terminal : piped);
    // Escaping must not change success or failure.
    QCOMPARE(onTerminal.exitCode, throughPipes.exitCode);
}

void TestCli::opensOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    // A symbolic link to a document is followed and opened.
    QTest::newRow("link to a document") << "link.qly" << 0 << "";
    QTest::newRow("pipe") << "pipe.qly" << 1 << "Cannot open \"{file}\": Not a regular file\n";
    // A link is followed to what it points at, so a link to a pipe is refused like the pipe
    // itself.
    QTest::newRow("link to a pipe") << "pipelink.qly" << 1 << "Cannot open \"{file}\": Not a regular file\n";
    // A path starting with '/' is used as given, not placed in the temporary directory.
    QTest::newRow("endless device") << "/dev/zero" << 1 << "Cannot open \"{file}\": Not a regular file\n";
    // The limit is 1 GiB exactly; the file made for this row is one byte over it.
    QTest::newRow("larger than 1 GiB")
        << "huge.qly" << 1 << "Cannot open \"{file}\": Larger than 1 GiB, the most a document may be\n";
}

// A pipe would hang the tool and a device would be read until memory runs out: both are refused
// before anything is read, as is a file too large to be a document. Links are followed.
void TestCli::opensOnlyRegularFiles()
{
    // Each row gets its own directory, removed at the end of the row along with the pipe or the
    // large file.
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(QString, err);

    const QTemporaryDir special;
    QVERIFY(special.isValid());
    const QString file = name.startsWith(u'/') ? name : special.filePath(name);
    if (name == QLatin1String("link.qly")) {
        // The link points at sample.qly, so success shows "Folders: 7".
        QVERIFY(QFile::link(path(QStringLiteral("sample.qly")), file));
    } else if (name == QLatin1String("pipe.qly")) {
        // A pipe with no writer: opening it for reading would block, so the tool must check the
        // file type before opening.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (name == QLatin1String("pipelink.qly")) {
        // A second pipe, reached only through the link made next.
        const QString pipe = special.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, file));
    } else if (name == QLatin1String("huge.qly")) {
        QFile huge(file);
        // resize extends the file to 2^30 + 1 bytes without writing them, one byte past the 1 GiB
        // limit.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(1) << 30) + 1));
    }

    // info is used because it reads the file and reports the folder count.
    const Result result = runCli({"info", file});
    // {file} stands for the path of this row, absolute or inside the row's directory.
    QCOMPARE(QString::fromUtf8(result.err), QString(err).replace(QLatin1String("{file}"), file));
    QCOMPARE(result.exitCode, exitCode);
    // Only the linked document succeeds, and its seven folders show the link led to sample.qly.
    if (exitCode == 0)
        QVERIFY(result.out.contains("Folders: 7\n"));
}

void TestCli::roundTrip_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("json") << QStringLiteral("json");
    QTest::newRow("csv") << QStringLiteral("csv");
}

// document -> format -> document -> format keeps every folder, kind, record and text. Texts in
// Windows-1252 come back in their UTF-8 form; everything else comes back byte for byte.
void TestCli::roundTrip()
{
    QFETCH(QString, format);
    // Each format gets its own exported file, but both rows import into the same document.
    const QString exported = path(QStringLiteral("first.") + format);
    const QString imported = path(QStringLiteral("roundtrip.qly"));
    // Leftovers from an earlier row are removed: import refuses an existing target and export -o
    // would replace it.
    QFile::remove(exported);
    QFile::remove(imported);

    Result result =
        runCli({"export", path(QStringLiteral("sample.qly")), "--format", format, "-o", exported});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // After masking the current-user bits, only owner read and write may remain, so neither the
    // export nor the document below is readable by group or others.
    QCOMPARE(QFile::permissions(exported) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    result = runCli({"import", imported, "--from", format, exported});
    QCOMPARE(result.err, QByteArray());
    // The counts reflect sampleModel: seven folders and seven records.
    QCOMPARE(result.out, "Imported 7 folders and 7 records into " + imported.toUtf8() + ".\n");
    QCOMPARE(result.exitCode, 0);
    // Without --password-key the imported document is keyed by the pass phrase.
    QCOMPARE(signatureOf(imported), 0x02051988u);
    QCOMPARE(QFile::permissions(imported) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    result = runCli({"export", imported, "--format", format});
    QCOMPARE(result.exitCode, 0);
    // The second export must equal the first byte for byte, so the format loses nothing that the
    // export shows.
    QCOMPARE(result.out, readFile(exported));

    const Opened original = openFile(path(QStringLiteral("sample.qly")));
    const Opened back = openFile(imported);
    QVERIFY(original.ok && back.ok);
    // The Windows-1252 texts come back in UTF-8, so the expected content is mapped the same way
    // before comparing.
    QList<QByteArrayList> expected = contentOf(*original.model);
    for (QByteArrayList& row : expected) {
        for (QByteArray& text : row)
            text.replace("Caf\xe9", "Caf\xc3\xa9").replace("\x80uro", "\xe2\x82\xacuro");
    }
    // Folder kinds, including kind 7, and all texts must match after the round trip.
    QCOMPARE(contentOf(*back.model), expected);
}

void TestCli::importKeePassXcCsv()
{
    // As KeePassXC writes it: every field quoted, the group path from the root, notes over lines.
    const QByteArray csv =
        "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last Modified\","
        "\"Created\"\n"
        "\"Root\",\"Router\",\"admin\",\"r0uter!\",\"http://"
        "192.168.0.1\",\"\",\"\",\"0\",\"2024-01-02T10:00:00Z\","
        "\"2024-01-01T10:00:00Z\"\n"
        "\"Root/Email\",\"Gmail\",\"me@example.com\",\"p,w\"\"1 \",\"https://mail.example.com\",\"first "
        "line\n"
        "second line\",\"\",\"1\",\"2024-01-02T10:00:00Z\",\"2024-01-01T10:00:00Z\"\n"
        "\"Root/Email\",\"Gmail\",\"someone else\",\"x\",\"\",\"\",\"\",\"1\",\"\",\"\"\n"
        "\"Root/Email\",\"Notes only\",\"\",\"\",\"\",\"just notes\",\"\",\"1\",\"\",\"\"\n";
    // The header's order and extra columns (TOTP, Icon, dates) are KeePassXC's; only some of them
    // are imported.
    QVERIFY(writeFile(path(QStringLiteral("keepassxc.csv")), csv));
    const QString target = path(QStringLiteral("kp.qly"));
    QFile::remove(target);

    const Result result =
        runCli({"import", target, "--from", "keepassxc-csv", path(QStringLiteral("keepassxc.csv"))});
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("Record \"Gmail\" already exists. Please try a different name.\n"
                            "Skipped record \"Gmail\" in folder \"Root/Email\" (line 5)\n"));
    // Two folders and three records imported, one record skipped; the exit status stays 0.
    QCOMPARE(result.out, "Imported 2 folders and 3 records into " + target.toUtf8() + "; 1 skipped.\n");
    QCOMPARE(result.exitCode, 0);

    const Opened opened = openFile(target);
    QVERIFY(opened.ok);
    // Group becomes the folder name, unchanged, and kind 1; Username and Password go to text1 and
    // text2; the notes, with their line breaks turned into CRLF, are followed by a "URL: " line in
    // text3. Router has no notes, so its text3 is only the URL line.
    const QList<QByteArrayList> expected{
        {"Root", "1"},
        {"Router", "admin", "r0uter!", "URL: http://192.168.0.1"},
        {"Root/Email", "1"},
        {"Gmail", "me@example.com", "p,w\"1 ", "first line\r\nsecond line\r\nURL: https://mail.example.com"},
        {"Notes only", "", "", "just notes"},
    };
    QCOMPARE(contentOf(*opened.model), expected);
}

void TestCli::importReportsAndSkipsDuplicates()
{
    // Holds a duplicate record, a duplicate folder name of another kind, a kind given by name, a
    // text with a zero character and a numeric kind of 258.
    const QByteArray json = R"({"folders": [
        {"name": "A", "kind": 1, "records": [{"name": "r", "text1": "first"}, {"name": "r", "text1": "second"}]},
        {"name": "A", "kind": 2, "records": [{"name": "x"}]},
        {"name": "B", "kind": "registration", "records": [{"name": "z", "text1": "a\u0000b"}, {"name": "y"}]},
        {"name": "C", "kind": 258}
    ], "unlockPassword": "lockme"})";
    QVERIFY(writeFile(path(QStringLiteral("dups.json")), json));
    const QString target = path(QStringLiteral("dups.qly"));
    QFile::remove(target);

    const Result result = runCli({"import", target, "--from", "json", path(QStringLiteral("dups.json"))});
    // A skipped folder counts with its records: the second r, the second A and its record x, and z
    // make 4 skipped, leaving folders A, B and C with records r and y.
    QCOMPARE(
        QString::fromUtf8(result.err),
        QStringLiteral("Record \"r\" already exists. Please try a different name.\n"
                       "Skipped record \"r\" in folder \"A\" (folder 1, record 2)\n"
                       "Folder \"A\" already exists. Please try a different name.\n"
                       "Skipped folder \"A\" with its 1 record (folder 2)\n"
                       "Skipped record \"z\" in folder \"B\" (folder 3, record 1): a zero character cannot "
                       "be stored\n"));
    QCOMPARE(result.out, "Imported 3 folders and 2 records into " + target.toUtf8() + "; 4 skipped.\n");
    QCOMPARE(result.exitCode, 0);

    // The unlock password comes along; without --password-key the pass phrase enciphers.
    QCOMPARE(signatureOf(target), 0x02051988u);
    const Opened opened = openFile(target);
    QVERIFY(opened.ok);
    QCOMPARE(opened.unlockPassword, QByteArray("lockme"));
    // Kind 258 comes back as 2, and the kind name "registration" as 2 as well.
    const QList<QByteArrayList> expected{
        {"A", "1"}, {"r", "first", "", ""}, {"B", "2"}, {"y", "", "", ""}, {"C", "2"},
    };
    QCOMPARE(contentOf(*opened.model), expected);
}

void TestCli::importWithPasswordKey()
{
    const QString target = path(QStringLiteral("keyed.qly"));
    QFile::remove(target);
    QVERIFY(
        writeFile(path(QStringLiteral("keyed.csv")), "folder,kind,record,text1,text2,text3\nF,1,R,u,p,n\n"));

    // From a script the password is one line of standard input.
    const Result result =
        runCli({"import", "--password-key", target, "--from", "csv", path(QStringLiteral("keyed.csv"))},
               "t0ps3cret\n");
    // Nothing on standard error: the password line is not echoed or reported.
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // --password-key leaves the file keyed by the unlock password instead of the pass phrase.
    QCOMPARE(signatureOf(target), 0x11291997u);
    const Opened opened = openFile(target, "t0ps3cret");
    QVERIFY(opened.ok);
    // asked shows the in-process open needed the password, unlike the pass-phrase files.
    QVERIFY(opened.asked);
    QCOMPARE(opened.unlockPassword, QByteArray("t0ps3cret"));
    QCOMPARE(contentOf(*opened.model), (QList<QByteArrayList>{{"F", "1"}, {"R", "u", "p", "n"}}));

    // No password, or an empty one, saves nothing.
    QFile::remove(target);
    // With no input there is no password line at all.
    QCOMPARE(
        runCli({"import", "--password-key", target, "--from", "csv", path(QStringLiteral("keyed.csv"))}).err,
        QByteArray("No password given\n"));
    // An empty line is a given password of length zero and is refused with its own message.
    QCOMPARE(
        runCli({"import", "--password-key", target, "--from", "csv", path(QStringLiteral("keyed.csv"))}, "\n")
            .err,
        QByteArray("The password must not be empty\n"));
    // Neither refusal leaves a file behind.
    QVERIFY(!QFile::exists(target));
}

void TestCli::importRefusesToOverwrite()
{
    // A copy of known.qly, so the fixture itself stays unchanged for other tests.
    const QString target = fresh(QStringLiteral("known.qly"), QStringLiteral("taken.qly"));
    QVERIFY(
        writeFile(path(QStringLiteral("one.csv")), "folder,kind,record,text1,text2,text3\r\nF,1,R,,,\r\n"));
    const QByteArray before = readFile(target);

    Result result = runCli({"import", target, "--from", "csv", path(QStringLiteral("one.csv"))});
    // Refused with exit 1 rather than usage exit 2, and the old document stays byte for byte.
    QCOMPARE(result.err, "\"" + target.toUtf8() + "\" already exists; use --force to replace it\n");
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(readFile(target), before);

    // --force replaces the whole document; none of the old content remains.
    result = runCli({"import", "--force", target, "--from", "csv", path(QStringLiteral("one.csv"))});
    QCOMPARE(result.exitCode, 0);
    const Opened opened = openFile(target);
    QVERIFY(opened.ok);
    QCOMPARE(contentOf(*opened.model), (QList<QByteArrayList>{{"F", "1"}, {"R", "", "", ""}}));
}

void TestCli::importFromStandardInput()
{
    const QString target = path(QStringLiteral("piped.qly"));
    QFile::remove(target);
    // "-" as IN reads the CSV from standard input.
    Result result = runCli({"import", target, "--from", "csv", "-"},
                           "folder,kind,record,text1,text2,text3\nF,2,R,a,b,c\n");
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    const Opened opened = openFile(target);
    QVERIFY(opened.ok);
    QCOMPARE(contentOf(*opened.model), (QList<QByteArrayList>{{"F", "2"}, {"R", "a", "b", "c"}}));

    // Standard input cannot carry both the document and its password.
    QFile::remove(target);
    // The header lacks kind; the run fails on the option clash first, with exit 2, before the
    // input is read.
    result = runCli({"import", "--password-key", target, "--from", "csv", "-"}, "folder,record\nF,R\n");
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err,
             QByteArray("quillory-cli import: standard input cannot give both IN and the password\n"));
    QVERIFY(!QFile::exists(target));
}

void TestCli::importRejectsMalformedInput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");

    // Only the start of each message is compared, so any detail after it, such as the offset
    // number, may vary.
    QTest::newRow("not json") << "json" << QByteArray("{\"folders\": [") << "not valid JSON at offset";
    QTest::newRow("json without folders")
        << "json" << QByteArray("[]") << "expected an object with a \"folders\" array";
    QTest::newRow("json kind")
        << "json" << QByteArray(R"({"folders": [{"name": "F", "kind": "Secret"}]})")
        << "folder 1: \"kind\" must be a number or Password, Registration or Miscellaneous";
    QTest::newRow("json text")
        << "json"
        << QByteArray(R"({"folders": [{"name": "F", "kind": 1, "records": [{"name": "R", "text2": 5}]}]})")
        << "folder 1, record 1: \"text2\" must be a string";
    QTest::newRow("csv quote not closed")
        << "csv" << QByteArray("folder,kind,record\nF,1,\"R\n") << "line 2: a quoted field is not closed";
    QTest::newRow("csv text after quote") << "csv" << QByteArray("folder,kind,record\nF,1,\"R\"x\n")
                                          << "line 2: unexpected text after a closing quote";
    // CRLF line ends count like LF for line numbers: the second line has 2 fields against the
    // header's 3.
    QTest::newRow("csv width") << "csv" << QByteArray("folder,kind,record\r\nF,1\r\n")
                               << "line 2: 2 fields where the header has 3";
    QTest::newRow("csv kind")
        << "csv" << QByteArray("folder,kind,record\nF,x,R\n")
        << "line 2: the kind \"x\" is not a number nor Password, Registration or Miscellaneous";
    QTest::newRow("csv header") << "csv" << QByteArray("name,kind\nF,1\n")
                                << "line 1: the header needs the columns folder and record";
    // The KeePassXC reader refuses a header without Group and Title even when the content is valid
    // generic CSV.
    QTest::newRow("keepassxc header")
        << "keepassxc-csv" << QByteArray("folder,kind,record\nF,1,R\n")
        << "line 1: not a KeePassXC export: the header needs the columns Group and Title";
}

void TestCli::importRejectsMalformedInput()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    const QString source = path(QStringLiteral("bad.in"));
    const QString target = path(QStringLiteral("bad.qly"));
    QVERIFY(writeFile(source, input));
    QFile::remove(target);

    const Result result = runCli({"import", target, "--from", format, source});
    // Every message begins with the source path; the row's error follows.
    const QString expected = QStringLiteral("Cannot import \"%1\": %2").arg(source, error);
    QVERIFY2(QString::fromUtf8(result.err).startsWith(expected), result.err.constData());
    QCOMPARE(result.exitCode, 1);
    // A rejected input leaves no document behind.
    QVERIFY(!QFile::exists(target));
}

void TestCli::passwd_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QByteArray>("newPassword"); // the file's password afterwards, when it changed

    // A pass-phrase file asks for no current password, so the input is only the new password and
    // its repeat.
    QTest::newRow("pass phrase to password")
        << "sample.qly" << QByteArray("n3w\nn3w\n") << 0 << "" << QByteArray("n3w");
    // A password-keyed file takes three lines: the current password, the new one and its repeat.
    QTest::newRow("password to password")
        << "locked.qly" << QByteArray("hunter2\nn3w\nn3w\n") << 0 << "" << QByteArray("n3w");
    // An empty new password and an empty repeat remove the password, leaving the file under the
    // pass phrase.
    QTest::newRow("password removed")
        << "locked.qly" << QByteArray("hunter2\n\n\n") << 0 << "" << QByteArray();
    // This file is keyed by the pass phrase but holds an unlock password, which is asked for
    // before the new one.
    QTest::newRow("unlock password asked for")
        << "phrasepw.qly" << QByteArray("lockme\nn3w\nn3w\n") << 0 << "" << QByteArray("n3w");
    QTest::newRow("wrong unlock password")
        << "phrasepw.qly" << QByteArray("lockm3\nn3w\nn3w\n") << 1 << "Incorrect password entered\n"
        << QByteArray();
    QTest::newRow("wrong file password")
        << "locked.qly" << QByteArray("hunter3\nn3w\nn3w\n") << 1
        << "Unable to open file.\nFile decryption failed.\nUnexpected file format.\n"
        << QByteArray();
    QTest::newRow("verify differs") << "locked.qly" << QByteArray("hunter2\nn3w\nn3W\n") << 1
                                    << "Verify password does not match!\n"
                                    << QByteArray();
    // Input ending before the repeat counts as a mismatch, not as a missing password.
    QTest::newRow("input ends") << "locked.qly" << QByteArray("hunter2\nn3w\n") << 1
                                << "Verify password does not match!\n"
                                << QByteArray();
    // Only the current password is given; no new one follows.
    QTest::newRow("no new password") << "locked.qly" << QByteArray("hunter2\n") << 1 << "No password given\n"
                                     << QByteArray();
}

void TestCli::passwd()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QByteArray, newPassword);
    // A fresh copy per row, so a changed password never leaks into the fixture or the next row.
    const QString file = fresh(fixture, QStringLiteral("passwd.qly"));
    const QByteArray before = readFile(file);
    // Read from the fixture with "hunter2" answering any prompt; only locked.qly is keyed by it,
    // and a failed load gives an empty list.
    const QList<QByteArrayList> content = contentOf(*openFile(path(fixture), "hunter2").model);

    const Result result = runCli({"passwd", file}, input);
    QCOMPARE(QString::fromUtf8(result.err), err);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode != 0) {
        // A failed passwd must leave the file byte for byte as it was.
        QCOMPARE(readFile(file), before);
        return;
    }
    QCOMPARE(result.out, newPassword.isEmpty() ? QByteArray("Password has been removed\n")
                                               : QByteArray("Password has been changed\n"));
    // The signature follows the new key: the unlock password, or the pass phrase once the password
    // is removed.
    QCOMPARE(signatureOf(file), newPassword.isEmpty() ? 0x02051988u : 0x11291997u);
    const Opened opened = openFile(file, newPassword);
    QVERIFY(opened.ok);
    QCOMPARE(opened.unlockPassword, newPassword);
    // Changing the password must keep every folder, record and text.
    QCOMPARE(contentOf(*opened.model), content);
}

namespace {

// Makes every write to a regular file fail once the child runs, as a full disk would.
void noFileGrowth()
{
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG, reported as "File too large",
    // instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // A size limit of zero lets files be created and truncated but not grow, so any write to a
    // regular file fails.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
}

} // namespace

void TestCli::failedWriteLeavesFileAsItWas_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("err");

    // Both saves report the failed write and then the failed save.
    const QString saveFailed =
        QStringLiteral("Cannot write \"{dir}/full.qly\": File too large\nFailed to save document.\n");
    // The lines give the current password and the new one twice, so passwd reaches the save before
    // failing.
    QTest::newRow("passwd") << QStringList{"passwd", "{dir}/full.qly"} << QByteArray("hunter2\nn3w\nn3w\n")
                            << saveFailed;
    // --force lets the import reach the write over the existing full.qly.
    QTest::newRow("import --force") << QStringList{"import", "--force", "{dir}/full.qly",
                                                   "--from", "csv",     "{dir}/full.csv"}
                                    << QByteArray() << saveFailed;
    // export -o names an existing file; its message has no "Failed to save document" line.
    QTest::newRow("export -o") << QStringList{"export", "{dir}/sample.qly", "--format", "json",
                                              "-o",     "{dir}/full.qly"}
                               << QByteArray() << "Cannot write \"{dir}/full.qly\": File too large\n";
}

// A write that cannot be completed fails, says so, and leaves the target and its folder exactly as
// they were: no short file in its place, no temporary file left behind.
void TestCli::failedWriteLeavesFileAsItWas()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, err);
    // A copy of locked.qly, whose password "hunter2" the passwd row supplies.
    const QString file = fresh(QStringLiteral("locked.qly"), QStringLiteral("full.qly"));
    QVERIFY(writeFile(path(QStringLiteral("full.csv")), "folder,record\nF,R\n"));
    const QByteArray before = readFile(file);
    // The listing taken before the run; an equal listing after it shows no temporary file was
    // left.
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);

    for (QString& arg : args)
        arg = expand(arg);
    // noFileGrowth runs only in the child, so the test itself can still write files.
    const Result result = runCli(args, input, noFileGrowth);
    QCOMPARE(QString::fromUtf8(result.err), expand(err));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(readFile(file), before);
    // The same names as before: the failed write neither removed the target nor left a temporary
    // file.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
}

// Output sent to a file that cannot take it is a failure too, not a silent short export.
void TestCli::failedStandardOutputIsReported()
{
    // Not runCli, because standard output must be a regular file under the size limit rather than
    // a pipe.
    QProcess process;
    process.setChildProcessModifier(noFileGrowth);
    // The limit applies to this file too, so the first write of the export fails.
    process.setStandardOutputFile(path(QStringLiteral("stdout.json")));
    process.start(QStringLiteral(QUILLORY_CLI_PATH),
                  {"export", path(QStringLiteral("sample.qly")), "--format", "json"});
    // Only completion within the time limit is checked here; the exit code is compared below.
    QVERIFY(process.waitForFinished(60000));
    // A failed write to standard output is reported, not ignored.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("quillory-cli: cannot write the output: File too large\n"));
    QCOMPARE(process.exitCode(), 1);
}

void TestCli::missingLegacyProvider_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("err");

    // The same message CompatibleCipher reports when its cipher is missing, followed by a newline.
    const QString unavailable = QString::fromLatin1(CompatibleCipher::UnavailableMessage) + u'\n';
    const QString openFailed = unavailable + QStringLiteral("Unexpected file format.\n");
    QTest::newRow("pass-phrase file") << QStringList{"ls", "{dir}/sample.qly"} << QByteArray() << openFailed;
    // No password is asked for: no password could open it.
    QTest::newRow("password file") << QStringList{"show", "{dir}/known.qly", "Mail", "Web"}
                                   << QByteArray("secret\n") << openFailed;
    // passwd fails at the first step, opening the file, before asking for the new password.
    QTest::newRow("passwd") << QStringList{"passwd", "{dir}/locked.qly"} << QByteArray("hunter2\nn3w\nn3w\n")
                            << openFailed;
    // import needs the cipher only for saving, so it fails there and creates no document.
    QTest::newRow("import") << QStringList{"import", "{dir}/new.qly", "--from", "csv", "{dir}/new.csv"}
                            << QByteArray() << unavailable + QStringLiteral("Failed to save document.\n");
}

// Where OpenSSL's legacy provider cannot be loaded, RC2 is missing: the tool says so instead of
// blaming the password, and writes nothing.
void TestCli::missingLegacyProvider()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, err);
    QVERIFY(writeFile(path(QStringLiteral("new.csv")), "folder,record\nF,R\n"));
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);
    // An empty directory, removed when the test ends.
    QTemporaryDir noModules;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // OPENSSL_MODULES points OpenSSL at the empty directory, so no provider module can be loaded
    // in the child.
    environment.insert(QStringLiteral("OPENSSL_MODULES"), noModules.path());

    for (QString& arg : args)
        arg = expand(arg);
    const Result result = runCli(args, input, {}, environment);
    QCOMPARE(QString::fromUtf8(result.err), expand(err));
    QCOMPARE(result.exitCode, 1);
    // Nothing was written: the list of files is as before.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
}

// The tool is driven as a separate process, so the test needs no GUI application, only QtTest's
// event loop.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
