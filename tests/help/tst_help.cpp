/*
 * Checks the help and About features: how a browser command line is built from a configured
 * command or a desktop entry's Exec field, and used when the desktop refuses an address; where the
 * help and tips files are looked for; and that the built help collection holds every used topic,
 * every link target and the license text. It also checks how the one help window shows topics,
 * contents and index, what a missing or broken help file reports, and how the About dialog looks
 * and opens its links. FakeDesktop and the opener lambdas record addresses instead of opening
 * them. ScriptedMessages answers the message boxes. cleanup deletes the shared help window after
 * each test.
 */
#include "help/aboutdialog.h"
#include "help/helpfile.h"
#include "help/helpwindow.h"
#include "help/programfiles.h"
#include "help/webpage.h"
#include "scriptedmessages.h"
#include "services/programinfo.h"

#include <QFile>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngineCore>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Topics the program opens. A ">viewer" after a page name asks for the page without the navigation
// pane, as helpWindowCommands shows, so topicUrl has to fetch the page itself for it.
const QStringList UsedTopics = {QStringLiteral("/index.html"), QStringLiteral("/license.html>viewer"),
                                QStringLiteral("/opts_gen.html"), QStringLiteral("/opts_sec.html")};

// Collapses every run of whitespace to one space and trims the ends, so the license file and the
// HTML page compare equal whatever their line breaks and indentation.
QString simplified(const QString& text)
{
    return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// Opens the help file that the build wrote beside the program.
std::unique_ptr<QHelpEngineCore> builtHelp()
{
    auto engine = std::make_unique<QHelpEngineCore>(ProgramFiles::current().helpFilePath());
    // Opened read-only, so the tests leave the collection the build wrote as it is.
    engine->setReadOnly(true);
    // A null result makes the calling test fail at its QVERIFY(engine). Exactly one registered
    // documentation is needed because the tests take their namespace from constFirst.
    if (!engine->setupData() || engine->registeredDocumentations().size() != 1)
        return nullptr;
    return engine;
}

// What OpenWebPage asked of the outside world.
struct FakeDesktop
{
    // The desktop's answer: false makes openWebAddress fall back to the browser command.
    bool desktopOpens = false;
    // The configured browser command that is handed back; when it is empty, nothing is started.
    QString command;
    QStringList opened;
    QStringList started;

    // The three functions are, in order, the desktop's attempt to open an address, the browser
    // command query and the starting of a command line. They capture this, so the launcher must
    // not outlive its FakeDesktop.
    WebLauncher launcher()
    {
        return WebLauncher{[this](const QString& address) {
                               opened << address;
                               return desktopOpens;
                           },
                           [this] { return command; }, [this](const QString& line) { started << line; }};
    }
};

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void browserCommandLine_data();
    void browserCommandLine();
    void browserCommandFromExec_data();
    void browserCommandFromExec();
    void openWebPage_data();
    void openWebPage();

    void programFiles();
    void tipsFileWithoutProgramFolder();

    void topicsResolve();
    void everyLinkResolves();
    void licenseIsTheProjectLicense();
    void helpWindowCommands_data();
    void helpWindowCommands();
    void contentsAndIndexFilled();
    void missingHelpFile_data();
    void missingHelpFile();

    void aboutBox();
    void aboutLinks();
};

void TestHelp::cleanup()
{
    // HelpFile::open reuses one help window across calls. Deleting it here lets every test start
    // without one, which missingHelpFile checks at its end.
    delete HelpWindow::current();
}

void TestHelp::browserCommandLine_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("line");
    const QString url = QStringLiteral("https://www.tarnwick.example/");
    // The command is cut at the first quoted "%1", or else at the first bare %1, and everything
    // from there on is dropped; a space and the address follow. For browser -new "%1" -x that
    // leaves "browser -new " plus " " and the address, hence the two spaces.
    QTest::newRow("quoted at the end") << "/usr/bin/browser \"%1\""
                                       << "/usr/bin/browser  " + url;
    QTest::newRow("quoted, more after") << "browser -new \"%1\" -x"
                                        << "browser -new  " + url;
    QTest::newRow("bare") << "browser %1"
                          << "browser  " + url;
    QTest::newRow("bare inside a word") << "browser --open=%1"
                                        << "browser --open= " + url;
    // The quoted placeholder is preferred even when a bare one comes before it, and the bare one
    // then stays in the line.
    QTest::newRow("quoted wins over an earlier bare") << "b %1 \"%1\""
                                                      << "b %1  " + url;
    // With no placeholder the whole command is kept, and the address is appended after one space.
    QTest::newRow("none") << "browser"
                          << "browser " + url;
    QTest::newRow("quoted program path") << "\"/opt/my browser/b\" \"%1\""
                                         << "\"/opt/my browser/b\"  " + url;
}

