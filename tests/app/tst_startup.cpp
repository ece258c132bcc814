// Start-up and shutdown: the command line, the choice of the start-up file, the first-run offer,
// the tip of the day, the recent-file list at the end, and the unregister switch.
#include "app/application.h"
#include "app/startupcommandline.h"
#include "help/programfiles.h"
#include "mainwindow/commandactions.h"
#include "mainwindow/document.h"
#include "mainwindow/mainwindow.h"
#include "services/recentfilelist.h"
#include "services/settings.h"
#include "services/settingsstore.h"
#include "tips/tipdialog.h"
#include "tips/tipoftheday.h"
#include "tips/tipsfile.h"

#include "passphrasefile.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The first-run offer; startupFile compares the shown messages with it by prefix, and
// tipComesAfterFirstRunOffer compares them whole.
const QString FirstRunQuestion = QStringLiteral(
    "This is your first time running Quillory ...\r\nWould you like default folders set up for you?");

// The start of the error shown for a start-up file that cannot be opened; the path is written with
// the platform's separators, so on Windows "C:/x/a.qly" reads "C:\x\a.qly".
QString cannotOpen(const QString& path)
{
    return QStringLiteral("Cannot open file \"%1\".\n").arg(QDir::toNativeSeparators(path));
}

// Points the home folder, and the Documents folder beneath it, at a fresh folder while it lives.
class TemporaryHome
{
public:
    // Each variable's earlier state is kept, including whether it was set at all, so that the
    // destructor can put back exactly what was there.
    TemporaryHome()
    {
        for (const char* name : Variables) {
            m_saved << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        }
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        // No user-dirs.dirs there: Documents is the home folder's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".config"))));
    }
    ~TemporaryHome()
    {
        // m_saved follows the order of Variables. A variable that was unset before is unset again
        // rather than left empty.
        for (int i = 0; i < m_saved.size(); ++i) {
            if (m_saved.at(i))
                qputenv(Variables[i], *m_saved.at(i));
            else
                qunsetenv(Variables[i]);
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return m_dir.path(); }

private:
    static constexpr const char* Variables[] = {"HOME", "XDG_CONFIG_HOME"};
    // Members are destroyed after the destructor body runs, so the environment is restored before
    // this folder is removed.
    QTemporaryDir m_dir;
    QList<std::optional<QByteArray>> m_saved;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parseCommandLine_data();
    void parseCommandLine();
    void versionSwitch_data();
    void versionSwitch();
    void relativePaths();

    void startupFile_data();
    void startupFile();
    void relativeDefaultFileIsInProgramFolder();
    void zeroByteFileKeepsItsName_data();
    void zeroByteFileKeepsItsName();
    void passwordFileKeepsItsKey_data();
    void passwordFileKeepsItsKey();
    void tipComesAfterFirstRunOffer();
    void tipOfTheDayAtStartUp_data();
    void tipOfTheDayAtStartUp();
    void shutdownWritesRecentFilesAnew();
    void appHandlesNewOpenAndRecentFiles();
    void appShowsAboutBox();
    void fileDialogsStartFolder_data();
    void fileDialogsStartFolder();
    void unregister_data();
    void unregister();

private:
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // The tips file of these runs, away from the real program's folder.
    std::unique_ptr<QTemporaryDir> m_programFolder;
    std::unique_ptr<ScopedProgramFiles> m_programFiles;
    // The modal dialogs start-up and the commands show, noted instead of run.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // One folder per test object, shared by every test function and data row; each row writes its
    // files again before using them.
    QTemporaryDir m_dir;
    QString m_startFolder;
};

// Every test function starts from fresh objects. The program-files override needs its folder, so
// m_programFolder is created before m_programFiles.
void TestStartup::init()
{
    m_startFolder = QDir::currentPath();
    m_settings = std::make_unique<TemporarySettings>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_programFolder = std::make_unique<QTemporaryDir>();
    m_programFiles =
        std::make_unique<ScopedProgramFiles>(ProgramFiles(m_programFolder->path(), QString(), QString()));
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestStartup::cleanup()
{
    // Torn down in reverse order of creation, so the program-files override ends before its folder
    // is deleted.
    m_dialogs.reset();
    m_programFiles.reset();
    m_programFolder.reset();
    // Any answer a test queued but no message used fails the test here.
    QCOMPARE(m_messages->pendingAnswers(), 0);
    m_prompts.reset();
    m_messages.reset();
    m_settings.reset();
    // Start-up moves into the program's folder.
    QDir::setCurrent(m_startFolder);
}

void TestStartup::parseCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("unregister");

    // The first argument that is not a switch is the file; later non-switch arguments are ignored,
    // and so are printer arguments after "/PT".
    QTest::newRow("nothing") << QStringList() << "" << false;
    QTest::newRow("one file") << QStringList{"mine.qly"} << "mine.qly" << false;
    QTest::newRow("absolute path") << QStringList{"/home/me/mine.qly"} << "/home/me/mine.qly" << false;
    QTest::newRow("print switch beside the file") << QStringList{"/p", "mine.qly"} << "mine.qly" << false;
    QTest::newRow("print-to with printer, driver, port")
        << QStringList{"/PT", "mine.qly", "printer", "driver", "port"} << "mine.qly" << false;
    QTest::newRow("second file ignored") << QStringList{"a.qly", "b.qly"} << "a.qly" << false;
    QTest::newRow("unknown switches ignored") << QStringList{"-x", "--verbose", "c.qly"} << "c.qly" << false;
    // The unregister switches are matched whatever their case and whether they start with "-",
    // "--" or "/".
    QTest::newRow("--unregister") << QStringList{"--unregister"} << "" << true;
    QTest::newRow("/Unregister") << QStringList{"/Unregister"} << "" << true;
    QTest::newRow("/unregserver") << QStringList{"/unregserver"} << "" << true;
    QTest::newRow("-UNREGSERVER") << QStringList{"-UNREGSERVER"} << "" << true;
    // The ".qly" ending makes this a path, even though it starts with "/unregister".
    QTest::newRow("a path is no switch") << QStringList{"/unregister.qly"} << "/unregister.qly" << false;
}

void TestStartup::parseCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, fileName);
    QFETCH(bool, unregister);
    const StartupCommandLine info = StartupCommandLine::parse(arguments);
    QCOMPARE(info.fileName, fileName);
    QCOMPARE(info.unregister, unregister);
}

