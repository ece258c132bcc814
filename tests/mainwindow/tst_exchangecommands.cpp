// File > Import and File > Export through the real main window: an import into the open document
// with names already taken, saved and read back; exports with and without the passwords and keys,
// readable by their owner only; both refused while the records are locked.
#include "document/documentfile.h"
#include "exchange/exchangefile.h"
#include "mainwindow/commandactions.h"
#include "mainwindow/document.h"
#include "mainwindow/exchangecommands.h"
#include "mainwindow/mainwindow.h"
#include "services/settings.h"
#include "tree/foldertree.h"
#include "tree/recordlock.h"

#include "mainwindowfixture.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Folder/record -> the three texts.
using Records = QMap<QString, QStringList>;

Records recordsOf(const HierarchyModel& model)
{
    Records records;
    const QModelIndex root = model.root();
    for (int f = 0; f < model.rowCount(root); ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        for (int r = 0; r < model.rowCount(folder); ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            const RecordData* data = model.recordData(record);
            records.insert(QString::fromUtf8(model.label(folder) + '/' + model.label(record)),
                           {QString::fromUtf8(data->text1), QString::fromUtf8(data->text2),
                            QString::fromUtf8(data->text3)});
        }
    }
    return records;
}

// True only when the file opens and every byte is written; a short write also counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An empty array means either that the file could not be opened or that it was empty; the callers
// do not tell these apart.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// fillDocument turns these into two folders: "Mail" is created as a Password folder and "Serials"
// as a Registration folder. Each text2 is a secret that the export tests look for, and each text1
// and text3 is expected in every export.
const Records Original{
    {"Mail/Bank", {"alice", "s3cret", "branch 4"}},
    {"Serials/Editor", {"Alice Smith", "AB-12-CD", "bought 2004"}},
};

} // namespace

class TestExchangeCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void importIntoTheOpenDocument_data();
    void importIntoTheOpenDocument();
    void exportAsksAboutSecrets_data();
    void exportAsksAboutSecrets();
    void refusedWhileLocked_data();
    void refusedWhileLocked();