void TestHelp::browserCommandLine()
{
    QFETCH(QString, command);
    QFETCH(QString, line);
    QCOMPARE(browserCommandFor(command, QStringLiteral("https://www.tarnwick.example/")), line);
}

void TestHelp::browserCommandFromExec_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("command");
    // Desktop entry Exec field codes: %u, %U and %f become the %1 placeholder. Other codes such as
    // %i are removed but leave the spaces around them, and %% becomes a single %.
    QTest::newRow("url") << "firefox %u"
                         << "firefox %1";
    QTest::newRow("urls") << "chromium --new %U"
                          << "chromium --new %1";
    QTest::newRow("file") << "viewer %f"
                          << "viewer %1";
    QTest::newRow("other codes dropped") << "b --icon %i %u"
                                         << "b --icon  %1";
    QTest::newRow("escaped percent") << "b --p=100%% %u"
                                     << "b --p=100% %1";
    QTest::newRow("no code") << "b"
                             << "b";
}

void TestHelp::browserCommandFromExec()
{
    QFETCH(QString, exec);
    QFETCH(QString, command);
    QCOMPARE(browserCommandFromDesktopExec(exec), command);
}

void TestHelp::openWebPage_data()
{
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("started");
    const QString url = QStringLiteral("mailto:someone@tarnwick.example");
    // The address is always offered to the desktop first. The browser command is started only when
    // the desktop refuses and a command is set.
    QTest::newRow("desktop takes it") << true << "browser \"%1\"" << QStringList();
    QTest::newRow("browser instead") << false << "browser \"%1\"" << QStringList{"browser  " + url};
    QTest::newRow("neither") << false << "" << QStringList();
}

void TestHelp::openWebPage()
{
    QFETCH(bool, desktopOpens);
    QFETCH(QString, command);
    QFETCH(QStringList, started);
    FakeDesktop desktop;
    desktop.desktopOpens = desktopOpens;
    desktop.command = command;
    openWebAddress(QStringLiteral("mailto:someone@tarnwick.example"), desktop.launcher());
    QCOMPARE(desktop.opened, QStringList{"mailto:someone@tarnwick.example"});
    QCOMPARE(desktop.started, started);
    // The wait cursor is gone again.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestHelp::programFiles()
{
    QTemporaryDir program;
    QTemporaryDir installed;
    // The arguments are the program folder, the installed folder and the user data folder.
    const ProgramFiles files(program.path(), installed.path(), program.filePath(QStringLiteral("user")));
    // The help file is looked for beside the program first, then in the installed folder. When
    // neither has it, the path beside the program is still returned.
    const QString beside = program.filePath(QStringLiteral("Qllry.qhc"));
    // Nowhere yet: the message names the program's folder.
    QCOMPARE(files.helpFilePath(), beside);
    // Creating an empty file is enough for it to count as present; the temporary QFile closes it
    // at the end of the statement.
    QFile(installed.filePath(QStringLiteral("Qllry.qhc"))).open(QIODevice::WriteOnly);
    QCOMPARE(files.helpFilePath(), installed.filePath(QStringLiteral("Qllry.qhc")));
    QFile(beside).open(QIODevice::WriteOnly);
    QCOMPARE(files.helpFilePath(), beside);

    QCOMPARE(files.tipsFilePath(), program.filePath(QStringLiteral("qlry.tip")));
    // With no program folder, the bare file name comes back.
    QCOMPARE(ProgramFiles(QString(), QString(), QString()).besideProgram(QStringLiteral("qlry.tip")),
             QStringLiteral("qlry.tip"));

    // Run from the build tree, the help lies beside the program.
    QCOMPARE(ProgramFiles::current().programFolder(), QCoreApplication::applicationDirPath());
    QVERIFY(QFile::exists(ProgramFiles::current().helpFilePath()));
}

void TestHelp::tipsFileWithoutProgramFolder()
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("data/Tarnwick/Quillory"));
    // The program folder does not exist, so the tips file goes into the user data folder, which
    // tipsFilePath creates.
    const ProgramFiles files(dir.filePath(QStringLiteral("no-such-folder")), QString(), user);
    QCOMPARE(files.tipsFilePath(), user + QStringLiteral("/qlry.tip"));
    QVERIFY(QFileInfo(user).isDir());
}

void TestHelp::topicsResolve()
{
    const auto engine = builtHelp();
    QVERIFY(engine);
    const QString ns = engine->registeredDocumentations().constFirst();
    for (const QString& topic : UsedTopics) {
        // Every used topic must come back with a <title>, and an unknown page must come back
        // empty; an empty result is what marks a missing page in the link check below.
        const QByteArray page = engine->fileData(HelpFile::topicUrl(ns, topic));
        QVERIFY2(page.contains("<title>"), qPrintable(topic));
    }
    QVERIFY(engine->fileData(HelpFile::topicUrl(ns, QStringLiteral("/no_such_page.html"))).isEmpty());
}

