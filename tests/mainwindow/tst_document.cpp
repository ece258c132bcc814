/*
 * Tests Document end to end on real files in a temporary folder. It covers opening password,
 * pass-phrase, empty and malformed files; failed opens that either reset or keep the current
 * document; saves that keep a file's mode and owner and leave the old file whole on failure; the
 * ask-to-save flow and file commands; the first-run offer of sample folders; and the recent-file
 * list. Each test builds a Fixture, which puts settings in a temporary store, answers message
 * boxes and prompts from queues, and records every lock state the document asks for. Test files
 * come from DocumentFile::save on a sample model or from BodyBuilder bodies enciphered and given a
 * signature. Answers must be queued before the call that raises the box or prompt, because the
 * checks afterwards compare what was asked with what was expected.
 */
#include "bodybuilder.h"
#include "document/documentfile.h"
#include "document/safefile.h"
#include "mainwindow/document.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "security/compatiblecipher.h"
#include "services/recentfilelist.h"
#include "services/settings.h"
#include "services/settingsstore.h"
#include "testsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The general message that ends each failed open, shown after the specific one.
const QString Unexpected = QStringLiteral("Unexpected file format.");
const QString Decryption = QStringLiteral("Unable to open file.\nFile decryption failed.");
const QString FailedToSave = QStringLiteral("Failed to save document.");
// The question's two lines are joined with CR LF, as the document sends them.
const QString FirstRunQuestion = QStringLiteral(
    "This is your first time running Quillory ...\r\nWould you like default folders set up for you?");
// The first four bytes of a file, read little-endian, choose its key: the built-in pass phrase or
// the unlock password, as saveRoundTrip reads them back.
constexpr quint32 PassPhraseSignature = 0x02051988;
constexpr quint32 PasswordSignature = 0x11291997;

// A body enciphered with the built-in pass phrase, as a whole file.
QByteArray passPhraseFile(QByteArray body)
{
    // body is enciphered in place; a failure only warns, leaving the plain body to be wrapped.
    if (!CompatibleCipher().encipher(body))
        qWarning("enciphering failed");
    // fileWithSignature puts the signature in front. With no body, as in the 4-byte rows, the file
    // is the signature alone.
    return fileWithSignature(PassPhraseSignature, body);
}

// Two folders with a record each: five items with the root.
void fillSample(HierarchyModel& model)
{
    // Web's slots 1 to 3 hold an address, a password and notes with a CR LF inside; Editor holds
    // only a key, in slot 2.
    const QModelIndex web = model.addRecord(model.addFolder("Mail", KindPassword), "Web");
    model.setRecordText(web, 1, "me@example.net");
    model.setRecordText(web, 2, "hunter2");
    model.setRecordText(web, 3, "line one\r\nline two");
    model.setRecordText(model.addRecord(model.addFolder("Keys", KindRegistration), "Editor"), 2, "KEY-1");
}

// A sample document written by the file writer with the given key choice.
QByteArray sampleFile(const QByteArray& unlockPassword, bool encryptWithPassword)
{
    ScriptedMessages quiet;
    HierarchyModel model;
    fillSample(model);
    DocHeader header;
    // A failed write gives an empty array, which the tests would see as a 0-byte file.
    return DocumentFile::save(model, header, unlockPassword, encryptWithPassword).value_or(QByteArray());
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Succeeds only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file reads as empty, the same as a 0-byte one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString rootLabel(const Document& doc)
{
    // The root's label shows the file name, or Untitled when there is no path.
    return QString::fromUtf8(doc.model().label(doc.model().root()));
}

// Every folder and record with its texts, in tree order, for comparing documents.
QStringList contents(const HierarchyModel& model)
{
    // Covers two levels only, folders and then their records. A record named Web with texts a, b
    // and c becomes "  Web: a|b|c" under its folder's line, so any change of order, kind or text
    // breaks equality.
    QStringList result;
    const QModelIndex root = model.root();
    for (int f = 0; f < model.rowCount(root); ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        result << QStringLiteral("%1 (%2)")
                      .arg(QString::fromUtf8(model.label(folder)))
                      .arg(model.folderKind(folder));
        for (int r = 0; r < model.rowCount(folder); ++r) {
            const RecordData* data = model.recordData(model.index(r, 0, folder));
            result << QStringLiteral("  %1: %2|%3|%4")
                          .arg(QString::fromUtf8(data->name), QString::fromUtf8(data->text1),
                               QString::fromUtf8(data->text2), QString::fromUtf8(data->text3));
        }
    }
    return result;
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// A device that takes `limit` bytes and then fails, like a disk that fills up.
class FailingDevice : public QIODevice
{
public:
    // Opens itself for writing at once. limit counts bytes over the device's whole life: with 10,
    // writes of 6 and 6 take 6 and then 4, and a third write returns -1.
    explicit FailingDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }
    const QByteArray& written() const { return m_written; }

protected:
    // Reading always fails; the device only takes writes.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // Room left under the limit. Once it reaches zero every write is refused; before that, a
        // larger write is cut to what fits.
        const qint64 room = m_limit - m_written.size();
        if (room <= 0)
            return -1;
        const qint64 taken = std::min(room, size);
        m_written.append(data, taken);
        return taken;
    }

private:
    qint64 m_limit;
    QByteArray m_written;
};

// Files may not grow past `bytes` while it lives: writes beyond fail as on a full disk, for root too.
class FileSizeLimit
{
public:
    // Lowers only the soft file-size limit and keeps the hard one. It also ignores SIGXFSZ, so a
    // write past the limit fails with an error instead of ending the process. active() is false
    // when the limit could not be set.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // Restores the limit and the signal handler, both shared by the whole process, when the test's
    // scope ends.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // Not copyable, since two copies would each restore the process-wide state.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

// One document with everything around it: settings in a temporary store, scripted boxes and
// prompts, a main window, a recent-file list and a record of the lock requests.
struct Fixture
{
    // Members are built in declaration order and destroyed in reverse. The temporary store
    // therefore exists before Settings is made and outlives it, and the document comes after the
    // settings it is given.
    TemporarySettings store;
    ScriptedMessages messages;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    QWidget mainWindow;
    Settings settings;
    RecentFileList recent;
    Document doc{settings};
    // Records each lockStateRequested emission; its first argument is the lock state asked for.
    QSignalSpy locks{&doc, &Document::lockStateRequested};

