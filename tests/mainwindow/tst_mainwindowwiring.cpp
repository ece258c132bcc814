// The parts the main window brings together: the cool bar as its only menu bar with the toolbar
// beneath, the shortcuts, the picture switched by the Options sheet, the Help menu's commands and
// the About box, and the tree's lock sound.
#include "bars/buttonmenubar.h"
#include "bars/flattoolbar.h"
#include "bars/mainbars.h"
#include "bars/menubarbutton.h"
#include "bars/toolbarpictures.h"
#include "help/helpwindow.h"
#include "help/programfiles.h"
#include "mainwindow/commandactions.h"
#include "mainwindow/document.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statusbar.h"
#include "options/optionsdialog.h"
#include "services/activity.h"
#include "services/settings.h"
#include "services/settingsstore.h"
#include "tips/tipdialog.h"
#include "tips/tipoftheday.h"
#include "tips/tipsfile.h"
#include "tree/foldertree.h"

#include "recordingtarget.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Loads the stored options through a fresh SettingsStore, applies the change, then saves and
// syncs, so that a MainWindow built afterwards reads the changed value when it starts. Tests call
// it before makeFrame.
void storeOptions(const std::function<void(Settings&)>& change)
{
    SettingsStore store;
    Settings options;
    options.load(store);
    change(options);
    options.save(store);
    store.sync();
}

} // namespace

// Each test builds its own MainWindow through makeFrame, after init has set up temporary settings
// and scripted messages, prompts and dialogs, so a test can first store options or pick a command
// target.
class TestFrameWiring : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void coolBarIsTheOnlyMenuBar();
    void menuMnemonicOpensMenu();
    void toolbarButtons();
    void shortcutsRunTheirCommands_data();
    void shortcutsRunTheirCommands();

    void pictureAtStartFollowsStoredOption_data();
    void pictureAtStartFollowsStoredOption();
    void optionsSheetSwitchesPicture();

    void helpCommandsOpenTheirTopics_data();
    void helpCommandsOpenTheirTopics();
    void helpCommandsReportMissingFile_data();
    void helpCommandsReportMissingFile();
    void aboutBox_data();
    void aboutBox();
    void tipOfTheDayCommand();
    void tipOfTheDayWithoutTipsOnlyBeeps();

    void lockSoundMadeAtInitialUpdate();
    void lockSoundWaitsForNextDocument();

private:
    MainWindow& frame() { return *m_frame; }
    // The application target may be null; the aboutBox test uses this to show that the window then
    // handles About itself.
    void makeFrame(CommandTarget* application = nullptr);

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_frame;
};

// Only the scripted helpers are made here; the window waits for makeFrame so that options stored
// by a test are in place before the window reads them.
void TestFrameWiring::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

// Teardown runs in a fixed order: any help window first, then the window with its modified flag
// cleared, then the dialogs. The pending-answer checks come only after that, so an answer a test
// queued but the window never asked for fails the test here. Settings go last, after everything
// that might still read them.
void TestFrameWiring::cleanup()
{
    delete HelpWindow::current();
    if (m_frame)
        m_frame->document().setModified(false);
    m_frame.reset();
    m_dialogs.reset();
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    QCOMPARE(m_messages->pendingAnswers(), 0);
    m_prompts.reset();
    m_messages.reset();
    m_settings.reset();
}

