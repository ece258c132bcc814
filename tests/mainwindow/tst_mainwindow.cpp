// The main window: menus, toolbar and shortcuts with their texts, command routing and enabling,
// the status bar, the panes following the tree, closing, and files dropped on the window.
#include "bars/buttonmenubar.h"
#include "bars/mainbars.h"
#include "bars/menubarbutton.h"
#include "find/findcommands.h"
#include "forms/recordpane.h"
#include "mainwindow/commandactions.h"
#include "mainwindow/document.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statusbar.h"
#include "options/optionsdialog.h"
#include "options/securitypage.h"
#include "services/activity.h"
#include "services/recentfilelist.h"
#include "services/settingsstore.h"
#include "tree/foldertree.h"

#include "passphrasefile.h"
#include "recordingtarget.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <memory>

namespace {

// One menu row as the tests compare it: the action's text (with any tab-separated shortcut text),
// its status-bar prompt and its tooltip. A separator is written as caption "-" with empty prompt
// and tip.
struct MenuItem
{
    QString caption;
    QString prompt;
    QString tip;

    // The defaulted equality compares all three strings, so a QCOMPARE of two item lists fails on
    // any difference in caption, prompt or tip.
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// Found by QCOMPARE through argument-dependent lookup.
char* toString(const MenuItem& item)
{
    // QTest frees the returned buffer with delete[], so the text is copied with qstrdup rather
    // than pointing into a temporary. An item prints as, for example, {&Save\tCtrl+S | Save the
    // active document | Save}.
    return qstrdup(qPrintable(QStringLiteral("{%1 | %2 | %3}").arg(item.caption, item.prompt, item.tip)));
}

using MenuItems = QList<MenuItem>;

// Flattens a menu's actions, in their current order, into MenuItems so that a whole menu can be
// compared with one expected list from menus_data.
QList<MenuItem> itemsOf(const QMenu* menu)
{
    QList<MenuItem> items;
    // Reads actions() at call time, so entries added to the menu later, such as recent files, show
    // up as whatever actions are attached at that moment.
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            items << MenuItem{QStringLiteral("-"), {}, {}};
        else
            items << MenuItem{action->text(), action->statusTip(), action->toolTip()};
    }
    return items;
}

} // namespace

// Registers the list type so QTest::addColumn and QFETCH can carry it as a data column.
Q_DECLARE_METATYPE(MenuItems)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each test function. It gives each test fresh temporary settings,
    // scripted messages and prompts, and a new window that is already shown.
    void init();
    // QtTest runs this after each test function. It tears the fixture down and fails the test if
    // any scripted answer was left unused.
    void cleanup();

    void windowAndPanes();
    void menus_data();
    void menus();
    void recentFilesInFileMenu();
    void shortcuts();
    void toolbar();
    void enabling();
    void commandsRoutedTreeFirst();
    void statusBarToggles();
    void paneKeys_data();
    void paneKeys();
    void findKeys_data();
    void findKeys();
    void formsFollowSelection();

    void statusBarPanes();
    void clockRefreshesDate();
    void keyPaneFollowsTheKey();
    void statusBarWhileMenuOpen();
    void contextMenuPromptsAndActivity();

    void closeAsksAndEmptiesTree();
    void closeCancelledKeepsWindow();
    void exitClosesWindow();
    void droppedFilesOpenInTurn();

private:
    // Dereferences m_frame without a check, so it is valid only between init and cleanup.
    MainWindow& frame() { return *m_frame; }
    // Adds a record under the top-level folder with the given label, creating that folder with the
    // given kind only if it is missing.
    QModelIndex addRecord(const QByteArray& folder, qint32 kind, const QByteArray& record);

    // These are released explicitly in cleanup, window first, rather than relying on member
    // destruction order.
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<MainWindow> m_frame;
};