    Fixture()
    {
        // The main window becomes the parent of the document's prompts, as openFiles checks.
        doc.setMainWindow(&mainWindow);
        doc.setRecentFileList(&recent);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // The lock state last asked for; none when nothing was asked.
    std::optional<bool> lastLock() const
    {
        // Tests clear the spy first when only the requests from the call under test should count.
        return locks.isEmpty() ? std::nullopt : std::optional<bool>(locks.last().first().toBool());
    }
};

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void newDocument();
    void openFiles_data();
    void openFiles();
    void unreadableFileKeepsDocument_data();
    void unreadableFileKeepsDocument();
    void saveRoundTrip_data();
    void saveRoundTrip();
    void largeSaveBuildsImageOnWorker();
    void saveKeepsModeOfExistingFile();
    void saveKeepsOwnerOfExistingFile();
    void saveRemovesTemporaryFilesOfKilledSaves();
    void passPhraseFileKeepsItsKey();
    void cipherUnavailable_data();
    void cipherUnavailable();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void imageToFailingDevice_data();
    void imageToFailingDevice();
    void askToSaveChanges_data();
    void askToSaveChanges();
    void fileCommands();
    void firstRunOffer_data();
    void firstRunOffer();
    void firstRunOfferMadeOnce();
    void recentFileList();
    void recentFileListPersistence();
    void recentFilesFollowOpenAndSave();
};

void TestDocument::newDocument()
{
    Fixture f;
    QCOMPARE(rootLabel(f.doc), QStringLiteral("Untitled"));
    QVERIFY(!f.doc.isModified());

    fillSample(f.doc.model());
    f.settings.unlockPassword = "pw";
    f.settings.encryptFileWithPassword = false;
    QSignalSpy paths(&f.doc, &Document::pathChanged);
    // startNew empties the tree, clears the unlock password and asks for the unlocked state.
    QVERIFY(f.doc.startNew());
    QCOMPARE(f.doc.model().folderCount(), 0);
    QCOMPARE(f.doc.model().recordCount(), 0);
    QVERIFY(f.settings.unlockPassword.isEmpty());
    QVERIFY(!f.settings.encryptFileWithPassword); // a new document leaves the option alone
    QCOMPARE(f.lastLock(), std::optional<bool>(false));
    // The header returns to all zero bytes.
    QCOMPARE(f.doc.header().toByteArray(), QByteArray(DocHeader::Size, '\0'));
    QVERIFY(!f.doc.isModified());
    QVERIFY(f.doc.path().isEmpty());
    QCOMPARE(rootLabel(f.doc), QStringLiteral("Untitled"));
    QCOMPARE(f.doc.model().image(f.doc.model().root()), int(HierarchyModel::ImageRootClosed));
    // The path was already empty, so no pathChanged is emitted.
    QVERIFY(paths.isEmpty());
}

// ---- opening --------------------------------------------------------------------------------------

void TestDocument::openFiles_data()
{
    // typed is the answer to the password prompt. encryptBefore and encryptAfter are the encrypt
    // option around the open, locked is the last lock state asked for, and folders is the count
    // left in the tree.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("typed"); // "<none>": no prompt; "<cancel>": the prompt is cancelled
    QTest::addColumn<bool>("encryptBefore");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QByteArray>("unlockPassword");
    QTest::addColumn<bool>("encryptAfter");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("folders");

    const QByteArray none("<none>");
    const QStringList silent;
    // One password file, shared by the rows that try passwords on it.
    const QByteArray passwordFile = sampleFile("secret", true);

    // A pass-phrase file needs no prompt. The unlock password comes from the file, the option ends
    // off, and the locked state is asked for, with a password here and without one in the next
    // row.
    QTest::newRow("pass phrase") << sampleFile("inner", false) << none << true << silent << true
                                 << QByteArray("inner") << false << true << 2;
    QTest::newRow("pass phrase, no password")
        << sampleFile({}, true) << none << true << silent << true << QByteArray() << false << true << 2;
    // A password file prompts. Opened with the right password, it leaves the option on and asks
    // for the unlocked state.
    QTest::newRow("password, option on") << passwordFile << QByteArray("secret") << true << silent << true
                                         << QByteArray("secret") << true << false << 2;
    // Opened with its password, saved with it: the option follows the file both ways.
    QTest::newRow("password, option off") << passwordFile << QByteArray("secret") << false << silent << true
                                          << QByteArray("secret") << true << false << 2;
    // A failed open leaves an empty Untitled document with no password and the option on, even
    // when the option was off before.
    QTest::newRow("wrong password, option off")
        << passwordFile << QByteArray("Secret") << false << QStringList{Decryption, Unexpected} << false
        << QByteArray() << true << false << 0;
    QTest::newRow("wrong password") << passwordFile << QByteArray("Secret") << true
                                    << QStringList{Decryption, Unexpected} << false << QByteArray() << true
                                    << false << 0;
    QTest::newRow("empty password") << passwordFile << QByteArray() << true
                                    << QStringList{Decryption, Unexpected} << false << QByteArray() << true
                                    << false << 0;
    // Cancelling the prompt gives its own message instead of the decryption one.
    QTest::newRow("cancelled prompt")
        << passwordFile << QByteArray("<cancel>") << true << QStringList{"Unable to decrypt file", Unexpected}
        << false << QByteArray() << true << false << 0;
    // An empty file opens as an empty document and keeps the option. The lock asked for is the
    // opposite of the option, as this row and the next show.
    QTest::newRow("0 bytes") << QByteArray() << none << true << silent << true << QByteArray() << true
                             << false << 0;
    QTest::newRow("0 bytes, option off")
        << QByteArray() << none << false << silent << true << QByteArray() << false << true << 0;
    // Too short to hold a signature.
    QTest::newRow("3 bytes") << QByteArray("\x88\x19\x05", 3) << none << true
                             << QStringList{"Error reading file", Unexpected} << false << QByteArray() << true
                             << false << 0;
    // A signature with nothing after it gives only the general message; with a pass-phrase
    // signature the option ends off.
    QTest::newRow("4 bytes, pass phrase")
        << fileWithSignature(PassPhraseSignature) << none << true << QStringList{Unexpected} << false
        << QByteArray() << false << false << 0;
    // A password signature alone still prompts before the missing body is found.
    QTest::newRow("4 bytes, password")
        << fileWithSignature(PasswordSignature) << QByteArray("pw") << true << QStringList{Unexpected}
        << false << QByteArray() << true << false << 0;
    // The first four bytes match neither signature.
    QTest::newRow("other signature") << QByteArray("QLRY and more") << none << true
                                     << QStringList{"Not a valid Quillory file", Unexpected} << false
                                     << QByteArray() << true << false << 0;
    // A properly enciphered body whose own header carries a different signature value.
    QTest::newRow("wrong inner signature")
        << passPhraseFile(BodyBuilder().header(0, 0x08251998).folder("F", 1)) << none << true
        << QStringList{"Invalid file signature.\nQuillory file is corrupt.", Unexpected} << false
        << QByteArray() << false << false << 0;
    // After a valid folder comes a byte the reader does not accept as an item tag.
    QTest::newRow("bad tag") << passPhraseFile(BodyBuilder().header().folder("F", 1).raw("\x07")) << none
                             << true << QStringList{"File is corrupt.", Unexpected} << false << QByteArray()
                             << false << false << 0;
    // A repeated folder name fails the add with the usual name-clash box, then the add's failure
    // and the general message: three boxes in all.
    QTest::newRow("duplicate folder")
        << passPhraseFile(BodyBuilder().header().folder("Mail", 1).folder("Mail", 2)) << none << true
        << QStringList{"Folder \"Mail\" already exists. Please try a different name.",
                       "Unable to add folder Mail", Unexpected}
        << false << QByteArray() << false << false << 0;
    // The same for a record name repeated within one folder.
    QTest::newRow("duplicate record")
        << passPhraseFile(BodyBuilder().header().folder("F", 1).record("R").record("R")) << none << true
        << QStringList{"Record \"R\" already exists. Please try a different name.", "Failed to add record",
                       Unexpected}
        << false << QByteArray() << false << false << 0;
    // A record with no folder before it to hold it.
    QTest::newRow("record before folder")
        << passPhraseFile(BodyBuilder().header().record("R")) << none << true
        << QStringList{"File is corrupt.", Unexpected} << false << QByteArray() << false << false << 0;
    // A password length far past the end of the body is refused as corruption rather than read.
    QTest::newRow("password length past the end")
        << passPhraseFile(BodyBuilder().header(0xFFFFFFFF).folder("F", 1).record("R", "1", "2", "3")) << none
        << true << QStringList{"File is corrupt.", Unexpected} << false << QByteArray() << false << false
        << 0;
    // The body ends in the middle of a field.
    QTest::newRow("truncated body")
        << passPhraseFile(BodyBuilder().header(2).raw("pw").folder("F", 1).raw("\x02").u32(9)) << none << true
        << QStringList{Unexpected} << false << QByteArray() << false << false << 0;
    // Cutting three bytes off the cipher text makes decryption fail.
    QTest::newRow("truncated cipher text")
        << sampleFile({}, false).chopped(3) << none << true << QStringList{Decryption, Unexpected} << false
        << QByteArray() << false << false << 0;
}

void TestDocument::openFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, typed);
    QFETCH(bool, encryptBefore);
    QFETCH(QStringList, messages);
    QFETCH(bool, opened);
    QFETCH(QByteArray, unlockPassword);
    QFETCH(bool, encryptAfter);
    QFETCH(bool, locked);
    QFETCH(int, folders);

    // The document open before the attempt. A file that was read but could not be opened leaves a
    // new empty document in its place.
    Fixture f;
    // The document open before: it must not survive the attempt.
    f.doc.model().addFolder("Earlier", KindMiscellaneous);
    f.doc.setModified(false);
    f.settings.unlockPassword = "earlier";
    f.settings.encryptFileWithPassword = encryptBefore;

    const QString path = f.path(QStringLiteral("doc.qly"));
    QVERIFY(writeFile(path, file));
    // Prompt answers are queued before open asks for them.
    if (typed == "<cancel>")
        f.prompts.cancelPassword();
    else if (typed != "<none>")
        f.prompts.typePassword(typed);
    // One OK for each expected box; the text comparison below checks the count.
    f.messages.answerNext(MessageAnswer::Ok, int(messages.size()));

    QCOMPARE(f.doc.open(path), opened);

    QCOMPARE(f.messages.texts(), messages);
    // Follow-up and corruption messages carry the exclamation icon, while the first failure of
    // reading, signature or decryption carries the stop icon.
    for (const MessageRequest& request : f.messages.shown()) {
        if (request.text == Unexpected || request.text.contains(QLatin1String("already exists")) ||
            request.text.startsWith(QLatin1String("Unable to add")) || request.text == "File is corrupt." ||
            request.text == "Failed to add record")
            QCOMPARE(request.icon, MessageIcon::Exclamation);
        else
            QCOMPARE(request.icon, MessageIcon::Stop);
    }
    const auto asked = f.prompts.asked(ScriptedPrompts::Kind::Password);
    // Exactly one password prompt when the row gives an answer, and none otherwise.
    QCOMPARE(asked.size(), typed == "<none>" ? 0 : 1);
    if (!asked.isEmpty()) {
        // The prompt names the file on a second line, leaves its flag off and is parented to the
        // main window.
        QCOMPARE(asked.first().text, QStringLiteral("Password required to open file\r\ndoc.qly"));
        QVERIFY(!asked.first().flag); // the typed text is not checked
        QCOMPARE(asked.first().parent, &f.mainWindow);
    }

    QCOMPARE(f.settings.unlockPassword, unlockPassword);
    QCOMPARE(f.settings.encryptFileWithPassword, encryptAfter);
    QCOMPARE(f.lastLock(), std::optional<bool>(locked));
    QCOMPARE(f.doc.model().folderCount(), folders);
    QVERIFY(!f.doc.isModified());
    if (opened) {
        QCOMPARE(f.doc.path(), path);
        QCOMPARE(rootLabel(f.doc), QStringLiteral("doc.qly"));
        // Five items for the sample (the root, two folders and two records) and none for an empty
        // file.
        QCOMPARE(f.doc.header().itemCount(), folders ? 5u : 0u);
        QCOMPARE(f.doc.header().passwordLength(), quint32(unlockPassword.size()));
        QCOMPARE(f.recent.entries(), QStringList{path});
        // The notes keep their CR LF through save and open.
        if (folders)
            QCOMPARE(f.doc.model().recordData(f.doc.model().findRecord({}, "Web", true, true, 0))->text3,
                     QByteArray("line one\r\nline two"));
    } else {
        // After a failure there is no path, the label is Untitled, the header is zeroed and
        // nothing was added to the recent list.
        QVERIFY(f.doc.path().isEmpty());
        QCOMPARE(rootLabel(f.doc), QStringLiteral("Untitled"));
        QCOMPARE(f.doc.header().toByteArray(), QByteArray(DocHeader::Size, '\0'));
        QVERIFY(f.recent.isEmpty());
    }
}