void TestStartup::versionSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("version");

    // "--version" and "-VERSION" count, but "/version" is taken as a path and a bare "version" as
    // a file name, unlike "/Unregister".
    QTest::newRow("--version") << QStringList{"--version"} << true;
    QTest::newRow("-VERSION, like the other switches") << QStringList{"-VERSION"} << true;
    QTest::newRow("beside a file") << QStringList{"mine.qly", "--version"} << true;
    QTest::newRow("a file named version") << QStringList{"version"} << false;
    QTest::newRow("/version is a path") << QStringList{"/version"} << false;
    QTest::newRow("other switch") << QStringList{"--verbose"} << false;
}

void TestStartup::versionSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, version);
    const StartupCommandLine info = StartupCommandLine::parse(arguments);
    QCOMPARE(info.version, version);
    // The version switch never sets unregister as well.
    QVERIFY(!info.unregister);
}

void TestStartup::relativePaths()
{
    QTemporaryDir started;
    QTemporaryDir program;
    QVERIFY(writePassPhraseFile(started.filePath(QStringLiteral("here.qly"))));
    // In the start folder: taken from there.
    QCOMPARE(StartupCommandLine::resolve(QStringLiteral("here.qly"), started.path(), program.path()),
             started.filePath(QStringLiteral("here.qly")));
    // Not there: the program's folder.
    QCOMPARE(StartupCommandLine::resolve(QStringLiteral("sub/there.qly"), started.path(), program.path()),
             program.filePath(QStringLiteral("sub/there.qly")));
    // An absolute path is returned as given, without checking either folder.
    QCOMPARE(StartupCommandLine::resolve(QStringLiteral("/abs/x.qly"), started.path(), program.path()),
             QStringLiteral("/abs/x.qly"));
    // An empty name stays empty and never resolves to one of the folders.
    QCOMPARE(StartupCommandLine::resolve(QString(), started.path(), program.path()), QString());
}