private:
    MainWindow& frame() { return *m_frame; }
    FolderTree& tree() { return *m_frame->folderTree(); }
    HierarchyModel& model() { return m_frame->document().model(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void fillDocument();

    // One temporary directory serves every test of the object, so files written by earlier rows
    // are still there; exportAsksAboutSecrets removes its target first for that reason.
    QTemporaryDir m_dir;
    // Owns the window. m_frame and the scripted helpers below point into it, so cleanup clears
    // them when it resets this.
    std::unique_ptr<MainWindowFixture> m_window;
    // The window's pieces as the tests reach them; none between tests.
    MainWindow* m_frame = nullptr;
    ScriptedMessages* m_messages = nullptr;
    ScriptedPrompts* m_prompts = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
};

// A fresh window and document for each test: the fixture is built and shown, and then filled with
// Original. A failed QVERIFY here returns before fillDocument runs.
void TestExchangeCommands::init()
{
    QVERIFY(m_dir.isValid());
    m_window = std::make_unique<MainWindowFixture>();
    m_frame = &m_window->frame();
    m_messages = &m_window->messages();
    m_prompts = &m_window->prompts();
    m_dialogs = &m_window->dialogs();
    QVERIFY(m_window->show());
    fillDocument();
}

// Closes the window before destroying it, then drops every borrowed pointer so none survives into
// the next test.
void TestExchangeCommands::cleanup()
{
    if (m_window)
        m_window->close();
    m_window.reset();
    m_frame = nullptr;
    m_messages = nullptr;
    m_prompts = nullptr;
    m_dialogs = nullptr;
}

// QMap iterates in key order, so Mail/Bank is added before Serials/Editor. A folder is created
// only when findFolder does not already find it. The method then unlocks the tree, expands the
// root and clears the modified flag, so each test starts from an open, unmodified document whose
// command states have been refreshed.
void TestExchangeCommands::fillDocument()
{
    for (auto it = Original.cbegin(); it != Original.cend(); ++it) {
        const QStringList parts = it.key().split(u'/');
        const QByteArray folderName = parts[0].toUtf8();
        QModelIndex folder = model().findFolder(folderName, true, true, 0);
        if (!folder.isValid())
            folder = model().addFolder(folderName, folderName == "Mail" ? KindPassword : KindRegistration);
        const QModelIndex record = model().addRecord(folder, parts[1].toUtf8());
        for (int text = 1; text <= 3; ++text)
            model().setRecordText(record, text, it.value()[text - 1].toUtf8());
    }
    tree().setLockState(false);
    tree().expand(model().root());
    model().setModified(false);
    frame().updateCommandUi();
}

// Each row gives the file to import, the exact summary message expected, and the records the
// import should add to Original.
void TestExchangeCommands::importIntoTheOpenDocument_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<Records>("added");

    // Bank is taken in Mail; Serials is taken by a folder of another kind.
    QTest::newRow("json") << "in.json" << QByteArray(R"({"folders": [
        {"name": "Mail", "kind": 1, "records": [{"name": "Bank", "text1": "mallory"},
                                                 {"name": "Shop", "text1": "bob", "text2": "pw", "text3": "a\r\nb"}]},
        {"name": "Serials", "kind": 3, "records": [{"name": "Other"}]},
        {"name": "Games", "kind": 2, "records": [{"name": "Chess", "text2": "KEY"}]}]})")
                          << QStringLiteral(
                                 "Imported 1 new folder and 2 records from \"in.json\".\n\n"
                                 "3 items skipped because the name is already taken or cannot be stored:\n"
                                 "Skipped record \"Bank\" in folder \"Mail\" (folder 1, record 1)\n"
                                 "Skipped folder \"Serials\" with its 1 record (folder 2)")
                          << Records{{"Mail/Shop", {"bob", "pw", "a\r\nb"}},
                                     {"Games/Chess", {"", "KEY", ""}}};
    QTest::newRow("csv") << "in.csv"
                         << QByteArray("folder,kind,record,text1,text2,text3\r\n"
                                       "Mail,1,Bank,mallory,,\r\n"
                                       "Mail,1,Shop,bob,pw,\"a\r\nb\"\r\n")
                         << QStringLiteral("Imported 0 new folders and 1 record from \"in.csv\".\n\n"
                                           "1 item skipped because the name is already taken or cannot be "
                                           "stored:\n"
                                           "Skipped record \"Bank\" in folder \"Mail\" (line 2)")
                         << Records{{"Mail/Shop", {"bob", "pw", "a\r\nb"}}};
    // Nothing is skipped here, so the summary has no skipped section. The group "Root/Web" becomes
    // one folder label, which gives the key Root/Web/Shop. The LF in the notes becomes CRLF, and
    // the URL is appended to the notes.
    QTest::newRow("keepassxc csv")
        << "keepassxc.csv"
        << QByteArray("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
                      "\"Root/Web\",\"Shop\",\"bob\",\"pw\",\"https://shop.example\",\"a\nb\"\n")
        << QStringLiteral("Imported 1 new folder and 1 record from \"keepassxc.csv\".")
        << Records{{"Root/Web/Shop", {"bob", "pw", "a\r\nb\r\nURL: https://shop.example"}}};
    // Nothing is added, so the document must remain unmodified after the import.
    QTest::newRow("nothing new") << "again.json" << QByteArray(R"({"folders": [{"name": "Mail", "kind": 1,
                                                   "records": [{"name": "Bank"}]}]})")
                                 << QStringLiteral(
                                        "Imported 0 new folders and 0 records from \"again.json\".\n\n"
                                        "1 item skipped because the name is already taken or cannot be "
                                        "stored:\n"
                                        "Skipped record \"Bank\" in folder \"Mail\" (folder 1, record 1)")
                                 << Records{};
}

// Imports through the File menu action, checks the summary and the model, then saves under a new
// name and loads that file separately to confirm that the imported records were written.
void TestExchangeCommands::importIntoTheOpenDocument()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, summary);
    QFETCH(Records, added);
    QVERIFY(writeFile(path(fileName), content));

    // The file choice and the Ok answer are queued before the trigger, because the import asks for
    // the file and shows its summary inside trigger().
    m_prompts->chooseFile(path(fileName));
    m_messages->answerNext(MessageAnswer::Ok);
    QAction* import = frame().commandActions().action(CommandId::FileImport);
    QVERIFY(import->isEnabled());
    import->trigger();
    QCOMPARE(m_prompts->asked(ScriptedPrompts::Kind::FileName).size(), 1);
    QCOMPARE(m_messages->texts(), QStringList({summary}));
    QCOMPARE(m_messages->shown().constLast().icon, MessageIcon::Information);

    // The keys in `added` are all new, so inserting them gives Original plus the imported records.
    Records expected = Original;
    expected.insert(added);
    QCOMPARE(recordsOf(model()), expected);
    QCOMPARE(frame().document().isModified(), !added.isEmpty());
    // What the tree had open stays open: the records are not locked by the import.
    QVERIFY(!tree().isLocked());

    // Saved and read back, the imported records are in the file.
    const QString saved = path(QStringLiteral("saved.qly"));
    m_prompts->chooseFile(saved);
    QVERIFY(frame().executeCommand(CommandId::FileSaveAs));
    QVERIFY(!frame().document().isModified());
    // The loader needs a root to fill. The callback returns no value for any request it receives.
    HierarchyModel readBack;
    readBack.ensureRoot();
    DocHeader header;
    QByteArray password;
    const auto outcome = DocumentFile::load(readFile(saved), QStringLiteral("saved.qly"), readBack, header,
                                            password, [](const QString&) { return std::nullopt; });
    QVERIFY(outcome.ok());
    QCOMPARE(recordsOf(readBack), expected);
}