void TestFrameWiring::makeFrame(CommandTarget* application)
{
    m_frame = std::make_unique<MainWindow>(application);
    m_frame->show();
    // Waiting for exposure makes the geometry and visibility checks below hold on a real, laid-out
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

// ---- the cool bar -------------------------------------------------------------------------------

void TestFrameWiring::coolBarIsTheOnlyMenuBar()
{
    makeFrame();
    MainBars* mainBars = frame().mainBars();
    QVERIFY(mainBars);
    QCOMPARE(frame().menuWidget(), mainBars);
    // The window has no separate QMenuBar; menus reach the user only through the cool bar set as
    // its menu widget.
    QVERIFY2(frame().findChildren<QMenuBar*>().isEmpty(), "the menus exist once, on the cool bar");
    // Every toolbar of the window is one of the cool bar's two bands, menu bar first.
    QCOMPARE(mainBars->bandCount(), 2);
    QCOMPARE(mainBars->band(0), mainBars->menuBar());
    QCOMPARE(mainBars->band(1), mainBars->toolBar());
    for (const QToolBar* bar : frame().findChildren<QToolBar*>())
        QVERIFY(bar == mainBars->menuBar() || bar == mainBars->toolBar());
    QCOMPARE(frame().commandActions().toolBar(), mainBars->toolBar());
    // The menu band must lie wholly above the toolbar band: its bottom edge is above the toolbar's
    // top.
    QVERIFY(mainBars->menuBar()->geometry().bottom() < mainBars->toolBar()->geometry().top());

    const ButtonMenuBar& bar = *mainBars->menuBar();
    // There are five buttons, one per menu of the command actions, in the same order, each
    // labelled with its menu's title.
    QCOMPARE(bar.buttonCount(), 5);
    QCOMPARE(bar.menus(), frame().commandActions().menus());
    for (int i = 0; i < bar.buttonCount(); ++i) {
        QCOMPARE(bar.button(i)->text(), bar.menus().at(i)->title());
        QVERIFY(bar.button(i)->isVisible());
    }
}

void TestFrameWiring::menuMnemonicOpensMenu()
{
    makeFrame();
    ButtonMenuBar& bar = *frame().mainBars()->menuBar();
    QMenu* help = frame().commandActions().menu(QStringLiteral("&Help"));
    // Alt+H goes to the folder tree, not to the bar, so the bar must catch the mnemonic of the
    // "&Help" title from anywhere in the window; QTRY polls because the menu opens through the
    // event loop.
    QTest::keyClick(frame().folderTree(), Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(bar.openMenu(), help);
    // The first item is highlighted, and its prompt is in the status bar.
    QCOMPARE(help->activeAction(), frame().commandActions().action(CommandId::HelpContents));
    QCOMPARE(frame().statusBarPane()->paneText(StatusBar::MessagePane), QStringLiteral("Help topics"));
    help->hide();
    // Once the menu is hidden the tracker falls back to None and the status pane returns to
    // "Ready".
    QTRY_COMPARE(bar.state(), MenuTracker::None);
    QCOMPARE(frame().statusBarPane()->paneText(StatusBar::MessagePane), QStringLiteral("Ready"));
}

void TestFrameWiring::toolbarButtons()
{
    makeFrame();
    using ToolbarPictures::Command;
    // A row with a null tip marks a separator; its id and picture are only filler and are never
    // compared. The table holds ten actions, two of them separators.
    const struct
    {
        const char* tip;
        const char* prompt;
        CommandId id;
        Command picture;
    } expected[] = {
        {"New", "Create a new document", CommandId::FileNew, Command::New},
        {"Open", "Open an existing document", CommandId::FileOpen, Command::Open},
        {"Save", "Save the active document", CommandId::FileSave, Command::Save},
        {nullptr, nullptr, CommandId::FileNew, Command::New},
        {"Add folder", "Create a new folder", CommandId::CreateFolder, Command::AddFolder},
        {"Add record", "Add a new record to folder", CommandId::AddRecord, Command::AddRecord},
        {"Lock", "Lock", CommandId::Lock, Command::Lock},
        {nullptr, nullptr, CommandId::FileNew, Command::New},
        {"Find", "Find record or folder", CommandId::EditFind, Command::Find},
        {"Find next", "Find next", CommandId::EditFindNext, Command::FindNext},
    };
    FlatToolBar& toolBar = *frame().mainBars()->toolBar();
    const QList<QAction*> actions = toolBar.actions();
    // The count check comes first, so the loop can index expected[] for every action without going
    // out of range.
    QCOMPARE(actions.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction* action = actions.at(i);
        const auto& want = expected[i];
        if (!want.tip) {
            QVERIFY2(action->isSeparator(), qPrintable(QString::number(i)));
            continue;
        }
        QCOMPARE(action->toolTip(), QString::fromLatin1(want.tip));
        QCOMPARE(action->statusTip(), QString::fromLatin1(want.prompt));
        QCOMPARE(action->data().value<CommandId>(), want.id);
        // The command actions must hand back this same QAction by id, so the toolbar and the
        // lookup share one object.
        QCOMPARE(frame().commandActions().toolbarAction(want.id), action);
        // The cool bar's own picture for the command, at its natural size.
        const QImage shown = action->icon()
                                 .pixmap(TransparentToolBar::ImageSize)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        // Both images are converted to ARGB32 before the comparison, so they are compared pixel
        // for pixel in one format.
        const QImage picture =
            ToolbarPictures::pixmap(want.picture).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown, picture);
        QToolButton* button = toolBar.buttonFor(action);
        QVERIFY(button);
        QVERIFY(button->isVisible());
    }
}

void TestFrameWiring::shortcutsRunTheirCommands_data()
{
    QTest::addColumn<QKeySequence>("keys");
    // Each row's key sequence runs exactly one command.
    QTest::addColumn<int>("reachedApplication"); // the command, or -1 when someone before took it
    QTest::addColumn<bool>("askedFileName");
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << int(CommandId::FileNew) << false;
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << int(CommandId::FileOpen) << false;
    // Ctrl+S is taken by the document and never reaches the application. On the new, unnamed
    // document it asks for a file name, and the row answers that question with an empty name.
    QTest::newRow("Ctrl+S: the document saves") << QKeySequence(Qt::CTRL | Qt::Key_S) << -1 << true;
}

void TestFrameWiring::shortcutsRunTheirCommands()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, reachedApplication);
    QFETCH(bool, askedFileName);
    RecordingTarget application;
    makeFrame(&application);
    // The window is made active and the test waits for that, so that the window's shortcuts fire
    // for keys sent to the tree.
    QApplication::setActiveWindow(&frame());
    QVERIFY(QTest::qWaitForWindowActive(&frame()));
    frame().folderTree()->setFocus();
    // The file-name answer is queued only for the row that expects the question; cleanup fails any
    // test that leaves a queued answer unused.
    if (askedFileName)
        m_prompts->chooseFile(QString());

    QTest::keySequence(frame().folderTree(), keys);
    QCOMPARE(application.reached,
             reachedApplication < 0 ? QList<CommandId>() : QList<CommandId>{CommandId(reachedApplication)});
    QCOMPARE(m_prompts->asked(ScriptedPrompts::Kind::FileName).size(), askedFileName ? 1 : 0);
    // The shortcut must leave the menu bar's tracking at None, with no menu left open.
    QCOMPARE(frame().mainBars()->menuBar()->state(), MenuTracker::None);
}