void TestMainWindow::init()
{
    // The settings and scripted doubles exist before the window is built, and cleanup destroys the
    // window before them, so the window never outlives them.
    m_settings = std::make_unique<TemporarySettings>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_frame = std::make_unique<MainWindow>();
    m_frame->show();
    // Focus and key tests depend on the window being mapped. A failure here stops the test before
    // its body runs.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TestMainWindow::cleanup()
{
    // The document is marked unmodified before the window is destroyed. The null check covers an
    // init that stopped before the window was made.
    if (m_frame)
        m_frame->document().setModified(false);
    m_frame.reset();
    // Every answer a test queued must have been used by now. A leftover means an expected prompt
    // or message never appeared. The check runs after the window is gone, so answers used during
    // its destruction also count.
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    QCOMPARE(m_messages->pendingAnswers(), 0);
    m_prompts.reset();
    m_messages.reset();
    m_settings.reset();
}

QModelIndex TestMainWindow::addRecord(const QByteArray& folder, qint32 kind, const QByteArray& record)
{
    HierarchyModel& model = frame().document().model();
    // Looks the folder up first, so two records given the same folder label end up in one folder
    // instead of two.
    QModelIndex parent = model.findFolder(folder, true, true, 0);
    if (!parent.isValid())
        parent = model.addFolder(folder, kind);
    // The returned index is what the tests pass to FolderTree::selectItem.
    return model.addRecord(parent, record);
}

void TestMainWindow::windowAndPanes()
{
    QCOMPARE(frame().windowTitle(), QStringLiteral("Quillory"));
    QSplitter* splitter = frame().splitter();
    QCOMPARE(splitter->count(), 2);
    QCOMPARE(splitter->widget(0), frame().folderTree());
    QCOMPARE(splitter->widget(1), frame().recordPane());
    // The tree's pane starts at the width FolderTree declares, and the record pane takes the rest.
    QCOMPARE(splitter->sizes().at(0), FolderTree::InitialWidth);
    // With nothing selected, the right pane shows the main form.
    QCOMPARE(frame().recordPane()->formNumber(), int(FormMain));
    // The title stays the program's when a file is open: the root shows the file's name.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.qly"));
    // The helper writes a file that openDocument can read without any scripted password answer.
    QVERIFY(writePassPhraseFile(path, "Mail"));
    QVERIFY(frame().document().openDocument(path));
    QCOMPARE(frame().windowTitle(), QStringLiteral("Quillory"));
    // The root item's label is the file name alone, without its directory.
    QCOMPARE(frame().document().model().label(frame().document().model().root()), QByteArray("mine.qly"));
}

// One row per top-level menu: its title with mnemonic, then every item in order with separators.
void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<MenuItems>("items");
    const MenuItem separator{"-", {}, {}};

    // Captions keep their '&' mnemonics, and a shortcut is shown after a tab. "Recent File" is the
    // placeholder that stands in when no recent-file list is attached.
    QTest::newRow("File") << "&File"
                          << MenuItems{{"&New\tCtrl+N", "Create a new document", "New"},
                                       {"&Open...\tCtrl+O", "Open an existing document", "Open"},
                                       {"&Save\tCtrl+S", "Save the active document", "Save"},
                                       {"Save &As...", "Save the active document with a new name", "Save As"},
                                       separator,
                                       {"&Import...",
                                        "Add the folders and records of a JSON or CSV file to the document",
                                        "Import"},
                                       {"&Export...", "Write the document to a JSON, CSV or KeePass XML file",
                                        "Export"},
                                       separator,
                                       {"Recent File", "", "Recent File"},
                                       separator,
                                       {"E&xit", "Quit the application; prompts to save documents", "Exit"}};
    // Find shows both of its shortcuts joined by ", ". Copy Password shows Ctrl+C even though its
    // action carries no shortcut of its own, as shortcuts() checks.
    QTest::newRow("Edit")
        << "&Edit"
        << MenuItems{{"&Find...\tAlt+F3, Ctrl+F", "Find record or folder", "Find"},
                     {"Find &Next...\tF3", "Find next", "Find next"},
                     separator,
                     {"&Change Password ...", "Change password", "Change password"},
                     separator,
                     {"Copy &User Name\tCtrl+B", "Copy the user name of the selected record to the clipboard",
                      "Copy User Name"},
                     {"Copy &Password\tCtrl+C", "Copy the password of the selected record to the clipboard",
                      "Copy Password"},
                     {"Copy N&otes", "Copy the notes of the selected record to the clipboard", "Copy Notes"},
                     {"Copy Na&me", "Copy the registration name of the selected record to the clipboard",
                      "Copy Name"},
                     {"Copy &Key", "Copy the registration code of the selected record to the clipboard",
                      "Copy Key"}};
    // In this menu the tooltips differ from the captions, so both columns matter.
    QTest::newRow("New") << "&New"
                         << MenuItems{{"&Folder...", "Create a new folder", "Create a new folder"},
                                      {"&Record...", "Add a new record to folder", "Add a new record"}};
    // Status Bar is a checkable toggle, exercised in statusBarToggles.
    QTest::newRow("View") << "&View"
                          << MenuItems{{"&Status Bar", "Show or hide the status bar", "Toggle StatusBar"},
                                       separator,
                                       {"&Options", "Program options", "Options"}};
    QTest::newRow("Help") << "&Help"
                          << MenuItems{{"&Contents", "Help topics", "Help topics"},
                                       {"&Index", "Help Index", "Help Index"},
                                       separator,
                                       {"&Tip of the day...", "Display the tip of the day", "Tip of the day"},
                                       {"&View License", "View License", "View License"},
                                       separator,
                                       {"&About ...",
                                        "Display program information, version number and copyright",
                                        "About"}};
}