void TestDocument::unreadableFileKeepsDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.qly"
                             << "No such file or directory";
    QTest::newRow("a folder") << "folder.qly"
                              << "directory";
    QTest::newRow("not readable") << "locked.qly"
                                  << "Permission denied";
    // Refused before reading: a pipe would hang the program, a device never ends.
    QTest::newRow("a pipe") << "pipe.qly"
                            << "Not a regular file";
    // An absolute name is used as it stands instead of inside the temporary folder.
    QTest::newRow("an endless device") << "/dev/zero"
                                       << "Not a regular file";
    QTest::newRow("larger than 1 GiB") << "huge.qly"
                                       << "Larger than 1 GiB";
}

void TestDocument::unreadableFileKeepsDocument()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    Fixture f;
    const QString path = name.startsWith(u'/') ? name : f.path(name);
    if (name == QLatin1String("folder.qly")) {
        QVERIFY(QDir(f.dir.path()).mkdir(name));
    } else if (name == QLatin1String("pipe.qly")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (name == QLatin1String("huge.qly")) {
        QFile huge(path);
        // One byte more than 1 GiB: 2^30 + 1 = 1073741825 bytes.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(1) << 30) + 1));
    } else if (name == QLatin1String("locked.qly")) {
        if (runningAsRoot())
            QSKIP("root reads any file; the other rows cover files that cannot be read");
        QVERIFY(writeFile(path, sampleFile({}, false)));
        // The owner may write but not read, so opening for reading fails.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    // A real document, opened and then changed, is what must survive the failed open.
    const QString earlier = f.path(QStringLiteral("earlier.qly"));
    QVERIFY(writeFile(earlier, sampleFile("pw", false)));
    QVERIFY(f.doc.open(earlier));
    f.doc.model().addFolder("Unsaved", KindPassword);
    const QStringList before = contents(f.doc.model());
    const QByteArray header = f.doc.header().toByteArray();
    // Only lock requests from the failed open matter here, and there must be none.
    f.locks.clear();
    f.messages.answerNext(MessageAnswer::Ok);

    // A file that cannot be read leaves everything as it was: tree, header, modified flag, path,
    // password and recent list.
    QVERIFY(!f.doc.open(path));
    QCOMPARE(f.messages.texts().size(), 1);
    const MessageRequest shown = f.messages.shown().first();
    QVERIFY2(shown.text.startsWith(QStringLiteral("Cannot open file \"%1\".\n").arg(path)),
             qPrintable(shown.text));
    // The reason part is matched without regard to case.
    QVERIFY2(shown.text.contains(reason, Qt::CaseInsensitive), qPrintable(shown.text));
    QCOMPARE(shown.icon, MessageIcon::Stop);
    QCOMPARE(contents(f.doc.model()), before);
    QCOMPARE(f.doc.header().toByteArray(), header);
    QVERIFY(f.doc.isModified());
    QCOMPARE(f.doc.path(), earlier);
    QCOMPARE(f.settings.unlockPassword, QByteArray("pw"));
    QVERIFY(f.locks.isEmpty());
    QCOMPARE(f.recent.entries(), QStringList{earlier});
}

// ---- saving ---------------------------------------------------------------------------------------

void TestDocument::saveRoundTrip_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<quint32>("signature");
    // The key follows both the password and the option. No password, or the option off, gives the
    // pass-phrase signature even when a password is set.
    QTest::newRow("no password") << QByteArray() << true << PassPhraseSignature;
    QTest::newRow("password") << QByteArray("secret") << true << PasswordSignature;
    QTest::newRow("password, option off") << QByteArray("secret") << false << PassPhraseSignature;
}