void TestStartup::startupFile_data()
{
    // Which files exist: "cmd", "last", "default". Which file is expected to open: one of them,
    // or "" for none. "missing" names a file that is not there.
    QTest::addColumn<QString>("commandLine"); // "", "cmd" or "missing"
    QTest::addColumn<bool>("reloadLast");
    QTest::addColumn<QString>("file1"); // "", "last" or "missing"
    QTest::addColumn<bool>("loadDefault");
    QTest::addColumn<QString>("defaultFile"); // "", "default" or "missing"
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("offer");

    // Precedence, row by row: a command-line file beats Reload last, and Reload last beats the
    // default file.
    QTest::newRow("command line wins over both options")
        << "cmd" << true << "last" << true << "default" << false << "cmd" << false;
    QTest::newRow("command line, first run: no offer")
        << "cmd" << false << "" << false << "" << true << "cmd" << false;
    QTest::newRow("reload last") << "" << true << "last" << true << "default" << false << "last" << false;
    // With Reload last on but no File1 stored, nothing opens; start-up does not fall back to the
    // default file, even though it exists.
    QTest::newRow("reload last on, nothing stored: no default either")
        << "" << true << "" << true << "default" << false << "" << false;
    QTest::newRow("default file") << "" << false << "last" << true << "default" << false << "default"
                                  << false;
    QTest::newRow("default file on, no name") << "" << false << "last" << true << "" << false << "" << false;
    QTest::newRow("neither option") << "" << false << "last" << false << "default" << false << "" << false;
    // The offer is made only on a first run where no document ended up open, including when the
    // start-up file is missing, as in the next row.
    QTest::newRow("first run, nothing to open") << "" << true << "" << false << "" << true << "" << true;
    QTest::newRow("first run, start-up file missing")
        << "missing" << true << "" << false << "" << true << "missing" << true;
    QTest::newRow("first run, last file opens")
        << "" << true << "last" << false << "" << true << "last" << false;
    // Not a first run, so the only message is the error; startupFile still names the missing file.
    QTest::newRow("last file missing")
        << "" << true << "missing" << false << "" << false << "missing" << false;
}