void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(MenuItems, items);
    // The menu is looked up by its title, including the '&'.
    QMenu* shown = frame().commandActions().menu(menu);
    QVERIFY(shown);
    QCOMPARE(itemsOf(shown), items);

    // The cool bar's menu bar shows the menus, one button each.
    const ButtonMenuBar& bar = *frame().mainBars()->menuBar();
    QStringList titles;
    for (int i = 0; i < bar.buttonCount(); ++i)
        titles << bar.button(i)->text();
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&New", "&View", "&Help"}));
    QCOMPARE(bar.menus(), frame().commandActions().menus());
}

void TestMainWindow::recentFilesInFileMenu()
{
    RecentFileList recent;
    // The two files are added first B&B, then second. The menu lists the newest first, numbered
    // from &1, and doubles the '&' in "B&B" so it shows literally instead of becoming a mnemonic.
    recent.add(QStringLiteral("/home/me/B&B.qly"));
    recent.add(QStringLiteral("/home/me/second.qly"));
    frame().setRecentFileList(&recent);
    QStringList shown;
    for (QAction* action : frame().commandActions().recentFileActions()) {
        shown << action->text();
        QCOMPARE(action->statusTip(), QStringLiteral("Open this document"));
    }
    QCOMPARE(shown, QStringList({"&1 /home/me/second.qly", "&2 /home/me/B&&B.qly"}));
    const QList<QAction*> file = frame().commandActions().menu("&File")->actions();
    // The recent entries take the place of the single placeholder. With two entries, indexes 0–3
    // are the file commands, 4 is a separator, 5–6 are Import and Export, 7 is a separator, 8–9
    // are the recent files, and 10 is the separator before Exit.
    QCOMPARE(file.at(8)->text(), shown.at(0));
    QVERIFY(file.at(10)->isSeparator());
    // Detaches the list before `recent` goes out of scope, so the window keeps no pointer to a
    // destroyed object.
    frame().setRecentFileList(nullptr);
}

void TestMainWindow::shortcuts()
{
    const CommandActions& actions = frame().commandActions();
    // Each entry gives a command, its primary shortcut and its status tip.
    const struct
    {
        CommandId id;
        QKeySequence keys;
        const char* prompt;
    } expected[] = {
        {CommandId::FileNew, QKeySequence(Qt::CTRL | Qt::Key_N), "Create a new document"},
        {CommandId::FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O), "Open an existing document"},
        {CommandId::FileSave, QKeySequence(Qt::CTRL | Qt::Key_S), "Save the active document"},
        {CommandId::EditFind, QKeySequence(Qt::ALT | Qt::Key_F3), "Find record or folder"},
        {CommandId::EditFindNext, QKeySequence(Qt::Key_F3), "Find next"},
        {CommandId::HelpContents, QKeySequence(Qt::Key_F1), "Help topics"},
        {CommandId::CopyUserName, QKeySequence(Qt::CTRL | Qt::Key_B),
         "Copy the user name of the selected record to the clipboard"},
        {CommandId::InsertNew, QKeySequence(Qt::ALT | Qt::Key_Insert), "Insert new"},
        {CommandId::DeleteItem, QKeySequence(Qt::ALT | Qt::Key_Delete), "Delete"},
        {CommandId::NextPane, QKeySequence(Qt::Key_F6), "Switch to the next window pane"},
        {CommandId::PreviousPane, QKeySequence(Qt::SHIFT | Qt::Key_F6),
         "Switch back to the previous window pane"},
    };
    for (const auto& each : expected) {
        QAction* action = actions.action(each.id);
        QVERIFY(action);
        // shortcut() returns only the first of an action's shortcuts; the second shortcut of Find
        // is checked after the loop.
        QCOMPARE(action->shortcut(), each.keys);
        QCOMPARE(action->statusTip(), QString::fromLatin1(each.prompt));
        // QWidget::actions() lists actions added to the window itself. With Qt's default window
        // shortcut context, such an action fires whichever child has focus.
        QVERIFY2(frame().actions().contains(action), "the shortcut works anywhere in the window");
    }
    // Find carries two shortcuts, with Alt+F3 first, matching the menu text "Alt+F3, Ctrl+F".
    QCOMPARE(actions.action(CommandId::EditFind)->shortcuts(),
             QList<QKeySequence>({QKeySequence(Qt::ALT | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_F)}));
    // Ctrl+C belongs to the focused widget: the tree copies the password, a text field its selection.
    QVERIFY(actions.action(CommandId::CopyPassword)->shortcuts().isEmpty());
}