void TestDocument::saveRoundTrip()
{
    QFETCH(QByteArray, password);
    QFETCH(bool, encrypt);
    QFETCH(quint32, signature);

    Fixture f;
    fillSample(f.doc.model());
    f.settings.unlockPassword = password;
    f.settings.encryptFileWithPassword = encrypt;
    // A save must not ask for any lock change.
    f.locks.clear();
    QSignalSpy paths(&f.doc, &Document::pathChanged);
    const QString path = f.path(QStringLiteral("saved.qly"));

    QVERIFY(f.doc.save(path));
    QVERIFY(f.messages.shown().isEmpty());
    const QByteArray file = readFile(path);
    QCOMPARE(qFromLittleEndian<quint32>(file.constData()), signature);
    // Masking with 0x7077 keeps the owner, group and other bits and drops Qt's bits for the
    // current user, which depend on who runs the test. A new file must be readable and writable by
    // its owner only.
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!f.doc.isModified());
    QCOMPARE(f.doc.path(), path);
    QCOMPARE(rootLabel(f.doc), QStringLiteral("saved.qly"));
    // The path went from empty to saved.qly, so pathChanged fires once.
    QCOMPARE(paths.count(), 1);
    QCOMPARE(f.doc.header().signature(), DocHeader::InnerSignature);
    QCOMPARE(f.doc.header().marker(), quint8(1));
    QCOMPARE(f.doc.header().itemCount(), 5u);
    QCOMPARE(f.doc.header().passwordLength(), quint32(password.size()));
    QCOMPARE(f.settings.unlockPassword, password);
    QCOMPARE(f.settings.encryptFileWithPassword, encrypt);
    QVERIFY(f.locks.isEmpty());
    QCOMPARE(f.recent.entries(), QStringList{path});

    Fixture reopened;
    // Only a password file prompts on reopening.
    if (signature == PasswordSignature)
        reopened.prompts.typePassword(password);
    QVERIFY(reopened.doc.open(path));
    QCOMPARE(contents(reopened.doc.model()), contents(f.doc.model()));
    QCOMPARE(reopened.settings.unlockPassword, password);
    QCOMPARE(reopened.doc.header(), f.doc.header());
    // Reopened, a pass-phrase file asks for the locked state and a password file for the unlocked
    // one.
    QCOMPARE(reopened.lastLock(), std::optional<bool>(signature == PassPhraseSignature));
}

// A large document's image is built on a worker while the window paints; the file is the same
// byte for byte, and the wait cursor goes when the save is done.
void TestDocument::largeSaveBuildsImageOnWorker()
{
    Fixture here;
    Fixture worker;
    // A threshold of 0 sends every save of worker to the background. here keeps the default, under
    // which the small sample is built in place, as the signal counts confirm.
    worker.doc.setSmallestBackgroundSave(0);
    for (Fixture* f : {&here, &worker}) {
        fillSample(f->doc.model());
        f->settings.unlockPassword = "pw";
        f->settings.encryptFileWithPassword = true;
    }
    QSignalSpy hereInBackground(&here.doc, &Document::savingInBackground);
    QSignalSpy workerInBackground(&worker.doc, &Document::savingInBackground);
    const QString herePath = here.path(QStringLiteral("here.qly"));
    const QString workerPath = worker.path(QStringLiteral("worker.qly"));

    QVERIFY(here.doc.save(herePath));
    QVERIFY(worker.doc.save(workerPath));
    QCOMPARE(hereInBackground.count(), 0);
    QCOMPARE(workerInBackground.count(), 1);
    // The wait cursor has been taken down by the time save returns.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(worker.messages.shown().isEmpty());
    // Both paths give the same bytes.
    QCOMPARE(readFile(workerPath), readFile(herePath));
    QVERIFY(!worker.doc.isModified());
    QCOMPARE(worker.doc.path(), workerPath);
    QCOMPARE(worker.doc.header(), here.doc.header());

    Fixture reopened;
    reopened.prompts.typePassword("pw");
    QVERIFY(reopened.doc.open(workerPath));
    QCOMPARE(contents(reopened.doc.model()), contents(worker.doc.model()));
}

void TestDocument::saveKeepsModeOfExistingFile()
{
    Fixture f;
    const QString path = f.path(QStringLiteral("shared.qly"));
    // A three-byte file that is no document; only its mode matters.
    QVERIFY(writeFile(path, "old"));
    // Group and others may write it: more than a new file would get, and more than the umask allows.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Set directly, so the umask has no say.
    QVERIFY(QFile::setPermissions(path, mode));
    fillSample(f.doc.model());
    QVERIFY(f.doc.save(path));
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, mode);
    // The first four bytes are a pass-phrase signature, so the file was really rewritten and not
    // left alone.
    QCOMPARE(readFile(path).left(4), fileWithSignature(PassPhraseSignature));
}

// Root saving a user's file leaves it the user's; a user may at least keep its group.
void TestDocument::saveKeepsOwnerOfExistingFile()
{
    Fixture f;
    const QString path = f.path(QStringLiteral("theirs.qly"));
    QVERIFY(writeFile(path, "old"));
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    if (runningAsRoot()) {
        // As root, the file is handed to another owner and group.
        owner = 65534;
        group = 65534;
    } else {
        // Looks for a supplementary group other than the effective one. A file's owner may give
        // the file to any group it belongs to, so root is not needed.
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count && group == ::getegid(); ++i)
            group = groups[i];
        if (group == ::getegid())
            QSKIP("no root and no second group to give the file");
    }
    // As root this changes both owner and group; as a user it keeps the owner and changes only the
    // group.
    QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, group), 0);
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));

    fillSample(f.doc.model());
    QVERIFY(f.doc.save(path));
    struct stat saved = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &saved), 0);
    // The save kept the owner and group the file had.
    QCOMPARE(saved.st_uid, owner);
    QCOMPARE(saved.st_gid, group);
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, mode);
    QCOMPARE(readFile(path).left(4), fileWithSignature(PassPhraseSignature));
}