void TestStartup::startupFile()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, reloadLast);
    QFETCH(QString, file1);
    QFETCH(bool, loadDefault);
    QFETCH(QString, defaultFile);
    QFETCH(bool, firstRun);
    QFETCH(QString, opened);
    QFETCH(bool, offer);

    // An empty name maps to an empty path and anything else to m_dir/<name>.qly; "missing.qly" is
    // never written.
    const auto pathOf = [this](const QString& name) {
        return name.isEmpty() ? QString() : m_dir.filePath(name + QStringLiteral(".qly"));
    };
    for (const char* name : {"cmd", "last", "default"})
        QVERIFY(writePassPhraseFile(pathOf(QString::fromLatin1(name))));
    {
        // Written in an inner scope, so the store is synced and gone before Application reads the
        // settings.
        SettingsStore store;
        Settings options;
        options.reloadLastFile = reloadLast;
        options.loadDefaultFile = loadDefault;
        options.defaultFileName = pathOf(defaultFile);
        options.save(store);
        // File1 is written only when the row names a last file, so "" means there is no
        // recent-file list at all.
        if (!file1.isEmpty())
            store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"), pathOf(file1));
        store.writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), firstRun ? 1 : 0);
        store.sync();
    }

    // The expected messages are the error first and the offer second. The answers are queued in
    // the same order, because each shown message takes the next one.
    QStringList expectedMessages;
    if (opened == QLatin1String("missing")) {
        m_messages->answerNext(MessageAnswer::Ok);
        expectedMessages << cannotOpen(pathOf(opened));
    }
    if (offer) {
        m_messages->answerNext(MessageAnswer::No);
        expectedMessages << FirstRunQuestion;
    }

    // The command line holds the full path, so that resolving it against the start folder or the
    // program folder does not come into play.
    Application app(commandLine.isEmpty() ? QStringList() : QStringList{pathOf(commandLine)});
    QVERIFY(app.startUp());
    Document& document = app.mainWindow()->document();
    // startupFile names the file start-up chose even when opening it failed, while the document's
    // path stays empty for a missing file.
    QCOMPARE(app.startupFile(), pathOf(opened));
    QCOMPARE(document.path(), opened == QLatin1String("missing") ? QString() : pathOf(opened));
    QCOMPARE(m_messages->texts().size(), expectedMessages.size());
    // Messages are compared by their start, and a failing one is printed in full.
    for (int i = 0; i < expectedMessages.size(); ++i)
        QVERIFY2(m_messages->texts().at(i).startsWith(expectedMessages.at(i)),
                 qPrintable(m_messages->texts().at(i)));
    // The offer is made once: the marker is down afterwards, whatever happened.
    QCOMPARE(SettingsStore().readInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 1),
             offer || !firstRun ? 0 : 1);
    QVERIFY(app.mainWindow()->isVisible());
    QVERIFY(app.mainWindow()->acceptDrops());
    // Start-up leaves the current folder at the program's folder; cleanup goes back to
    // m_startFolder.
    QCOMPARE(QDir::currentPath(), Application::programFolder());

    // close() has to report success before shutDown runs.
    QVERIFY(app.mainWindow()->close());
    app.shutDown();
}

void TestStartup::relativeDefaultFileIsInProgramFolder()
{
    // The file goes into the real program folder, so the process id keeps runs going side by side
    // from using the same name.
    const QString name = QStringLiteral("tst_startup_default_%1.qly").arg(QCoreApplication::applicationPid());
    const QString inProgramFolder = QDir(Application::programFolder()).filePath(name);
    QVERIFY(writePassPhraseFile(inProgramFolder));
    // The guard removes the file even when a QVERIFY below returns early.
    const auto removeFile = qScopeGuard([&] { QFile::remove(inProgramFolder); });
    {
        SettingsStore store;
        Settings options;
        options.reloadLastFile = false;
        options.loadDefaultFile = true;
        // A relative name, which start-up has to resolve.
        options.defaultFileName = name;
        options.save(store);
        store.writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 0);
    }
    // Started somewhere else, with a file of that name there too: the program's folder counts.
    QTemporaryDir elsewhere;
    QVERIFY(writePassPhraseFile(elsewhere.filePath(name)));
    QDir::setCurrent(elsewhere.path());

    Application app({});
    QVERIFY(app.startUp());
    // The copy in the program's folder wins over the one in the current folder.
    QCOMPARE(app.mainWindow()->document().path(), inProgramFolder);
    QVERIFY(app.mainWindow()->close());
    app.shutDown();
}

void TestStartup::zeroByteFileKeepsItsName_data()
{
    QTest::addColumn<bool>("commandLine"); // else "Reload last file"
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("command line") << true << false;
    // A command-line file on a first run: the file opens, and no offer or other message appears.
    QTest::newRow("command line, first run: no offer") << true << true;
    QTest::newRow("reload last file") << false << false;
}