// ---- the picture --------------------------------------------------------------------------------

void TestFrameWiring::pictureAtStartFollowsStoredOption_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestFrameWiring::pictureAtStartFollowsStoredOption()
{
    QFETCH(bool, stored);
    // The option is stored before the window exists, so the first check shows the value read at
    // start-up; the call to setToolbarBitmap then shows the switch at run time.
    storeOptions([stored](Settings& options) { options.showToolbarBitmap = stored; });
    makeFrame();
    QCOMPARE(frame().mainBars()->hasToolbarBitmap(), stored);
    frame().setToolbarBitmap(!stored);
    QCOMPARE(frame().mainBars()->hasToolbarBitmap(), !stored);
}

void TestFrameWiring::optionsSheetSwitchesPicture()
{
    makeFrame();
    // With fresh temporary settings the picture is on at start.
    QVERIFY(frame().mainBars()->hasToolbarBitmap());
    QSignalSpy activity(&Activity::instance(), &Activity::restartIdleTimerRequested);
    qsizetype restartsBeforeSheet = -1;
    bool wanted = false;
    // The callback rejects any dialog other than the Options sheet. It records how many idle-timer
    // restarts have already been signalled at the moment the sheet comes up, sets the checkbox to
    // the wanted state (clicking it only when it differs), then presses OK and returns the sheet's
    // result.
    m_dialogs->drive([&](QDialog& dialog) {
        auto* sheet = qobject_cast<OptionsDialog*>(&dialog);
        if (!sheet)
            return int(QDialog::Rejected);
        restartsBeforeSheet = activity.size();
        sheet->show();
        auto* box = sheet->findChild<QCheckBox*>(QStringLiteral("showToolbarBitmap"));
        if (box && box->isChecked() != wanted)
            box->click();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        return sheet->result();
    });

    // The first pass turns the picture off and the second turns it back on, so both directions are
    // applied and are seen both on the bar and in the settings.
    for (const bool on : {false, true}) {
        m_dialogs->clear();
        activity.clear();
        wanted = on;
        QVERIFY(frame().executeCommand(CommandId::ViewOptions));
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().type, QStringLiteral("OptionsDialog"));
        QCOMPARE(m_dialogs->shown().first().title, QStringLiteral("Quillory Options"));
        QCOMPARE(m_dialogs->shown().first().parent, &frame());
        // A count of at least one taken when the sheet is shown proves the timer restart came
        // before the sheet, not after it closed.
        QVERIFY2(restartsBeforeSheet >= 1, "the idle lock timer restarts first");
        QCOMPARE(frame().mainBars()->hasToolbarBitmap(), on);
        QCOMPARE(frame().settings().showToolbarBitmap, on);
    }
    // Cancel leaves the picture as it is.
    m_dialogs->drive(nullptr);
    // With no callback the dialog is not accepted, so the picture stays on from the loop's last
    // pass.
    QVERIFY(frame().executeCommand(CommandId::ViewOptions));
    QVERIFY(frame().mainBars()->hasToolbarBitmap());
}