// A save killed half-way leaves its temporary file, the target's name with a dot and six letters of
// both cases, beside the target; the next save of that file takes it away, and nothing else: not a
// name of one case (a user's "doc.qly.backup"), nor a file that does not begin as a save does.
void TestDocument::saveRemovesTemporaryFilesOfKilledSaves()
{
    Fixture f;
    const QString folder = f.path(QStringLiteral("docs"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/doc.qly");
    QVERIFY(writeFile(target, sampleFile({}, false)));
    QVERIFY(f.doc.open(target));
    // The first 40 bytes of a real file: what a save killed part-way through would leave.
    const QByteArray partial = sampleFile({}, false).left(40);
    // The target's name, a dot and six letters mixing both cases, holding the start of a save:
    // both files are removed.
    for (const char* name : {"doc.qly.AbCdEf", "doc.qly.qWERTY"})
        QVERIFY(writeFile(folder + u'/' + QLatin1String(name), partial));
    // Removed as well, although it holds nothing to compare.
    QVERIFY(writeFile(folder + QStringLiteral("/doc.qly.Killed"), QByteArray())); // before a byte
    // The same shape of name, but the content does not begin as a save does, so it is kept.
    QVERIFY(writeFile(folder + QStringLiteral("/doc.qly.MyText"), "notes of my own"));
    // Everything that must survive: five or seven letters, a digit among the six, three letters,
    // no dot before the suffix, another target's name, a symbolic link, a directory, a file with a
    // second hard link, and six letters of one case only.
    const QStringList kept{"doc.qly",        "doc.qly.AbCdE",  "doc.qly.AbCdEfG",  "doc.qly.Ab3dEf",
                           "doc.qly.bak",    "doc.qlyXAbCdEf", "other.qly.AbCdEf", "doc.qly.Linked",
                           "doc.qly.Folder", "shared",         "doc.qly.Shared",   "doc.qly.backup",
                           "doc.qly.BACKUP", "doc.qly.MyText"};
    for (const QString& name : kept) {
        // Apart from the target and MyText, each kept name gets contents or a link, so that its
        // name or kind alone must save it. Plain names get the same partial bytes, Linked points
        // at another target's leftover, and Shared is a second hard link to shared.
        if (name == QLatin1String("doc.qly.Folder"))
            QVERIFY(QDir(folder).mkdir(name));
        else if (name == QLatin1String("doc.qly.Linked"))
            QVERIFY(QFile::link(folder + QStringLiteral("/other.qly.AbCdEf"), folder + u'/' + name));
        else if (name == QLatin1String("doc.qly.Shared"))
            QCOMPARE(::link(QFile::encodeName(folder + QStringLiteral("/shared")).constData(),
                            QFile::encodeName(folder + u'/' + name).constData()),
                     0);
        else if (name != QLatin1String("doc.qly") && name != QLatin1String("doc.qly.MyText"))
            QVERIFY(writeFile(folder + u'/' + name, partial));
    }

    // A change, so the save has something to write.
    f.doc.model().addFolder("New", KindPassword);
    QVERIFY(f.doc.save(target));
    QStringList expected = kept;
    expected.sort();
    // Hidden and system entries are listed too, so nothing removed or left behind escapes the
    // comparison.
    QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    QCOMPARE(left, expected);
    // The link's target, another file's leftover, is untouched: the link was kept and not
    // followed.
    QCOMPARE(readFile(folder + QStringLiteral("/other.qly.AbCdEf")), partial);
}

// A pass-phrase file stays one, whatever password is set later, until the option is switched on.
void TestDocument::passPhraseFileKeepsItsKey()
{
    Fixture f;
    const QString path = f.path(QStringLiteral("phrase.qly"));
    // With no password, the writer gives a pass-phrase file even with the option on.
    QVERIFY(writeFile(path, sampleFile({}, true)));
    QVERIFY(f.doc.open(path));
    QVERIFY(!f.settings.encryptFileWithPassword);
    // A pass-phrase file opens with the option off and asks for the locked state.
    QCOMPARE(f.lastLock(), std::optional<bool>(true));

    f.settings.unlockPassword = "later"; // the first lock or Change Password
    // With the option still off, a password set afterwards does not change the key: the file keeps
    // the pass-phrase signature.
    QVERIFY(f.doc.save(path));
    QCOMPARE(qFromLittleEndian<quint32>(readFile(path).constData()), PassPhraseSignature);

    f.settings.encryptFileWithPassword = true; // the Options dialog
    // Switching the option on makes the next save use the password key.
    QVERIFY(f.doc.save(path));
    QCOMPARE(qFromLittleEndian<quint32>(readFile(path).constData()), PasswordSignature);

    Fixture reopened;
    reopened.prompts.typePassword("later");
    QVERIFY(reopened.doc.open(path));
    QCOMPARE(reopened.settings.unlockPassword, QByteArray("later"));
    // Opened with its password, the document asks for the unlocked state.
    QCOMPARE(reopened.lastLock(), std::optional<bool>(false));
}

void TestDocument::cipherUnavailable_data()
{
    QTest::addColumn<quint32>("signature");
    QTest::newRow("pass-phrase file") << PassPhraseSignature;
    QTest::newRow("password file: no password asked for") << PasswordSignature;
}

// Without OpenSSL's legacy provider nothing opens or saves, and the user is told why rather than
// that the password was wrong.
void TestDocument::cipherUnavailable()
{
    QFETCH(quint32, signature);
    const QString unavailable = QString::fromLatin1(CompatibleCipher::UnavailableMessage);
    Fixture f;
    const QString path = f.path(QStringLiteral("doc.qly"));
    // A password file for the password row, a pass-phrase file otherwise.
    const QByteArray file = sampleFile(signature == PasswordSignature ? "secret" : "", true);
    QVERIFY(writeFile(path, file));

    QTemporaryDir noModules;
    // While this object lives, the cipher looks for its modules in an empty folder, so it reports
    // itself unavailable.
    const ScopedCipherModules modules(noModules.path());
    QVERIFY(!CompatibleCipher::isAvailable());
    // Two OKs: one for the cipher message and one for the general one.
    f.messages.answerNext(MessageAnswer::Ok, 2);
    QVERIFY(!f.doc.open(path));
    QCOMPARE(f.messages.texts(), QStringList({unavailable, Unexpected}));
    QCOMPARE(f.messages.shown().at(0).icon, MessageIcon::Stop);
    // No prompt is shown either: the missing cipher is found before a password would be asked for.
    QVERIFY(f.prompts.asked().isEmpty());

    // Saving tells the same, and the file on disk stays as it was.
    f.messages.clear();
    fillSample(f.doc.model());
    f.settings.unlockPassword = "secret";
    f.messages.answerNext(MessageAnswer::Ok, 2);
    // Saving fails with the same explanation followed by the save failure. The file keeps its
    // earlier bytes and the document stays modified.
    QVERIFY(!f.doc.save(path));
    QCOMPARE(f.messages.texts(), QStringList({unavailable, FailedToSave}));
    QCOMPARE(readFile(path), file);
    QVERIFY(f.doc.isModified());
}

void TestDocument::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("folder in place of the target") << "folder target";
    QTest::newRow("parent is a file") << "file parent";
}

void TestDocument::failedSaveKeepsOldFile()
{
    QFETCH(QString, how);

    Fixture f;
    const QString folder = f.path(QStringLiteral("docs"));
    QVERIFY(QDir().mkpath(folder));
    QString target = folder + QStringLiteral("/kept.qly");
    const QByteArray old = sampleFile("old", false);
    QVERIFY(writeFile(target, old));
    QVERIFY(f.doc.open(target));
    // Big enough that no few bytes of it fit under the size limit.
    const QModelIndex record =
        f.doc.model().addRecord(f.doc.model().addFolder("Notes", KindMiscellaneous), "Long");
    // 20000 bytes of notes make the new file far longer than the old one plus the 100 bytes the
    // disk-full row allows.
    f.doc.model().setRecordText(record, 3, QByteArray(20000, 'x'));
    QVERIFY(f.doc.isModified());
    // The header before the failed save, kept to show that it changes anyway.
    const QByteArray header = f.doc.header().toByteArray();

    std::unique_ptr<FileSizeLimit> limit;
    if (how == QLatin1String("read-only folder")) {
        if (runningAsRoot())
            QSKIP("root writes into read-only folders; the \"disk full\" row makes the write fail for root");
        // The owner may read and enter the folder but not create files in it, so the save's
        // temporary file cannot be made.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (how == QLatin1String("disk full")) {
        // Files may grow to the old file's size plus 100 bytes, which the larger document cannot
        // fit into.
        limit = std::make_unique<FileSizeLimit>(rlim_t(old.size() + 100));
        QVERIFY(limit->active());
    } else if (how == QLatin1String("folder target")) {
        // A directory already has the target's name.
        target = folder + QStringLiteral("/sub.qly");
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sub.qly")));
    } else {
        // The target's parent is the existing kept.qly, which is a file.
        target = folder + QStringLiteral("/kept.qly/inner.qly");
    }
    // The listing before the save; a failed save must leave no temporary file behind.
    const QStringList filesBefore =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    f.messages.answerNext(MessageAnswer::Ok, 2);

    const bool saved = f.doc.save(target);
    // The size limit is lifted and write permission restored before any check. A failing check
    // leaves the function at once, and the temporary folder must still be deletable afterwards.
    limit.reset();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QVERIFY(!saved);
    QCOMPARE(f.messages.texts().size(), 2);
    // The first box names the target and the reason, with the stop icon; the second is the general
    // save failure, with the exclamation icon.
    QVERIFY2(f.messages.texts().first().startsWith(QStringLiteral("Cannot save file \"%1\".\n").arg(target)),
             qPrintable(f.messages.texts().first()));
    QCOMPARE(f.messages.shown().first().icon, MessageIcon::Stop);
    QCOMPARE(f.messages.texts().last(), FailedToSave);
    QCOMPARE(f.messages.shown().last().icon, MessageIcon::Exclamation);
    // The old file is byte for byte what it was.
    QCOMPARE(readFile(folder + QStringLiteral("/kept.qly")), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
    QVERIFY(f.doc.isModified());
    // The document keeps its old path, label and recent entry, even when the save aimed at another
    // target.
    QCOMPARE(f.doc.path(), folder + QStringLiteral("/kept.qly"));
    QCOMPARE(rootLabel(f.doc), QStringLiteral("kept.qly"));
    QCOMPARE(f.recent.entries(), QStringList{folder + QStringLiteral("/kept.qly")});
    QVERIFY(f.doc.header().toByteArray() != header); // updated as for a save
    // Seven items: the root, the two opened folders with their records, and Notes with Long, 1 + 2
    // + 2 + 1 + 1 = 7.
    QCOMPARE(f.doc.header().itemCount(), 7u);
}

void TestDocument::imageToFailingDevice_data()
{
    // room is the device's whole capacity or, with afterImage, the capacity beyond the image size:
    // -1 gives one byte less than the image and 0 exactly its size.
    QTest::addColumn<qint64>("room");
    QTest::addColumn<bool>("afterImage"); // room counts from the end of the image
    QTest::addColumn<bool>("ok");
    QTest::newRow("nothing fits") << qint64(0) << false << false;
    QTest::newRow("signature only") << qint64(4) << false << false;
    QTest::newRow("one byte short") << qint64(-1) << true << false;
    QTest::newRow("exactly enough") << qint64(0) << true << true;
    QTest::newRow("room to spare") << qint64(100) << true << true;
}

void TestDocument::imageToFailingDevice()
{
    QFETCH(qint64, room);
    QFETCH(bool, afterImage);
    QFETCH(bool, ok);

    Fixture f;
    fillSample(f.doc.model());
    DocHeader header;
    // The image a pass-phrase save writes; with no password, the option makes no difference.
    const QByteArray image = DocumentFile::save(f.doc.model(), header, {}, true).value();
    FailingDevice device(afterImage ? image.size() + room : room);
    // writeAll must report failure on any short or refused write, and success only when the device
    // took the whole image.
    QCOMPARE(SafeFile::writeAll(device, image), ok);
    QVERIFY(f.messages.shown().isEmpty());
    if (ok)
        QCOMPARE(device.written(), image);
    QVERIFY(f.doc.isModified()); // only a completed save clears it
}

// ---- the single-document machinery ----------------------------------------------------------------

void TestDocument::askToSaveChanges_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("titled");
    QTest::addColumn<int>("answer");     // a MessageAnswer
    QTest::addColumn<QString>("saveAs"); // the Save As choice; "-": no dialog; "": cancelled
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");

    // An answer of -1 means no box is expected. Yes on an untitled document leads to Save As, and
    // a cancelled Save As stops the action as Cancel does.
    QTest::newRow("unmodified") << false << true << -1 << "-" << true << false;
    QTest::newRow("Cancel") << true << true << int(MessageAnswer::Cancel) << "-" << false << false;
    QTest::newRow("No") << true << true << int(MessageAnswer::No) << "-" << true << false;
    QTest::newRow("Yes") << true << true << int(MessageAnswer::Yes) << "-" << true << true;
    QTest::newRow("Untitled, Yes") << true << false << int(MessageAnswer::Yes) << "new.qly" << true << true;
    QTest::newRow("Untitled, Yes, Save As cancelled")
        << true << false << int(MessageAnswer::Yes) << "" << false << false;
}

void TestDocument::askToSaveChanges()
{
    QFETCH(bool, modified);
    QFETCH(bool, titled);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);

    Fixture f;
    // A titled document is first written and opened as mine.qly; an untitled one only has the Save
    // As name.
    const QString path = f.path(titled ? QStringLiteral("mine.qly") : saveAs);
    if (titled) {
        QVERIFY(writeFile(path, sampleFile({}, false)));
        QVERIFY(f.doc.open(path));
    }
    const QByteArray before = readFile(path);
    f.doc.model().addFolder("Added", KindPassword);
    // The row sets the flag, overriding the change addFolder just marked, so the unmodified row
    // still holds a folder that must not be saved.
    f.doc.setModified(modified);
    if (answer >= 0)
        f.messages.answerNext(MessageAnswer(answer));
    if (saveAs != QLatin1String("-"))
        f.prompts.chooseFile(saveAs.isEmpty() ? QString() : path);

    QCOMPARE(f.doc.askToSaveChanges(), goesOn);

    if (answer >= 0) {
        QCOMPARE(f.messages.texts().first(),
                 QStringLiteral("Save changes to %1?").arg(titled ? QStringLiteral("mine.qly") : "Untitled"));
        QCOMPARE(f.messages.shown().first().icon, MessageIcon::Question);
        QCOMPARE(f.messages.shown().first().buttons, MessageButtons::YesNoCancel);
    } else {
        QVERIFY(f.messages.shown().isEmpty());
    }
    const auto dialogs = f.prompts.asked(ScriptedPrompts::Kind::FileName);
    QCOMPARE(dialogs.size(), saveAs == QLatin1String("-") ? 0 : 1);
    if (!dialogs.isEmpty()) {
        // The Save As dialog is asked with its flag on, unlike the open dialog in fileCommands,
        // and proposes an absolute path ending in Untitled.qly.
        QVERIFY(dialogs.first().flag);
        QCOMPARE(QFileInfo(dialogs.first().text).fileName(), QStringLiteral("Untitled.qly"));
        QVERIFY(QFileInfo(dialogs.first().text).isAbsolute());
    }
    // Only a save clears the flag; No goes on but leaves the changes unsaved.
    QCOMPARE(f.doc.isModified(), modified && !saved);
    if (saved) {
        QCOMPARE(f.doc.path(), path);
        QVERIFY(readFile(path) != before);
        Fixture reopened;
        // Reopening proves the added folder reached the disk.
        QVERIFY(reopened.doc.open(path));
        QVERIFY(reopened.doc.model().findFolder("Added", true, true, 0).isValid());
    } else {
        QCOMPARE(readFile(path), before);
    }
}