void TestMainWindow::toolbar()
{
    QStringList tips;
    for (const QAction* action : frame().commandActions().toolBar()->actions())
        tips << (action->isSeparator() ? QStringLiteral("-") : action->toolTip());
    QCOMPARE(tips, QStringList({"New", "Open", "Save", "-", "Add folder", "Add record", "Lock", "-", "Find",
                                "Find next"}));
    // Every button that is not a separator must have an icon.
    for (const QAction* action : frame().commandActions().toolBar()->actions())
        QVERIFY(action->isSeparator() || !action->icon().isNull());
}

void TestMainWindow::enabling()
{
    CommandActions& actions = frame().commandActions();
    // The Lock button is fetched through the toolbar accessor, not through action().
    QAction* lock = actions.toolbarAction(CommandId::Lock);
    addRecord("Mail", KindPassword, "Work");
    // The tree is unlocked and updateCommandUi is called directly, so the check does not wait for
    // an idle pass.
    frame().folderTree()->setLockState(false);
    frame().updateCommandUi();
    QVERIFY(lock->isEnabled());
    // Checked before any Find command has run in this window.
    QVERIFY2(!actions.action(CommandId::EditFindNext)->isEnabled(), "nothing found yet");

    // Only the lock changes here; there is no explicit update call, and QTRY polls the event loop
    // until the idle update has run.
    frame().folderTree()->setLockState(true);
    // The idle-time update follows the lock on its own.
    QTRY_VERIFY(!lock->isEnabled());
    // Everything else stays enabled, locked or not: the commands refuse by themselves.
    for (const CommandId id :
         {CommandId::FileNew, CommandId::FileOpen, CommandId::FileSave, CommandId::FileSaveAs,
          CommandId::AppExit, CommandId::EditFind, CommandId::ChangePassword, CommandId::CreateFolder,
          CommandId::AddRecord, CommandId::ViewStatusBar, CommandId::ViewOptions, CommandId::HelpContents,
          CommandId::HelpIndex, CommandId::TipOfTheDay, CommandId::ViewLicense, CommandId::AppAbout,
          CommandId::InsertNew, CommandId::DeleteItem})
        QVERIFY(actions.action(id)->isEnabled());
    // The toolbar's Add folder and Add record buttons also stay enabled while the tree is locked.
    QVERIFY(actions.toolbarAction(CommandId::CreateFolder)->isEnabled());
    QVERIFY(actions.toolbarAction(CommandId::AddRecord)->isEnabled());
}

void TestMainWindow::commandsRoutedTreeFirst()
{
    // Notes each command that reaches it. It is handed to the window as the application, the last
    // link of the chain.
    RecordingTarget application;
    // A second window owned by this function, separate from m_frame, so its chain can end in the
    // recorder. It is destroyed when the function returns.
    MainWindow routed(&application);
    const std::vector<CommandTarget*>& chain = routed.router().targets();
    // Six targets: the tree first, the find commands second, the window fifth and the application
    // last. Positions 2 and 3 are not checked here.
    QCOMPARE(chain.size(), std::size_t(6));
    QCOMPARE(chain.front(), static_cast<CommandTarget*>(routed.folderTree()));
    QCOMPARE(chain.at(1), static_cast<CommandTarget*>(&routed.findCommands()));
    QCOMPARE(chain.at(4), static_cast<CommandTarget*>(&routed));
    QCOMPARE(chain.back(), static_cast<CommandTarget*>(&application));

    // Nobody before the application takes New or Open.
    routed.commandActions().action(CommandId::FileNew)->trigger();
    routed.commandActions().action(CommandId::FileOpen)->trigger();
    // The document takes Save: with no path it asks for a name (cancelled here).
    m_prompts->chooseFile(QString());
    routed.commandActions().action(CommandId::FileSave)->trigger();
    QCOMPARE(m_prompts->asked(ScriptedPrompts::Kind::FileName).size(), 1);
    // The main window takes the status bar's command.
    routed.commandActions().action(CommandId::ViewStatusBar)->trigger();
    // A command from the tree's pop-up menu goes along the same chain, and the tree takes it.
    const ScriptedDialogs dialogs;
    routed.folderTree()
        ->contextMenus()
        .action(TreeContextMenus::Level::Root, CommandId::CreateFolder)
        ->trigger();
    QCOMPARE(dialogs.types(), QStringList({"NewFolderDialog"}));
    // Only New and Open reached the end. Save, the status-bar toggle and the pop-up menu's Create
    // Folder were each taken earlier in the chain.
    QCOMPARE(application.reached, QList<CommandId>({CommandId::FileNew, CommandId::FileOpen}));
}