// An empty file opens as an empty document with its own name, however start-up came to it.
void TestStartup::zeroByteFileKeepsItsName()
{
    QFETCH(bool, commandLine);
    QFETCH(bool, firstRun);
    const QString path = m_dir.filePath(QStringLiteral("empty.qly"));
    // Opening with WriteOnly and closing straight away leaves a file of zero bytes.
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    {
        SettingsStore store;
        if (!commandLine)
            store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"), path);
        store.writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), firstRun ? 1 : 0);
    }

    Application app(commandLine ? QStringList{path} : QStringList());
    QVERIFY(app.startUp());
    const Document& document = app.mainWindow()->document();
    QCOMPARE(document.path(), path);
    // The root's label is bytes, decoded as UTF-8; it must equal the file's own name, not an
    // untitled one.
    QCOMPARE(QString::fromUtf8(document.model().label(document.model().root())), QStringLiteral("empty.qly"));
    QCOMPARE(document.model().folderCount(), 0);
    QVERIFY(m_messages->shown().isEmpty());
    QVERIFY(app.mainWindow()->close());
    app.shutDown();
}

void TestStartup::passwordFileKeepsItsKey_data()
{
    // How the pass-phrase state came about before the password file is opened.
    QTest::addColumn<QString>("before");
    QTest::newRow("last file reloaded was keyed by the pass phrase") << "reload";
    QTest::newRow("option off, password file on the command line") << "option off";
}

// A password file is saved with its password again, whatever key the file before it had, and
// whether start-up or File Open opened it.
void TestStartup::passwordFileKeepsItsKey()
{
    QFETCH(QString, before);
    const QString phrase = m_dir.filePath(QStringLiteral("phrase.qly"));
    const QString secret = m_dir.filePath(QStringLiteral("secret.qly"));
    QVERIFY(writePassPhraseFile(phrase));
    // secret.qly is keyed with the password "s3cret"; phrase.qly uses the pass phrase.
    QVERIFY(writeKeyedFile(secret, "s3cret"));
    const bool reload = before == QLatin1String("reload");
    {
        SettingsStore store;
        Settings options;
        // The option starts on in the reload case and off otherwise. In both cases the file opened
        // must set it to match its own key, which 1193 and 1200 check.
        options.encryptFileWithPassword = reload;
        options.save(store);
        if (reload)
            store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"), phrase);
        store.writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 0);
    }

    // Start-up asks for the password while it runs, so the answer has to be queued before the
    // Application opens the file.
    if (!reload)
        m_prompts->typePassword("s3cret");
    Application app(reload ? QStringList() : QStringList{secret});
    QVERIFY(app.startUp());
    MainWindow& frame = *app.mainWindow();
    // Window shortcuts fire only in the active window, so the frame is made active before the
    // Ctrl+O and Ctrl+S key clicks.
    QApplication::setActiveWindow(&frame);
    if (reload) {
        QCOMPARE(frame.document().path(), phrase);
        QVERIFY(!frame.settings().encryptFileWithPassword);
        // File Open, with its dialog and the password prompt.
        m_prompts->chooseFile(secret);
        // The file dialog is answered first and the password prompt second, so the answers are
        // queued in that order.
        m_prompts->typePassword("s3cret");
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    }
    QCOMPARE(frame.document().path(), secret);
    QVERIFY(frame.settings().encryptFileWithPassword);

    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    // The saved file carries the password signature and opens only with the right password.
    QCOMPARE(fileSignature(secret), quint32(OuterSignature::Password));
    QVERIFY(opensWith(secret, "s3cret"));
    QVERIFY(!opensWith(secret, "wrong"));
    QVERIFY(m_messages->shown().isEmpty());
    // Every queued prompt answer was used: nothing was asked more or less often than scripted.
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    QVERIFY(frame.close());
    app.shutDown();
}