void TestDocument::fileCommands()
{
    Fixture f;
    const QString first = f.path(QStringLiteral("first.qly"));
    const QString second = f.path(QStringLiteral("second.qly"));
    QVERIFY(writeFile(first, sampleFile({}, false)));

    // Open: the dialog starts where the document is; Cancel changes nothing.
    f.prompts.chooseFile(QString());
    QVERIFY(!f.doc.fileOpen());
    // The open dialog is asked with the flag off.
    QCOMPARE(f.prompts.asked(ScriptedPrompts::Kind::FileName).first().flag, false);
    QVERIFY(f.doc.path().isEmpty());

    f.prompts.chooseFile(first);
    QVERIFY(f.doc.fileOpen());
    QCOMPARE(f.doc.path(), first);

    // Opening the open document again neither asks nor reads.
    f.doc.model().addFolder("Unsaved", KindPassword);
    // openDocument on the path already open returns true without reading the file again, so the
    // unsaved folder is still there.
    QVERIFY(f.doc.openDocument(first));
    QVERIFY(f.doc.model().findFolder("Unsaved", true, true, 0).isValid());

    // New with unsaved changes: Cancel keeps everything.
    f.messages.answerNext(MessageAnswer::Cancel);
    // Cancel stops New before anything is cleared.
    QVERIFY(!f.doc.fileNew());
    QCOMPARE(f.doc.path(), first);
    QVERIFY(f.doc.isModified());

    // Save As writes the other file and takes its name; Save then writes there.
    f.prompts.chooseFile(second);
    QVERIFY(f.doc.fileSaveAs());
    // The Save As dialog starts from the current path.
    QCOMPARE(f.prompts.asked().last().text, first);
    QCOMPARE(f.doc.path(), second);
    QCOMPARE(rootLabel(f.doc), QStringLiteral("second.qly"));
    f.doc.model().addFolder("More", KindPassword);
    // Save now writes to the name Save As gave, without a dialog.
    QVERIFY(f.doc.fileSave());
    QVERIFY(!f.doc.isModified());
    {
        Fixture check;
        QVERIFY(check.doc.open(second));
        QVERIFY(check.doc.model().findFolder("More", true, true, 0).isValid());
    }

    // Open another file over unsaved changes: No discards them.
    f.doc.model().addFolder("Discarded", KindPassword);
    f.messages.answerNext(MessageAnswer::No);
    f.prompts.chooseFile(first);
    // No discards the changes and opens the chosen file; the Discarded folder is gone.
    QVERIFY(f.doc.fileOpen());
    QCOMPARE(f.doc.path(), first);
    QVERIFY(!f.doc.model().findFolder("Discarded", true, true, 0).isValid());

    // New without changes asks nothing.
    f.messages.clear();
    // The file was just opened and is unchanged, so New asks nothing.
    QVERIFY(f.doc.fileNew());
    QVERIFY(f.messages.shown().isEmpty());
    QCOMPARE(rootLabel(f.doc), QStringLiteral("Untitled"));

    // Save of a new document goes through Save As.
    f.prompts.chooseFile(QString());
    // A new document has no path, so Save runs Save As; cancelling that makes Save fail.
    QVERIFY(!f.doc.fileSave());
    QCOMPARE(QFileInfo(f.prompts.asked().last().text).fileName(), QStringLiteral("Untitled.qly"));
    QVERIFY(QFileInfo(f.prompts.asked().last().text).isAbsolute());
    QVERIFY(f.prompts.asked().last().flag);
    // Every queued choice was used and none is left over.
    QCOMPARE(f.prompts.pendingAnswers(), 0);
}