void TestMainWindow::statusBarToggles()
{
    QAction* toggle = frame().commandActions().action(CommandId::ViewStatusBar);
    // The check state is read after an explicit update, so it reflects the pane's visibility
    // without waiting for idle time.
    frame().updateCommandUi();
    QVERIFY(toggle->isChecked());
    toggle->trigger();
    // The pane is hidden as soon as trigger returns; the action's checked state catches up only on
    // the next update.
    QVERIFY(frame().statusBarPane()->isHidden());
    frame().updateCommandUi();
    QVERIFY(!toggle->isChecked());
    toggle->trigger();
    // Checked with isVisible, not just !isHidden, since the window itself is shown.
    QVERIFY(frame().statusBarPane()->isVisible());
}

void TestMainWindow::paneKeys_data()
{
    QTest::addColumn<bool>("fromForm"); // the focus starts in the form, else in the tree
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("toForm"); // the focus ends in the form, else in the tree
    // There are only two panes. From the tree, both F6 and Shift+F6 land in the form. From the
    // form, F6 keeps focus inside it and Shift+F6 returns to the tree.
    QTest::newRow("F6 from the tree") << false << QKeySequence(Qt::Key_F6) << true;
    QTest::newRow("F6 from the form") << true << QKeySequence(Qt::Key_F6) << true;
    QTest::newRow("Shift+F6 from the form") << true << QKeySequence(Qt::SHIFT | Qt::Key_F6) << false;
    QTest::newRow("Shift+F6 from the tree") << false << QKeySequence(Qt::SHIFT | Qt::Key_F6) << true;
}

void TestMainWindow::paneKeys()
{
    QFETCH(bool, fromForm);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, toForm);
    // Makes the fixture window active so focus changes and key events go to it.
    QApplication::setActiveWindow(&frame());
    const QModelIndex record = addRecord("Mail", KindPassword, "Work");
    frame().folderTree()->setLockState(false);
    // Selecting the record gives the tree focus and shows the password form, whose fields the
    // inForm test looks for.
    frame().folderTree()->selectItem(record);
    QVERIFY(frame().folderTree()->hasFocus());
    QWidget* form = frame().recordPane()->form(FormPass);
    // True when focus is on the form itself or on any descendant, such as one of its fields.
    const auto inForm = [form] {
        return form->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == form;
    };
    if (fromForm) {
        // To start in the form, F6 is first sent while the tree has focus.
        QTest::keySequence(&frame(), QKeySequence(Qt::Key_F6));
        QVERIFY(inForm());
    }

    // Sent to whichever widget has focus, as a keypress from the user would be.
    QTest::keySequence(QApplication::focusWidget(), keys);
    QCOMPARE(inForm(), toForm);
    QCOMPARE(frame().folderTree()->hasFocus(), !toForm);
    // A new selection brings the focus back to the tree.
    frame().folderTree()->selectItem(frame().document().model().root());
    QVERIFY(frame().folderTree()->hasFocus());
}

// Two key sequences times two starting points gives four rows, named from the sequence's portable
// text, for example "Alt+F3 in the tree".
void TestMainWindow::findKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("fromForm");
    for (const QKeySequence& keys :
         {QKeySequence(Qt::ALT | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_F)}) {
        QTest::addRow("%s in the tree", qPrintable(keys.toString())) << keys << false;
        QTest::addRow("%s in a form's field", qPrintable(keys.toString())) << keys << true;
    }
}

void TestMainWindow::findKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, fromForm);
    QApplication::setActiveWindow(&frame());
    const QModelIndex record = addRecord("Mail", KindPassword, "Work");
    frame().folderTree()->setLockState(false);
    frame().folderTree()->selectItem(record);
    // F6 from the tree moves focus into the record pane, as paneKeys shows.
    if (fromForm)
        QTest::keySequence(&frame(), QKeySequence(Qt::Key_F6));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Confirms the starting point: focus inside the record pane for the form rows, and outside it
    // otherwise.
    QCOMPARE(frame().recordPane()->isAncestorOf(focus), fromForm);

    ScriptedDialogs dialogs;
    // Sent to the focused widget, so the window-level shortcut has to work from a form field as
    // well as from the tree.
    QTest::keySequence(focus, keys);
    // Exactly one dialog opens, a find dialog titled "Find".
    QCOMPARE(dialogs.types(), QStringList{"FindDialog"});
    QCOMPARE(dialogs.shown().constFirst().title, QStringLiteral("Find"));
}