void TestStartup::tipComesAfterFirstRunOffer()
{
    // No FirstRun value is stored, and start-up must still make the offer.
    Application app({});
    int messagesAtTip = -1;
    // The number of messages already shown when the tip is requested; 1 means the tip came after
    // the offer.
    connect(&app, &Application::tipOfTheDayRequested, this,
            [&] { messagesAtTip = int(m_messages->shown().size()); });
    // Yes accepts the default folders, which is where the two sample folders below come from.
    m_messages->answerNext(MessageAnswer::Yes);
    QVERIFY(app.startUp());
    QCOMPARE(m_messages->texts(), QStringList({FirstRunQuestion}));
    QCOMPARE(messagesAtTip, 1);
    // The sample folders arrived unlocked and make the document modified.
    MainWindow& frame = *app.mainWindow();
    QCOMPARE(frame.document().model().folderCount(), 2);
    QVERIFY(frame.folderTree() != nullptr);
    QVERIFY(frame.document().isModified());
    // Marked unmodified before closing, so close() can succeed and shutDown run.
    frame.document().setModified(false);
    QVERIFY(frame.close());
    app.shutDown();
}

void TestStartup::tipOfTheDayAtStartUp_data()
{
    QTest::addColumn<int>("startUp"); // the stored "Tip"/"StartUp", -1 for none
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<bool>("shown");
    // Stored StartUp 0 shows the tip and 1 does not, even on a first run; with no value stored, a
    // first run shows it.
    QTest::newRow("first run: after the offer") << -1 << true << true;
    QTest::newRow("StartUp 0") << 0 << false << true;
    QTest::newRow("StartUp 1: read but not shown") << 1 << false << false;
    QTest::newRow("StartUp 1 on a first run") << 1 << true << false;
}

void TestStartup::tipOfTheDayAtStartUp()
{
    QFETCH(int, startUp);
    QFETCH(bool, firstRun);
    QFETCH(bool, shown);
    const QString section = QString::fromLatin1(TipOfTheDay::Section);
    {
        SettingsStore store;
        if (startUp >= 0)
            store.writeInt(section, QString::fromLatin1(TipOfTheDay::StartUpValue), startUp);
        store.writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), firstRun ? 1 : 0);
    }
    if (firstRun)
        m_messages->answerNext(MessageAnswer::No);

    Application app({});
    qsizetype messagesAtTip = -1;
    QString tip;
    QWidget* parent = nullptr;
    // Each modal dialog goes to this lambda instead of exec(). It records the messages shown so
    // far, the dialog's parent and the tip text, then rejects the dialog.
    m_dialogs->drive([&](QDialog& dialog) {
        messagesAtTip = m_messages->shown().size();
        parent = dialog.parentWidget();
        if (auto* tipDialog = qobject_cast<TipDialog*>(&dialog))
            tip = tipDialog->tips().tip();
        return int(QDialog::Rejected);
    });
    QVERIFY(app.startUp());

    const QString first = TipsFile::builtInTips().at(0);
    QCOMPARE(m_dialogs->types(), shown ? QStringList{"TipDialog"} : QStringList());
    if (shown) {
        QCOMPARE(messagesAtTip, firstRun ? 1 : 0);
        // The tip as shown keeps the newline that ends its line.
        QCOMPARE(tip, first + u'\n');
        QCOMPARE(parent, app.mainWindow());
    }
    // Shown or not, the first tip was read: the next showing starts after it.
    QCOMPARE(SettingsStore().readInt(section, QString::fromLatin1(TipOfTheDay::FilePosValue), -1),
             int(first.size()) + 1);
    QVERIFY(app.mainWindow()->close());
    app.shutDown();
}

void TestStartup::shutdownWritesRecentFilesAnew()
{
    const QString opened = m_dir.filePath(QStringLiteral("opened.qly"));
    QVERIFY(writePassPhraseFile(opened));
    {
        SettingsStore store;
        // File1 and File3 are stored with a gap at File2, and a key not of the FileN form sits
        // beside them.
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                          QStringLiteral("/old/one.qly"));
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File3"),
                          QStringLiteral("/old/three.qly"));
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("Stray"), QStringLiteral("x"));
        store.writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 0);
    }
    Application app({opened});
    QVERIFY(app.startUp());
    QVERIFY(app.mainWindow()->close());
    app.shutDown();

    const SettingsStore store;
    const QString section = QStringLiteral("Recent File List");
    // The file just opened comes first and the older entries shift down without the gap: one goes
    // to File2 and three to File3. No File4 exists and the stray key is gone, so the section is
    // written from scratch.
    QCOMPARE(store.readString(section, "File1"), opened);
    QCOMPARE(store.readString(section, "File2"), QStringLiteral("/old/one.qly"));
    QCOMPARE(store.readString(section, "File3"), QStringLiteral("/old/three.qly"));
    QCOMPARE(store.readString(section, "File4", "none"), QStringLiteral("none"));
    QCOMPARE(store.readString(section, "Stray", "none"), QStringLiteral("none"));
}