// Each of the three formats is exported both with and without secrets. The last row exports over
// an existing file that group and others can read.
void TestExchangeCommands::exportAsksAboutSecrets_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("withSecrets");
    QTest::addColumn<bool>("existing");

    for (const char* name : {"out.json", "out.csv", "out.xml"}) {
        QTest::addRow("%s with secrets", name) << QString::fromLatin1(name) << true << false;
        QTest::addRow("%s without", name) << QString::fromLatin1(name) << false << false;
    }
    QTest::newRow("over a file readable by all") << "shared.csv" << true << true;
}

void TestExchangeCommands::exportAsksAboutSecrets()
{
    QFETCH(QString, fileName);
    QFETCH(bool, withSecrets);
    QFETCH(bool, existing);
    const QString target = path(fileName);
    QFile::remove(target);
    if (existing) {
        // Writes a file with mode 0644, which the export must tighten.
        QVERIFY(writeFile(target, "old"));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                  QFile::ReadOther));
    }

    m_prompts->chooseFile(target);
    // Yes includes the passwords and keys; No leaves them out.
    m_messages->answerNext(withSecrets ? MessageAnswer::Yes : MessageAnswer::No);
    frame().commandActions().action(CommandId::FileExport)->trigger();
    // Exactly one question is asked. It offers Yes and No, and No is the default.
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("Include passwords and keys?")}));
    QCOMPARE(m_messages->shown().constFirst().buttons, MessageButtons::YesNo);
    QCOMPARE(m_messages->shown().constFirst().defaultAnswer, MessageAnswer::No);

    const QByteArray written = readFile(target);
    // ReadUser and WriteUser describe the current user and are masked out. What remains must be
    // owner read and write only, so an overwritten file also loses its group and other bits.
    QCOMPARE(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(written.contains("alice"));
    QVERIFY(written.contains("bought 2004"));
    // s3cret is Bank's text2 and AB-12-CD is Editor's text2; both appear only when secrets were
    // included.
    QCOMPARE(written.contains("s3cret"), withSecrets);
    QCOMPARE(written.contains("AB-12-CD"), withSecrets);
    // Exporting must not mark the document modified.
    QVERIFY(!frame().document().isModified());

    // The format is chosen from the target's file name.
    const ExchangeFormat format = ExchangeFile::exportFormat(target);
    if (format == ExchangeFormat::KeePassXml)
        return; // keepassxc-cli reads it back in the exchange formats' own test
    ExchangeDocument back;
    QString error;
    QVERIFY2(ExchangeFile::read(format, written, back, error), qPrintable(error));
    // Mail is read back before Serials, with one record in each folder. Without secrets, text2
    // comes back empty.
    QCOMPARE(back.folders.size(), 2);
    QCOMPARE(back.folders[0].records.size(), 1);
    QCOMPARE(back.folders[0].records[0].text1, QStringLiteral("alice"));
    QCOMPARE(back.folders[0].records[0].text2, withSecrets ? QStringLiteral("s3cret") : QString());
    QCOMPARE(back.folders[1].records[0].text2, withSecrets ? QStringLiteral("AB-12-CD") : QString());
    QVERIFY(!back.unlockPassword);
}

void TestExchangeCommands::refusedWhileLocked_data()
{
    QTest::addColumn<CommandId>("command");
    QTest::newRow("import") << CommandId::FileImport;
    QTest::newRow("export") << CommandId::FileExport;
}

// With an unlock password set, Lock closes the tree. Import and export must then show the locked
// message, ask for no file, and leave the records untouched.
void TestExchangeCommands::refusedWhileLocked()
{
    QFETCH(CommandId, command);
    frame().settings().unlockPassword = "pw";
    QVERIFY(frame().executeCommand(CommandId::Lock));
    QVERIFY(tree().isLocked());

    // The Ok answer is for the locked message.
    m_messages->answerNext(MessageAnswer::Ok);
    frame().commandActions().action(command)->trigger();
    QCOMPARE(m_messages->texts(), QStringList({QString::fromLatin1(RecordLock::LockedMessage)}));
    // No prompt of any kind was asked, so the command stopped before asking for a file.
    QVERIFY(m_prompts->asked().isEmpty());
    QCOMPARE(recordsOf(model()), Original);
}

QTEST_MAIN(TestExchangeCommands)
#include "tst_exchangecommands.moc"