void TestMainWindow::formsFollowSelection()
{
    // Each record's folder is made with a different kind, and the form shown follows that kind.
    const QModelIndex password = addRecord("Mail", KindPassword, "Work");
    const QModelIndex registration = addRecord("Licences", KindRegistration, "Editor");
    const QModelIndex note = addRecord("Notes", KindMiscellaneous, "Door");
    FolderTree& tree = *frame().folderTree();
    RecordPane& right = *frame().recordPane();
    tree.setLockState(false);

    tree.selectItem(password);
    QCOMPARE(right.formNumber(), int(FormPass));
    tree.selectItem(registration);
    QCOMPARE(right.formNumber(), int(FormReg));
    tree.selectItem(note);
    QCOMPARE(right.formNumber(), int(FormMisc));
    // registration.parent() is the "Licences" folder. Selecting a folder brings back the main
    // form.
    tree.selectItem(registration.parent());
    QCOMPARE(right.formNumber(), int(FormMain));
    // Only the current form is visible; the others are hidden, not just covered.
    QVERIFY(!right.form(FormPass)->isVisible());
    QVERIFY(right.form(FormMain)->isVisible());
}

void TestMainWindow::statusBarPanes()
{
    StatusBar& bar = *frame().statusBarPane();
    QCOMPARE(bar.paneText(StatusBar::MessagePane), QStringLiteral("Ready"));
    // todayText gives the expected date text. The non-empty check keeps two empty strings from
    // passing the comparison.
    QCOMPARE(bar.paneText(StatusBar::DatePane), StatusBar::todayText());
    QVERIFY(!StatusBar::todayText().isEmpty());
    QVERIFY(bar.pane(StatusBar::DatePane)->isEnabled());

    // Replaces the keyboard query so the test decides the lock states. The field order caps, num,
    // scroll follows from the texts that come out: true/false/true gives CAP, empty, SCRL.
    bar.setKeyStateReader([] { return KeyStates{true, false, true}; });
    // paneText reflects a newly set reader at once, without waiting for a clock tick.
    QCOMPARE(bar.paneText(StatusBar::CapsPane), QStringLiteral("CAP"));
    QCOMPARE(bar.paneText(StatusBar::NumPane), QString());
    QCOMPARE(bar.paneText(StatusBar::ScrollPane), QStringLiteral("SCRL"));
    bar.setKeyStateReader([] { return KeyStates{false, true, false}; });
    QCOMPARE(bar.paneText(StatusBar::CapsPane), QString());
    QCOMPARE(bar.paneText(StatusBar::NumPane), QStringLiteral("NUM"));
    QCOMPARE(bar.paneText(StatusBar::ScrollPane), QString());
    // Every pane from CapsPane up to PaneCount - 1 stays visible, including the ones with empty
    // text.
    for (int pane = StatusBar::CapsPane; pane < StatusBar::PaneCount; ++pane)
        QVERIFY(bar.pane(pane)->isVisible());
}

void TestMainWindow::clockRefreshesDate()
{
    StatusBar& bar = *frame().statusBarPane();
    // The clock ticks once a minute and runs from the start.
    QCOMPARE(bar.clock().interval(), 60000);
    QVERIFY(bar.clock().isActive());
    bool caps = false;
    // The reader captures caps by reference, so setting it later changes what the next tick reads.
    bar.setKeyStateReader([&caps] { return KeyStates{caps, false, false}; });
    // Overwrites the date with a wrong text, so only a tick can bring back today's date.
    bar.pane(StatusBar::DatePane)->setText(QStringLiteral("stale"));
    caps = true;
    // With interval 0 the timer fires on every event-loop pass. QTRY polls the loop until its
    // timeout, so one tick refreshes both the date and the caps pane.
    bar.clock().setInterval(0);
    QTRY_COMPARE(bar.paneText(StatusBar::DatePane), StatusBar::todayText());
    QTRY_COMPARE(bar.paneText(StatusBar::CapsPane), QStringLiteral("CAP"));
}