// ---- the first-run offer --------------------------------------------------------------------------

void TestDocument::firstRunOffer_data()
{
    QTest::addColumn<int>("storedFirstRun"); // -1: absent
    QTest::addColumn<bool>("withMainWindow");
    QTest::addColumn<bool>("treeEmpty");
    QTest::addColumn<int>("answer");        // -1: no question
    QTest::addColumn<int>("firstRunAfter"); // -1: absent
    QTest::addColumn<bool>("samples");

    // A stored 1 counts as a first run, like an absent key, and after the question the key holds
    // 0. Without a main window nothing is asked and the key stays absent. A non-empty tree gets no
    // offer, yet the key is still set to 0.
    QTest::newRow("first run, Yes") << -1 << true << true << int(MessageAnswer::Yes) << 0 << true;
    QTest::newRow("first run, No") << -1 << true << true << int(MessageAnswer::No) << 0 << false;
    QTest::newRow("stored 1, Yes") << 1 << true << true << int(MessageAnswer::Yes) << 0 << true;
    QTest::newRow("already run") << 0 << true << true << -1 << 0 << false;
    QTest::newRow("no main window") << -1 << false << true << -1 << -1 << false;
    QTest::newRow("tree not empty") << -1 << true << false << -1 << 0 << false;
}

void TestDocument::firstRunOffer()
{
    QFETCH(int, storedFirstRun);
    QFETCH(bool, withMainWindow);
    QFETCH(bool, treeEmpty);
    QFETCH(int, answer);
    QFETCH(int, firstRunAfter);
    QFETCH(bool, samples);

    Fixture f;
    if (storedFirstRun >= 0)
        SettingsStore().writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), storedFirstRun);
    if (!withMainWindow)
        f.doc.setMainWindow(nullptr);
    if (!treeEmpty)
        f.doc.model().addFolder("Mine", KindPassword);
    f.doc.setModified(false);
    f.locks.clear();
    if (answer >= 0)
        f.messages.answerNext(MessageAnswer(answer));

    f.doc.offerSampleFolders();

    // The default of -1 reads an absent key as -1.
    QCOMPARE(SettingsStore().readInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), -1),
             firstRunAfter);
    QCOMPARE(f.messages.texts(), answer >= 0 ? QStringList{FirstRunQuestion} : QStringList());
    if (answer >= 0) {
        QCOMPARE(f.messages.shown().first().icon, MessageIcon::Question);
        QCOMPARE(f.messages.shown().first().buttons, MessageButtons::YesNo);
    }
    const HierarchyModel& model = f.doc.model();
    // Yes gives the two sample folders; otherwise the tree stays as it was, either empty or
    // holding Mine.
    QCOMPARE(model.folderCount(), samples ? 2 : (treeEmpty ? 0 : 1));
    // Adding the samples marks the document modified and asks for the unlocked state; declining
    // changes neither.
    QCOMPARE(f.doc.isModified(), samples);
    QCOMPARE(f.lastLock(), samples ? std::optional<bool>(false) : std::nullopt);
    if (!samples)
        return;

    const QModelIndex passwords = model.findFolder("My Passwords", true, true, 0);
    const QModelIndex registrations = model.findFolder("My Registrations", true, true, 0);
    QCOMPARE(model.folderKind(passwords), int(KindPassword));
    QCOMPARE(model.folderKind(registrations), int(KindRegistration));
    const RecordData* password =
        model.recordData(model.findRecord(passwords, "Example Password", true, true, 0));
    const RecordData* registration =
        model.recordData(model.findRecord(registrations, "Example Registration", true, true, 0));
    QVERIFY(password && registration);
    // The sample texts are checked only for their shape where they hold addresses; the password
    // and key are compared exactly.
    QVERIFY(password->text1.contains("@example."));
    QCOMPARE(password->text2, QByteArray("melon5678"));
    QVERIFY(password->text3.startsWith("My web mail. \r\nURL: "));
    QVERIFY(password->text3.contains("example."));
    QCOMPARE(registration->text1, QByteArray("Tobble Smith\r\n239 Apple way"));
    QCOMPARE(registration->text2, QByteArray("QRT-640195-KD57"));
    QVERIFY(registration->text3.startsWith("Contact: "));
    QVERIFY(registration->text3.contains("@example."));
}