void TestHelp::everyLinkResolves()
{
    const auto engine = builtHelp();
    QVERIFY(engine);
    const QString ns = engine->registeredDocumentations().constFirst();
    // All html files in the namespace. Requiring at least 20 makes an almost empty collection
    // fail.
    const QList<QUrl> files = engine->files(ns, QString(), QStringLiteral("html"));
    QVERIFY(files.size() >= 20);
    // Group 1 is the link target without its fragment. A link that is only a fragment leaves it
    // empty and is skipped, since it points into the same page.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)(#[^\"]*)?\""));
    for (const QUrl& file : files) {
        const QString page = QString::fromUtf8(engine->fileData(file));
        for (auto match = href.globalMatch(page); match.hasNext();) {
            const QString target = match.next().captured(1);
            if (target.isEmpty())
                continue;
            // Relative targets are resolved against the page's own qthelp URL, so links into
            // subfolders and back are found as the viewer would find them.
            const QUrl resolved = file.resolved(QUrl(target));
            QVERIFY2(!engine->fileData(resolved).isEmpty(),
                     qPrintable(file.fileName() + QStringLiteral(" links to ") + target));
        }
    }
}

void TestHelp::licenseIsTheProjectLicense()
{
    const auto engine = builtHelp();
    QVERIFY(engine);
    QFile license(QStringLiteral(QUILLORY_SOURCE_DIR "/LICENSE"));
    QVERIFY(license.open(QIODevice::ReadOnly));
    // The license text must begin as checked, and it must then appear whole, whitespace aside, in
    // the help's license page.
    const QString text = simplified(QString::fromUtf8(license.readAll()));
    QVERIFY(text.startsWith(QStringLiteral("MIT License")));
    const QString page = QString::fromUtf8(engine->fileData(HelpFile::topicUrl(
        engine->registeredDocumentations().constFirst(), QStringLiteral("/license.html"))));
    QVERIFY(simplified(page).contains(text));
}

void TestHelp::helpWindowCommands_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("navigation");
    QTest::addColumn<QString>("tab");
    QTest::newRow("contents") << "/index.html" << int(HelpFile::Command::ShowContents) << "/doc/index.html"
                              << true << "Contents";
    QTest::newRow("index") << "/index.html" << int(HelpFile::Command::ShowIndex) << "/doc/index.html" << true
                           << "Index";
    QTest::newRow("license viewer") << "/license.html>viewer" << int(HelpFile::Command::ShowTopic)
                                    << "/doc/license.html" << false << "Contents";
    QTest::newRow("options page") << "/opts_sec.html" << int(HelpFile::Command::ShowTopic)
                                  << "/doc/opts_sec.html" << true << "Contents";
}

void TestHelp::helpWindowCommands()
{
    QFETCH(QString, topic);
    QFETCH(int, command);
    QFETCH(QString, page);
    QFETCH(bool, navigation);
    QFETCH(QString, tab);
    // The int column is turned back into a HelpFile::Command. The license viewer opens without
    // navigation, and ShowIndex selects the Index tab.
    QVERIFY(HelpFile().open(topic, HelpFile::Command(command)));
    HelpWindow* window = HelpWindow::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The help window is a top-level window with no parent.
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->currentPage().scheme(), QStringLiteral("qthelp"));
    QCOMPARE(window->currentPage().path(), page);
    QCOMPARE(window->navigationShown(), navigation);
    QCOMPARE(window->currentNavigation(), tab);
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("page"));
    QVERIFY(!browser->toPlainText().trimmed().isEmpty());

    // The same window serves the next topic.
    QVERIFY(HelpFile().open(QStringLiteral("/opts_gen.html")));
    QCOMPARE(HelpWindow::current(), window);
    QCOMPARE(window->currentPage().path(), QStringLiteral("/doc/opts_gen.html"));
}

void TestHelp::contentsAndIndexFilled()
{
    QVERIFY(HelpFile().open(QStringLiteral("/index.html"), HelpFile::Command::ShowIndex));
    HelpWindow* window = HelpWindow::current();
    QHelpContentWidget* contents = window->findChild<QHelpContentWidget*>(QStringLiteral("contents"));
    QHelpIndexWidget* index = window->findChild<QHelpIndexWidget*>(QStringLiteral("index"));
    QVERIFY(contents);
    QVERIFY(index);
    // The contents and index models fill in the background, so their row counts are polled with
    // QTRY.
    QTRY_VERIFY(contents->model()->rowCount() > 0);
    QTRY_VERIFY(index->model()->rowCount() > 20);
    QVERIFY(!index->model()
                 ->match(index->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Lock after"), 1,
                         Qt::MatchExactly)
                 .isEmpty());
    // Choosing an index entry shows its page.
    index->filterIndices(QStringLiteral("Find Next"));
    // Filtering also finishes in the background. The first remaining row is then activated and
    // must lead to its page.
    QTRY_VERIFY(index->model()->rowCount() > 0);
    index->setCurrentIndex(index->model()->index(0, 0));
    index->activateCurrentItem();
    QTRY_COMPARE(window->currentPage().path(), QStringLiteral("/doc/cmd_edit.html"));
}