void TestStartup::appHandlesNewOpenAndRecentFiles()
{
    const QString first = m_dir.filePath(QStringLiteral("first.qly"));
    const QString second = m_dir.filePath(QStringLiteral("second.qly"));
    QVERIFY(writePassPhraseFile(first));
    QVERIFY(writePassPhraseFile(second));
    SettingsStore().writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 0);
    Application app({first});
    QVERIFY(app.startUp());
    MainWindow& frame = *app.mainWindow();

    m_prompts->chooseFile(second);
    QVERIFY(frame.executeCommand(CommandId::FileOpen));
    QCOMPARE(frame.document().path(), second);
    // The newest file comes first.
    QCOMPARE(app.recentFiles().entries(), QStringList({second, first}));
    // The second recent entry is the file opened at start-up.
    QVERIFY(frame.executeCommand(CommandId::FileMru2));
    QCOMPARE(frame.document().path(), first);
    // A recent-file command past the end of the list does nothing.
    QVERIFY(frame.executeCommand(CommandId::FileMru4));
    QCOMPARE(frame.document().path(), first);
    QVERIFY(frame.executeCommand(CommandId::FileNew));
    // New leaves the document without a path.
    QCOMPARE(frame.document().path(), QString());
    QVERIFY(frame.close());
    app.shutDown();
}

void TestStartup::appShowsAboutBox()
{
    SettingsStore().writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 0);
    // StartUp 1 keeps the tip dialog from start-up, so the About box is the only dialog recorded.
    SettingsStore().writeInt(QString::fromLatin1(TipOfTheDay::Section),
                             QString::fromLatin1(TipOfTheDay::StartUpValue), 1);
    Application app({});
    QVERIFY(app.startUp());
    QWidget* parent = nullptr;
    m_dialogs->drive([&parent](QDialog& dialog) {
        parent = dialog.parentWidget();
        return int(QDialog::Rejected);
    });
    QVERIFY(app.mainWindow()->executeCommand(CommandId::AppAbout));
    QCOMPARE(m_dialogs->types(), QStringList{"AboutDialog"});
    QCOMPARE(parent, app.mainWindow());
    QVERIFY(app.mainWindow()->close());
    app.shutDown();
}

void TestStartup::fileDialogsStartFolder_data()
{
    QTest::addColumn<QString>("before"); // what the user did before File Open and Save As
    QTest::addColumn<bool>("documents"); // the user has a Documents folder
    QTest::addColumn<QString>("start");  // "documents", "home" or "files": where both dialogs start
    QTest::addColumn<bool>("showsFile"); // both dialogs show the open document's file instead

    // The expected start folder: Documents, or home when there is none, until a file is known. It
    // is the folder of the file of an earlier run or of the file open. A recent file whose folder
    // is gone falls back to Documents. After New, the last file's folder is still used.
    QTest::newRow("first run") << "nothing" << true << "documents" << false;
    QTest::newRow("first run, no Documents") << "nothing" << false << "home" << false;
    QTest::newRow("file of an earlier run") << "recent" << true << "files" << false;
    QTest::newRow("earlier file's folder gone") << "recent gone" << true << "documents" << false;
    QTest::newRow("file open") << "command line" << true << "files" << true;
    QTest::newRow("New after a file") << "command line, New" << false << "files" << false;
}