// ---- help, About and the tip of the day ---------------------------------------------------------

void TestFrameWiring::helpCommandsOpenTheirTopics_data()
{
    // A command of -1 means the row presses F1 in the tree instead of running a command. The page,
    // the navigation pane's visibility and its tab are what the help window must show.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("navigation");
    QTest::addColumn<QString>("tab");
    QTest::newRow("Contents") << int(CommandId::HelpContents) << "/doc/index.html" << true << "Contents";
    QTest::newRow("F1 in the tree") << -1 << "/doc/index.html" << true << "Contents";
    QTest::newRow("Index") << int(CommandId::HelpIndex) << "/doc/index.html" << true << "Index";
    QTest::newRow("View License") << int(CommandId::ViewLicense) << "/doc/license.html" << false
                                  << "Contents";
}

void TestFrameWiring::helpCommandsOpenTheirTopics()
{
    QFETCH(int, command);
    QFETCH(QString, page);
    QFETCH(bool, navigation);
    QFETCH(QString, tab);
    // The help file built beside the program.
    QVERIFY(QFileInfo::exists(ProgramFiles::current().helpFilePath()));
    makeFrame();
    // For F1 the tree needs focus in the active window, or the key would not reach it.
    if (command < 0) {
        QApplication::setActiveWindow(m_frame.get());
        frame().folderTree()->setFocus();
        QTest::keyClick(frame().folderTree(), Qt::Key_F1);
    } else {
        QVERIFY(frame().executeCommand(CommandId(command)));
    }
    HelpWindow* window = HelpWindow::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->currentPage().path(), page);
    QCOMPARE(window->navigationShown(), navigation);
    QCOMPARE(window->currentNavigation(), tab);
    // Opening help shows no dialog: the help window is the only result.
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestFrameWiring::helpCommandsReportMissingFile_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("Contents") << int(CommandId::HelpContents);
    QTest::newRow("Index") << int(CommandId::HelpIndex);
    QTest::newRow("View License") << int(CommandId::ViewLicense);
}

void TestFrameWiring::helpCommandsReportMissingFile()
{
    QFETCH(int, command);
    // An empty temporary folder is used as the program folder for the whole test, so the help file
    // cannot be found there. The message text expected is built from that same path, and the one
    // queued Ok answers it.
    QTemporaryDir empty;
    const ScopedProgramFiles files(ProgramFiles(empty.path(), QString(), QString()));
    makeFrame();
    m_messages->answerNext(MessageAnswer::Ok);
    QVERIFY(frame().executeCommand(CommandId(command)));
    QCOMPARE(m_messages->texts(),
             QStringList({QStringLiteral("Unable to open help file: ") +
                          QDir(empty.path()).filePath(QString::fromLatin1(ProgramFiles::HelpFileName))}));
    // No help window is left open after the failure.
    QVERIFY(!HelpWindow::current());
}

void TestFrameWiring::aboutBox_data()
{
    QTest::addColumn<bool>("withApplication");
    QTest::newRow("the application's command") << true;
    QTest::newRow("no application: the window shows it") << false;
}