void TestHelp::missingHelpFile_data()
{
    // The collection (.qhc) and the pages it names (.qch) as they lie in the program's folder.
    QTest::addColumn<QByteArray>("collection"); // empty: no such file
    QTest::addColumn<QByteArray>("pages");      // empty: no such file
    // The real collection is copied only into the rows that need a valid collection. Its pages are
    // never copied, so no row has usable pages.
    QFile built(ProgramFiles::current().helpFilePath());
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QByteArray collection = built.readAll();
    QTest::newRow("missing") << QByteArray() << QByteArray();
    QTest::newRow("not a help file") << QByteArray("this is not a help collection") << QByteArray();
    QTest::newRow("pages missing") << collection << QByteArray();
    QTest::newRow("pages not a help file") << collection << QByteArray("these are not help pages");
}

void TestHelp::missingHelpFile()
{
    QFETCH(QByteArray, collection);
    QFETCH(QByteArray, pages);
    QTemporaryDir dir;
    // The expected message names the path in dir, so HelpFile looks in dir while files is in
    // scope. The other two folders are empty.
    ScopedProgramFiles files(ProgramFiles(dir.path(), QString(), QString()));
    const QString path = dir.filePath(QStringLiteral("Qllry.qhc"));
    // Empty content leaves the file uncreated and still counts as success; this is how the
    // "missing" rows are made.
    const auto write = [](const QString& name, const QByteArray& content) {
        QFile file(name);
        return content.isEmpty() ||
               (file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    };
    QVERIFY(write(path, collection));
    QVERIFY(write(dir.filePath(QStringLiteral("Qllry.qch")), pages));
    ScriptedMessages messages;
    // One OK answer, for the single message each row expects.
    messages.answerNext(MessageAnswer::Ok);
    QVERIFY(!HelpFile().open(QStringLiteral("/index.html"), HelpFile::Command::ShowContents));
    // Every row, from no file at all to pages that are not help, gives the same message naming the
    // collection path, offers only an OK button and leaves no help window.
    QCOMPARE(messages.texts(), QStringList{"Unable to open help file: " + path});
    QCOMPARE(messages.shown().constFirst().buttons, MessageButtons::Ok);
    QVERIFY(!HelpWindow::current());
}

void TestHelp::aboutBox()
{
    // The opener is not used here; aboutLinks records what it receives.
    AboutDialog dialog(nullptr, [](const QString&) {});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Quillory"));
    QCOMPARE(dialog.font().family(), QStringLiteral("Arial"));
    auto* version = dialog.findChild<QLineEdit*>(QStringLiteral("version"));
    // The same version that --version prints and the package carries.
    QCOMPARE(version->text(), QStringLiteral("Quillory version ") + QLatin1String(ProgramInfo::Version));
    QVERIFY(version->isReadOnly());
    QVERIFY(!version->hasFrame());
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("webSite"))->text(), QStringLiteral("&Website"));
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("close"));
    QCOMPARE(close->text(), QStringLiteral("&Close"));
    QVERIFY(close->isDefault());
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("programIcon"))->pixmap().isNull());

    dialog.show();
    // Close is the default button. Clicking it accepts the dialog, which hides it.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestHelp::aboutLinks()
{
    QStringList opened;
    // Every address the dialog opens is recorded here instead of reaching the desktop.
    AboutDialog dialog(nullptr, [&opened](const QString& address) { opened << address; });
    dialog.show();
    auto* mail = dialog.findChild<QLabel*>(QStringLiteral("mailIcon"));
    // The hand over the envelope only.
    QCOMPARE(mail->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);

    // Only a left double-click on the envelope opens the mail address; a single click and a right
    // double-click open nothing.
    QTest::mouseClick(mail, Qt::LeftButton);
    QVERIFY(opened.isEmpty());
    QTest::mouseDClick(mail, Qt::RightButton);
    QVERIFY(opened.isEmpty());
    QTest::mouseDClick(mail, Qt::LeftButton);
    QCOMPARE(opened, QStringList{"mailto:quillory@tarnwick.example"});

    // The Website button opens its address at once and leaves the dialog open.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("webSite")), Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.last(), QStringLiteral("https://www.tarnwick.example/quillory/"));
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