// The status bar says which key the next save uses, after each thing that may change it.
void TestMainWindow::keyPaneFollowsTheKey()
{
    const StatusBar& bar = *frame().statusBarPane();
    const QLabel* key = bar.pane(StatusBar::KeyPane);
    // Checks both the text and the tooltip against the password pair or the no-password pair.
    const auto shows = [key](bool password) {
        return key->text() ==
                   QLatin1String(password ? StatusBar::PasswordKeyText : StatusBar::NoPasswordKeyText) &&
               key->toolTip() ==
                   QLatin1String(password ? StatusBar::PasswordKeyTip : StatusBar::NoPasswordKeyTip);
    };
    QVERIFY(key->isVisible());
    QVERIFY(shows(false));
    // The no-password tooltip is also pinned to its literal text.
    QCOMPARE(key->toolTip(), QStringLiteral("no password: readable by anyone with Quillory"));

    // Change Password, with "Encrypt file with password" on.
    m_prompts->typeUnlockPassword("pw");
    m_messages->answerNext(MessageAnswer::Ok);
    frame().commandActions().action(CommandId::ChangePassword)->trigger();
    QVERIFY(shows(true));

    // Options: "Encrypt file with password" switched off.
    ScriptedDialogs dialogs;
    // The function stands in for each dialog's exec and returns its result code. Any dialog other
    // than the options sheet is rejected.
    dialogs.drive([this](QDialog& dialog) {
        auto* sheet = qobject_cast<OptionsDialog*>(&dialog);
        if (!sheet)
            return int(QDialog::Rejected);
        sheet->show();
        // Shows the security page inside the tab widget named "pages" before touching its check
        // box.
        sheet->findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentWidget(sheet->securityPage());
        // Queued before the click because unticking the box leads to a prompt. cleanup fails if
        // this answer stays unused.
        m_prompts->answerRecommendation(1);
        sheet->findChild<QCheckBox*>(QStringLiteral("encryptFileWithPassword"))->click();
        // Clicking OK accepts the sheet, and its result code is what the driven exec returns.
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        return sheet->result();
    });
    frame().commandActions().action(CommandId::ViewOptions)->trigger();
    // The sheet writes the setting back to the window's settings.
    QVERIFY(!frame().settings().encryptFileWithPassword);
    QVERIFY(shows(false));

    // Opening a password file: its key is the password.
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.qly"));
    // Writes a file keyed with this password, which is then typed at the open prompt.
    QVERIFY(writeKeyedFile(secret, "s3cret"));
    m_messages->answerNext(MessageAnswer::No); // "Save changes to Untitled?": the new password made it so
    m_prompts->typePassword("s3cret");
    // openFiles opens its list in order; here it holds one file.
    frame().openFiles({secret});
    QCOMPARE(frame().document().path(), secret);
    QVERIFY(shows(true));

    // A strong file is keyed with the password whatever "Encrypt file with password" says.
    const QString strong = dir.filePath(QStringLiteral("strong.qly"));
    // The prepared file comes from the test data directory named by an environment variable. If
    // the variable is unset, the source path is just "/known-secret-strong.qly" and the copy check
    // fails.
    QVERIFY(QFile::copy(
        qEnvironmentVariable("QUILLORY_TEST_DATA") + QStringLiteral("/known-secret-strong.qly"), strong));
    m_prompts->typePassword("secret");
    frame().openFiles({strong});
    QCOMPARE(frame().document().path(), strong);
    // The setting is forced off directly, then the UI is refreshed; the key pane still shows the
    // password.
    frame().settings().encryptFileWithPassword = false;
    frame().updateCommandUi();
    QVERIFY(shows(true));

    // A new document has no password.
    QVERIFY(frame().document().fileNew());
    QVERIFY(shows(false));
}