void TestDocument::firstRunOfferMadeOnce()
{
    TemporarySettings store; // both start-ups share it
    // Each run builds its own settings, window and document over the one temporary store, as two
    // start-ups of the program would.
    const auto run = [](MessageAnswer answer, int expectedQuestions) {
        ScriptedMessages messages;
        if (expectedQuestions)
            messages.answerNext(answer);
        QWidget mainWindow;
        Settings settings;
        Document doc(settings);
        doc.setMainWindow(&mainWindow);
        doc.offerSampleFolders();
        // True when exactly the expected number of boxes appeared.
        return int(messages.shown().size()) == expectedQuestions;
    };
    QVERIFY(run(MessageAnswer::No, 1));
    // The first run stored that the offer was made, so the second asks nothing; no answer is
    // queued for it.
    QVERIFY(run(MessageAnswer::Yes, 0)); // a second start-up asks nothing
}

// ---- the recent-file list -------------------------------------------------------------------------

void TestDocument::recentFileList()
{
    RecentFileList list;
    QSignalSpy changed(&list, &RecentFileList::changed);
    // Five adds to a list that holds four: the newest comes first and the oldest, a.qly, falls
    // off.
    for (const char* name : {"/d/a.qly", "/d/b.qly", "/d/c.qly", "/d/d.qly", "/d/e.qly"})
        list.add(QString::fromLatin1(name));
    QCOMPARE(list.entries(), (QStringList{"/d/e.qly", "/d/d.qly", "/d/c.qly", "/d/b.qly"}));
    // A path reaching c.qly through ".." is cleaned to /d/c.qly and moves that entry to the front
    // instead of adding a second one.
    list.add(QStringLiteral("/d/../d/c.qly"));
    QCOMPARE(list.entries(), (QStringList{"/d/c.qly", "/d/e.qly", "/d/d.qly", "/d/b.qly"}));
    const int changes = int(changed.count());
    list.add(QStringLiteral("/d/c.qly")); // already first
    // No changed signal when the order stays the same.
    QCOMPARE(changed.count(), changes);
    // A relative path is stored as an absolute path against the current directory.
    list.add(QStringLiteral("relative.qly"));
    QCOMPARE(list.entries().first(), QDir::current().absoluteFilePath(QStringLiteral("relative.qly")));
    // Adding the relative path pushed b.qly out, so removing e.qly leaves three entries.
    list.remove(QStringLiteral("/d/e.qly"));
    QCOMPARE(list.entries().size(), 3);
    QVERIFY(!list.entries().contains(QStringLiteral("/d/e.qly")));
}

void TestDocument::recentFileListPersistence()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.conf"));
    {
        // A stored list with an empty entry, a repeated path and a key outside the File numbering.
        SettingsStore store(file);
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                          QStringLiteral("/x/one.qly"));
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File2"), QString());
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File3"),
                          QStringLiteral("/x/one.qly"));
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File4"),
                          QStringLiteral("/x/two.qly"));
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("Stray"),
                          QStringLiteral("gone"));
    }
    RecentFileList list;
    list.load(SettingsStore(file));
    // Loading skips the empty File2 and the repeated one.qly and ignores Stray, keeping the stored
    // order.
    QCOMPARE(list.entries(), (QStringList{"/x/one.qly", "/x/two.qly"}));

    list.add(QStringLiteral("/x/three.qly"));
    {
        SettingsStore store(file);
        // Saving rewrites the whole section: File1 to File3 in list order, with the stale File4
        // and the Stray key gone, as the reads below show.
        list.save(store);
    }
    const SettingsStore store(file);
    const QString section = QStringLiteral("Recent File List");
    QCOMPARE(store.readString(section, QStringLiteral("File1")), QStringLiteral("/x/three.qly"));
    QCOMPARE(store.readString(section, QStringLiteral("File2")), QStringLiteral("/x/one.qly"));
    QCOMPARE(store.readString(section, QStringLiteral("File3")), QStringLiteral("/x/two.qly"));
    QCOMPARE(store.readString(section, QStringLiteral("File4"), QStringLiteral("absent")),
             QStringLiteral("absent"));
    QCOMPARE(store.readString(section, QStringLiteral("Stray"), QStringLiteral("absent")),
             QStringLiteral("absent"));
}

void TestDocument::recentFilesFollowOpenAndSave()
{
    Fixture f;
    const QString good = f.path(QStringLiteral("good.qly"));
    const QString locked = f.path(QStringLiteral("locked.qly"));
    const QString gone = f.path(QStringLiteral("gone.qly"));
    QVERIFY(writeFile(good, sampleFile({}, false)));
    QVERIFY(writeFile(locked, sampleFile("pw", true)));
    f.recent.add(gone);
    // The list now starts with locked, then gone.
    f.recent.add(locked);

    // A file opened from the list moves to its front.
    QVERIFY(f.doc.openRecentFile(good));
    QCOMPARE(f.recent.entries(), (QStringList{good, locked, gone}));

    // A wrong password is the user's slip: the file stays listed.
    f.prompts.typePassword("wrong");
    f.messages.answerNext(MessageAnswer::Ok, 2);
    // Two boxes: the decryption failure and the general message.
    QVERIFY(!f.doc.openRecentFile(locked));
    QCOMPARE(f.recent.entries(), (QStringList{good, locked, gone}));

    // A file that is no longer there leaves the list.
    f.messages.answerNext(MessageAnswer::Ok);
    // One box, for the missing file, and its entry is dropped.
    QVERIFY(!f.doc.openRecentFile(gone));
    QCOMPARE(f.recent.entries(), (QStringList{good, locked}));

    const QString saved = f.path(QStringLiteral("saved.qly"));
    // A save puts its path first.
    QVERIFY(f.doc.save(saved));
    QCOMPARE(f.recent.entries(), (QStringList{saved, good, locked}));
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