void TestStartup::fileDialogsStartFolder()
{
    QFETCH(QString, before);
    QFETCH(bool, documents);
    QFETCH(QString, start);
    QFETCH(bool, showsFile);
    // Created before the Application, so start-up already sees the temporary home and its
    // Documents folder.
    TemporaryHome home;
    const QString documentsFolder = QDir(home.path()).filePath(QStringLiteral("Documents"));
    if (documents)
        QVERIFY(QDir().mkpath(documentsFolder));
    const QString file = m_dir.filePath(QStringLiteral("earlier.qly"));
    QVERIFY(writePassPhraseFile(file));
    {
        SettingsStore store;
        store.writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 0);
        // Reload last is off, so the stored recent file only points to a folder and is never
        // opened.
        store.writeInt(QStringLiteral("Options"), QStringLiteral("ReloadLastFile"), 0);
        const QString recent = QString::fromLatin1(RecentFileList::Section);
        if (before == QLatin1String("recent"))
            store.writeString(recent, QStringLiteral("File1"), file);
        if (before == QLatin1String("recent gone"))
            store.writeString(recent, QStringLiteral("File1"),
                              m_dir.filePath(QStringLiteral("gone/old.qly")));
    }

    Application app(before.startsWith(QLatin1String("command line")) ? QStringList{file} : QStringList());
    QVERIFY(app.startUp());
    MainWindow& frame = *app.mainWindow();
    if (before.endsWith(QLatin1String("New")))
        QVERIFY(frame.executeCommand(CommandId::FileNew));
    // Each file dialog is answered with an empty name. The prompts record what each dialog
    // offered, Open first and then Save As.
    m_prompts->chooseFile(QString());
    frame.commandActions().action(CommandId::FileOpen)->trigger();
    m_prompts->chooseFile(QString());
    frame.commandActions().action(CommandId::FileSaveAs)->trigger();

    // Never the program's folder, where start-up left the current folder.
    const QString folder = start == QLatin1String("documents") ? documentsFolder
                           : start == QLatin1String("home")    ? home.path()
                                                               : m_dir.path();
    // With a file open, both dialogs offer that file. Otherwise, Open offers the folder and Save
    // As offers "Untitled.qly" inside it.
    const QStringList offered =
        showsFile ? QStringList{file, file}
                  : QStringList{folder, QDir(folder).filePath(QStringLiteral("Untitled.qly"))};
    QCOMPARE(m_prompts->texts(ScriptedPrompts::Kind::FileName), offered);
    QVERIFY(frame.close());
    app.shutDown();
}

void TestStartup::unregister_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("--unregister") << "--unregister";
    QTest::newRow("/Unregister") << "/Unregister";
    QTest::newRow("/Unregserver") << "/Unregserver";
}

void TestStartup::unregister()
{
    QFETCH(QString, argument);
    QString storeFile;
    {
        SettingsStore store;
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                          QStringLiteral("/x/y.qly"));
        // A value in a second section, so the whole store file exists with more than the
        // recent-file list in it.
        store.writeInt(QStringLiteral("Window"), QStringLiteral("x1"), 10);
        // Synced, so the file is on disk before its existence is checked and its name is taken.
        store.sync();
        storeFile = store.fileName();
    }
    QVERIFY(QFile::exists(storeFile));

    // Ok answers the one message saying the settings file was removed.
    m_messages->answerNext(MessageAnswer::Ok);
    Application app({argument});
    QVERIFY2(!app.startUp(), "the program ends after unregistering");
    QVERIFY(!app.mainWindow());
    QCOMPARE(m_messages->texts(),
             QStringList({QStringLiteral("The settings file %1 has been removed.").arg(storeFile)}));
    app.shutDown();
    // The store file must still be gone after shutDown, so shutdown did not write the recent-file
    // list back.
    QVERIFY2(!QFile::exists(storeFile), "the recent-file list is not written back");
}

// QTEST_MAIN creates the application object and runs every private slot of TestStartup, with init
// and cleanup around each one.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