void TestMainWindow::statusBarWhileMenuOpen()
{
    StatusBar& bar = *frame().statusBarPane();
    QMenu* file = frame().commandActions().menu("&File");
    // Counts idle-timer restart requests on the shared Activity singleton while the menu is used.
    QSignalSpy activity(&Activity::instance(), &Activity::restartIdleTimerRequested);

    // Opening the menu from the menu bar (Alt+F) highlights its title, then pops it up.
    QTest::keyClick(&frame(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(frame().mainBars()->menuBar()->openMenu(), file);
    // While a menu is open, the message pane takes the whole bar and the panes from CapsPane
    // onwards are hidden.
    QVERIFY(bar.takesWholeBar());
    for (int pane = StatusBar::CapsPane; pane < StatusBar::PaneCount; ++pane)
        QVERIFY(bar.pane(pane)->isHidden());

    // Highlights Save As as hovering would, and its status tip appears in the message pane.
    file->setActiveAction(frame().commandActions().action(CommandId::FileSaveAs));
    QCOMPARE(bar.paneText(StatusBar::MessagePane),
             QStringLiteral("Save the active document with a new name"));
    // At least two restart requests arrive between opening the menu and highlighting the item.
    QVERIFY(activity.size() >= 2);

    // Closing the menu brings back "Ready", shows the panes again and refreshes the date.
    file->hide();
    QVERIFY(!bar.takesWholeBar());
    QCOMPARE(bar.paneText(StatusBar::MessagePane), QStringLiteral("Ready"));
    for (int pane = StatusBar::CapsPane; pane < StatusBar::PaneCount; ++pane)
        QVERIFY(!bar.pane(pane)->isHidden());
    QCOMPARE(bar.paneText(StatusBar::DatePane), StatusBar::todayText());
}

void TestMainWindow::contextMenuPromptsAndActivity()
{
    StatusBar& bar = *frame().statusBarPane();
    // The tree's pop-up menu for the root item.
    QMenu* root = frame().folderTree()->contextMenuFor(frame().document().model().root());
    QSignalSpy activity(&Activity::instance(), &Activity::restartIdleTimerRequested);
    // The point is given in window coordinates and mapped to global coordinates, so the pop-up
    // opens over the window.
    root->popup(frame().mapToGlobal(QPoint(20, 80)));
    QTRY_VERIFY(root->isVisible());
    QAction* create =
        frame().folderTree()->contextMenus().action(TreeContextMenus::Level::Root, CommandId::CreateFolder);
    root->setActiveAction(create);
    QCOMPARE(bar.paneText(StatusBar::MessagePane), QStringLiteral("Create a new folder"));
    root->hide();
    QCOMPARE(bar.paneText(StatusBar::MessagePane), QStringLiteral("Ready"));
    // At least three restart requests arrive across the pop-up, the highlight and the hide.
    QVERIFY(activity.size() >= 3);
}

void TestMainWindow::closeAsksAndEmptiesTree()
{
    // The new record marks the document modified, which is why closing asks to save.
    addRecord("Mail", KindPassword, "Work");
    // No discards the changes, so the close goes ahead.
    m_messages->answerNext(MessageAnswer::No);
    QVERIFY(frame().close());
    QCOMPARE(m_messages->texts(), QStringList({"Save changes to Untitled?"}));
    QCOMPARE(m_messages->shown().first().buttons, MessageButtons::YesNoCancel);
    // After closing, the tree is empty: the root index is no longer valid.
    QVERIFY(!frame().document().model().root().isValid());
    QVERIFY(!frame().document().isModified());
    // Reads the same temporary settings the window wrote. A default of -1 shows that a placement
    // value was never written, and the value name is printed on failure.
    const SettingsStore store;
    for (const char* value : {"flags", "showCmd", "x1", "y1", "x2", "y2"})
        QVERIFY2(store.readInt(QStringLiteral("Window"), QString::fromLatin1(value), -1) != -1, value);
}

void TestMainWindow::closeCancelledKeepsWindow()
{
    // A known placement, so the stored values can be compared with the actual geometry.
    frame().setGeometry(40, 50, 500, 400);
    addRecord("Mail", KindPassword, "Work");
    // Cancel stops the close: the window stays shown and the document keeps its changes.
    m_messages->answerNext(MessageAnswer::Cancel);
    QVERIFY(!frame().close());
    QVERIFY(frame().isVisible());
    QVERIFY(frame().document().isModified());
    QVERIFY(frame().document().model().root().isValid());
    // The placement was written before the question.
    const SettingsStore store;
    QCOMPARE(store.readInt("Window", "x1", -1), frame().geometry().left());
    // QRect::bottom() is top + height - 1, so y2 is bottom + 1. With the requested geometry, top
    // 50 and height 400 give bottom 449 and y2 450.
    QCOMPARE(store.readInt("Window", "y2", -1), frame().geometry().bottom() + 1);
    QCOMPARE(store.readInt("Window", "showCmd", -1), 1);
}

void TestMainWindow::exitClosesWindow()
{
    // The Exit command closes the window itself, and the window is no longer visible when trigger
    // returns.
    frame().commandActions().action(CommandId::AppExit)->trigger();
    QVERIFY(!frame().isVisible());
}

void TestMainWindow::droppedFilesOpenInTurn()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.qly"));
    const QString second = dir.filePath(QStringLiteral("second.qly"));
    QVERIFY(writePassPhraseFile(first, "One"));
    QVERIFY(writePassPhraseFile(second, "Two"));
    RecentFileList recent;
    // The recent list is attached so each opened file is recorded, which shows the order they were
    // opened in.
    frame().setRecentFileList(&recent);
    // Drops are enabled explicitly before the events are sent.
    frame().setAcceptDrops(true);

    QMimeData data;
    // Two local files and one non-local URL. The recent list ends with only the two local files.
    data.setUrls(
        {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl(QStringLiteral("https://x.test/"))});
    const QPoint at(frame().width() / 2, frame().height() / 2);
    // The drag-enter event must be accepted for the drop that follows to be taken.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &drop);
    QVERIFY(drop.isAccepted());

    // The files are opened in turn, possibly after the drop event has returned, so QTRY waits
    // until the last local file is open. The recent list is newest first, second then first.
    QTRY_COMPARE(frame().document().path(), second);
    QCOMPARE(recent.entries(), QStringList({second, first}));
    // Detaches the list before `recent` is destroyed.
    frame().setRecentFileList(nullptr);

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // A new event starts out accepted, so it is ignored first; isAccepted then tells whether the
    // window took text-only data.
    refused.ignore();
    QApplication::sendEvent(&frame(), &refused);
    QVERIFY(!refused.isAccepted());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