void TestFrameWiring::aboutBox()
{
    QFETCH(bool, withApplication);
    RecordingTarget application;
    // With a target, About goes to the application and the window shows nothing. With none, the
    // window shows its own AboutDialog, parented to itself.
    makeFrame(withApplication ? &application : nullptr);
    QVERIFY(frame().executeCommand(CommandId::AppAbout));
    if (withApplication) {
        QCOMPARE(application.reached, QList<CommandId>{CommandId::AppAbout});
        QVERIFY(m_dialogs->shown().isEmpty());
        return;
    }
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().type, QStringLiteral("AboutDialog"));
    QCOMPARE(m_dialogs->shown().first().title, QStringLiteral("About Quillory"));
    QCOMPARE(m_dialogs->shown().first().parent, &frame());
}

void TestFrameWiring::tipOfTheDayCommand()
{
    QTemporaryDir folder;
    // The program folder starts empty, so the last check shows that running the command creates
    // the tips file there.
    const ScopedProgramFiles files(ProgramFiles(folder.path(), QString(), QString()));
    // Shown on demand even when the user wants no tips at start-up.
    SettingsStore().writeInt(QString::fromLatin1(TipOfTheDay::Section),
                             QString::fromLatin1(TipOfTheDay::StartUpValue), 1);
    QStringList tips;
    // Each tip shown is collected and the dialog is rejected. Two runs give the first two built-in
    // tips in order, each with a trailing newline.
    m_dialogs->drive([&tips](QDialog& dialog) {
        if (auto* tip = qobject_cast<TipDialog*>(&dialog))
            tips << tip->tips().tip();
        return int(QDialog::Rejected);
    });
    makeFrame();
    QVERIFY(frame().executeCommand(CommandId::TipOfTheDay));
    QVERIFY(frame().executeCommand(CommandId::TipOfTheDay));
    QCOMPARE(m_dialogs->shown().size(), 2);
    QCOMPARE(m_dialogs->shown().first().type, QStringLiteral("TipDialog"));
    QCOMPARE(m_dialogs->shown().first().parent, &frame());
    const QStringList builtIn = TipsFile::builtInTips();
    QCOMPARE(tips, QStringList({builtIn.at(0) + u'\n', builtIn.at(1) + u'\n'}));
    QVERIFY(QFileInfo::exists(QDir(folder.path()).filePath(QString::fromLatin1(ProgramFiles::TipsFileName))));
}

void TestFrameWiring::tipOfTheDayWithoutTipsOnlyBeeps()
{
    QTemporaryDir folder;
    // A folder that is not there and can't be made: no tips file, so no tip.
    const ScopedProgramFiles files(
        ProgramFiles(QDir(folder.path()).filePath(QStringLiteral("gone/away")), QString(), QString()));
    makeFrame();
    QVERIFY(frame().executeCommand(CommandId::TipOfTheDay));
    // The command still reports that it was handled, but no dialog appears.
    QVERIFY(m_dialogs->shown().isEmpty());
}

// ---- the lock sound -----------------------------------------------------------------------------

void TestFrameWiring::lockSoundMadeAtInitialUpdate()
{
    makeFrame();
    FolderTree& tree = *frame().folderTree();
    // Sound effects are on by default, so the window's initial update has already loaded the
    // sound. The play count shows the first lock playing it once.
    QVERIFY(frame().settings().useSoundEffects);
    WaveSound* sound = tree.lockSound().sound();
    QVERIFY(sound);
    QVERIFY(sound->isLoaded());
    tree.playLockSound();
    QCOMPARE(sound->playCount(), 1);
    // Turned off in the Options: the next lock is silent at once.
    frame().settings().useSoundEffects = false;
    tree.playLockSound();
    QCOMPARE(sound->playCount(), 1);
}

void TestFrameWiring::lockSoundWaitsForNextDocument()
{
    // With effects off at start no sound is loaded. Turning them on does not load one either; only
    // creating a new document does, and after that a lock plays it once.
    storeOptions([](Settings& options) { options.useSoundEffects = false; });
    makeFrame();
    FolderTree& tree = *frame().folderTree();
    QVERIFY(!tree.lockSound().sound());
    tree.playLockSound();

    // Turned on: nothing until a document is created or opened.
    frame().settings().useSoundEffects = true;
    tree.playLockSound();
    QVERIFY(!tree.lockSound().sound());
    QVERIFY(frame().document().fileNew());
    QVERIFY(tree.lockSound().sound());
    tree.playLockSound();
    QCOMPARE(tree.lockSound().sound()->playCount(), 1);
}

QTEST_MAIN(TestFrameWiring)
#include "tst_mainwindowwiring.moc"
