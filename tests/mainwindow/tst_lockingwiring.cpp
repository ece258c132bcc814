// Locking, the idle lock timer, Change Password, the tree's editing commands and Find, driven
// through the real main window: its toolbar, menus, shortcuts and the tree's pop-up menus.
#include "document/documentfile.h"
#include "find/findcommands.h"
#include "find/finddialog.h"
#include "forms/recordpane.h"
#include "mainwindow/commandactions.h"
#include "mainwindow/document.h"
#include "mainwindow/idlelocktimer.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statusbar.h"
#include "options/optionsdialog.h"
#include "options/securitypage.h"
#include "services/activity.h"
#include "services/settings.h"
#include "services/settingsstore.h"
#include "tips/wavesound.h"
#include "tree/addrecorddialog.h"
#include "tree/foldertree.h"
#include "tree/recordlock.h"

#include "mainwindowfixture.h"
#include "passphrasefile.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The text a refused command shows, as a QString, so it can be compared with the scripted
// messages' texts.
const QString LockedText = QString::fromLatin1(RecordLock::LockedMessage);

// How a command is chosen: the main menu or a shortcut, the toolbar, the root's pop-up menu.
enum class Path { Menu, Toolbar, RootMenu };

} // namespace

// Every test gets a freshly shown main window from init and loses it in cleanup, so no lock state,
// password or queued answer carries over between tests.
class TestLockingWiring : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lockAndUnlock_data();
    void lockAndUnlock();
    void firstLockAsksForPassword();
    void userClosingAndOpeningRoot();
    void openedFilesLockState();
    void lockedRefusals_data();
    void lockedRefusals();
    void createFolderAndAddRecord();
    void newRecordWithAltIns();
    void deleteWithAltDel_data();
    void deleteWithAltDel();
    void findAndFindNext();
    void idleTimerLocks();
    void idleLockHidesFirst_data();
    void idleLockHidesFirst();
    void lockAfterIsAtLeastAMinute();
    void settingPasswordOffersToEncipher_data();
    void settingPasswordOffersToEncipher();
    void changePassword_data();
    void changePassword();
    void closeWhileLocked();

private:
    // These accessors dereference m_frame, so they work only between init and cleanup.
    MainWindow& frame() { return *m_frame; }
    FolderTree& tree() { return *m_frame->folderTree(); }
    HierarchyModel& model() { return m_frame->document().model(); }
    QModelIndex root() { return model().root(); }
    // Mail (Password) with Bank and Work, Notes (Miscellaneous) with Door; unlocked.
    void fillDocument();
    // Finds the action that the given path would use and triggers it. A QVERIFY failure here
    // returns only from this helper, while the test itself records the failure.
    void choose(CommandId id, Path path);
    // The toolbar's enabled state is refreshed first, so the answer reflects the current lock
    // state rather than the last UI update.
    bool lockEnabled();
    // Building the root's pop-up menu refreshes the enabled state of its actions before Unlock is
    // read.
    bool unlockEnabled();
    // Returns -1 when the tree has no sound, which the tests check for before counting.
    int soundsPlayed() const;
    // Looks up the folder by name; with an empty record name it returns the folder itself,
    // otherwise the record found inside that folder.
    QModelIndex item(const QByteArray& folder, const QByteArray& record = {});

    // The fixture owns the window and its scripted services; the raw pointers below borrow from
    // it.
    std::unique_ptr<MainWindowFixture> m_window;
    // The window's pieces as the tests reach them; none between tests.
    MainWindow* m_frame = nullptr;
    ScriptedMessages* m_messages = nullptr;
    ScriptedPrompts* m_prompts = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
};

void TestLockingWiring::init()
{
    m_window = std::make_unique<MainWindowFixture>();
    m_frame = &m_window->frame();
    m_messages = &m_window->messages();
    m_prompts = &m_window->prompts();
    m_dialogs = &m_window->dialogs();
    // A window that fails to show fails the test before its body runs.
    QVERIFY(m_window->show());
}

void TestLockingWiring::cleanup()
{
    // The window is closed before it is destroyed, and the borrowed pointers are cleared so
    // nothing points into a freed window.
    if (m_window)
        m_window->close();
    m_window.reset();
    m_frame = nullptr;
    m_messages = nullptr;
    m_prompts = nullptr;
    m_dialogs = nullptr;
}

void TestLockingWiring::fillDocument()
{
    const QModelIndex mail = model().addFolder("Mail", KindPassword);
    model().addRecord(mail, "Bank");
    model().addRecord(mail, "Work");
    model().addRecord(model().addFolder("Notes", KindMiscellaneous), "Door");
    // The document starts unlocked and unmodified, and the command UI is updated, so each test
    // measures only the changes it makes.
    tree().setLockState(false);
    model().setModified(false);
    frame().updateCommandUi();
}

void TestLockingWiring::choose(CommandId id, Path path)
{
    CommandActions& actions = frame().commandActions();
    QAction* action = nullptr;
    switch (path) {
    case Path::Menu:
        action = actions.action(id);
        break;
    case Path::Toolbar:
        action = actions.toolbarAction(id);
        break;
    case Path::RootMenu:
        action = tree().contextMenus().action(TreeContextMenus::Level::Root, id);
        break;
    }
    // A null action means the path does not offer that command.
    QVERIFY(action);
    action->trigger();
}

bool TestLockingWiring::lockEnabled()
{
    frame().updateCommandUi();
    return frame().commandActions().toolbarAction(CommandId::Lock)->isEnabled();
}

bool TestLockingWiring::unlockEnabled()
{
    tree().contextMenuFor(root());
    return tree().contextMenus().action(TreeContextMenus::Level::Root, CommandId::Unlock)->isEnabled();
}

int TestLockingWiring::soundsPlayed() const
{
    const WaveSound* sound = m_frame->folderTree()->lockSound().sound();
    return sound ? sound->playCount() : -1;
}

QModelIndex TestLockingWiring::item(const QByteArray& folder, const QByteArray& record)
{
    // The search arguments are passed as the other tests in this file pass them.
    const QModelIndex found = model().findFolder(folder, true, true, 0);
    return record.isEmpty() ? found : model().findRecord(found, record, true, true, 0);
}

// ---- locking ------------------------------------------------------------------------------------

void TestLockingWiring::lockAndUnlock_data()
{
    // Paths are stored as ints in the data table and cast back to Path when used.
    QTest::addColumn<int>("lockPath");
    QTest::addColumn<int>("unlockPath");
    QTest::newRow("toolbar, root menu") << int(Path::Toolbar) << int(Path::RootMenu);
    QTest::newRow("root menu, root menu") << int(Path::RootMenu) << int(Path::RootMenu);
}

void TestLockingWiring::lockAndUnlock()
{
    QFETCH(int, lockPath);
    QFETCH(int, unlockPath);
    fillDocument();
    // With a password already set, locking asks nothing, and unlocking must ask for it.
    frame().settings().unlockPassword = "pw";
    // A record is selected so the lock's move of the current item to the root, and the record
    // pane's return to FormMain, can be seen.
    tree().selectItem(item("Mail", "Bank"));
    QVERIFY(lockEnabled());
    QVERIFY(!unlockEnabled());
    const int played = soundsPlayed();
    // A negative value would mean there is no sound to count.
    QVERIFY(played >= 0);

    choose(CommandId::Lock, Path(lockPath));
    QVERIFY(tree().isLocked());
    QVERIFY(!tree().isExpanded(root()));
    QCOMPARE(int(tree().picture(root())), int(TreePicture::RootClosed));
    QCOMPARE(tree().currentIndex(), root());
    QCOMPARE(frame().recordPane()->formNumber(), int(FormMain));
    // Nothing below the root is visible once locked.
    QVERIFY2(!tree().indexBelow(root()).isValid(), "only the root shows");
    QCOMPARE(soundsPlayed(), played + 1);
    QVERIFY(!lockEnabled());
    QVERIFY(unlockEnabled());
    // No prompt at all, because a password already existed.
    QVERIFY(m_prompts->asked().isEmpty());

    // A refused password leaves the records locked.
    m_prompts->cancelPassword();
    choose(CommandId::Unlock, Path(unlockPath));
    QVERIFY(tree().isLocked());

    m_prompts->typePassword("pw");
    choose(CommandId::Unlock, Path(unlockPath));
    QVERIFY(!tree().isLocked());
    QVERIFY(tree().isExpanded(root()));
    QCOMPARE(int(tree().picture(root())), int(TreePicture::RootOpen));
    QVERIFY(lockEnabled());
    QVERIFY(!unlockEnabled());
    // Two password prompts: the one cancelled and the one answered.
    QCOMPARE(m_prompts->asked(ScriptedPrompts::Kind::Password).size(), 2);
    QVERIFY(m_messages->shown().isEmpty());
}

void TestLockingWiring::firstLockAsksForPassword()
{
    fillDocument();
    // The fixture's document is keyed by the password, and no unlock password is set yet, so the
    // first Lock asks for one.
    QVERIFY(frame().settings().encryptFileWithPassword);
    m_prompts->typeUnlockPassword("first");
    choose(CommandId::Lock, Path::Toolbar);
    QVERIFY(tree().isLocked());
    QCOMPARE(frame().settings().unlockPassword, QByteArray("first"));
    // Choosing the first password marks the document modified.
    QVERIFY(model().isModified());
    // The prompt's flag marks the first-password form, as the check in idleLockHidesFirst names
    // it.
    QVERIFY(m_prompts->asked(ScriptedPrompts::Kind::UnlockPassword).at(0).flag);

    // On a document without folders Lock does nothing and stays enabled.
    QVERIFY(model().removeAllFolders(false));
    const int played = soundsPlayed();
    QVERIFY(frame().executeCommand(CommandId::Lock));
    QVERIFY(!tree().isLocked());
    QCOMPARE(soundsPlayed(), played);
    QVERIFY(lockEnabled());
}

void TestLockingWiring::userClosingAndOpeningRoot()
{
    fillDocument();
    frame().settings().unlockPassword = "pw";
    const int played = soundsPlayed();
    // The tree gets focus so the key clicks reach it.
    tree().setFocus();
    tree().selectItem(root());

    // Closing the root by hand locks, as the Lock command does.
    QTest::keyClick(&tree(), Qt::Key_Left);
    QVERIFY(tree().isLocked());
    QVERIFY(!tree().isExpanded(root()));
    QCOMPARE(int(tree().picture(root())), int(TreePicture::RootClosed));
    QCOMPARE(soundsPlayed(), played + 1);
    // The toolbar's state follows the lock only after events are processed, hence the polling
    // check.
    QTRY_VERIFY(!frame().commandActions().toolbarAction(CommandId::Lock)->isEnabled());

    // Opening it asks for the password; a cancelled question keeps it closed.
    m_prompts->cancelPassword();
    // Right asks for the password; the cancelled answer keeps the root closed and locked.
    QTest::keyClick(&tree(), Qt::Key_Right);
    QVERIFY(!tree().isExpanded(root()));
    QVERIFY(tree().isLocked());
    m_prompts->typePassword("pw");
    // Plus opens it the same way, once the right password is queued.
    QTest::keyClick(&tree(), Qt::Key_Plus);
    QVERIFY(tree().isExpanded(root()));
    QVERIFY(!tree().isLocked());
    QTRY_VERIFY(frame().commandActions().toolbarAction(CommandId::Lock)->isEnabled());
}

void TestLockingWiring::openedFilesLockState()
{
    // Keyed by its password: it opens unlocked once the password is given.
    m_prompts->typePassword("secret");
    // The known test file is found under the test-data folder named by the environment.
    frame().openFiles({qEnvironmentVariable("QUILLORY_TEST_DATA") + QStringLiteral("/known-secret.qly")});
    QVERIFY(model().folderCount() > 0);
    QVERIFY(!tree().isLocked());
    QVERIFY(tree().isExpanded(root()));
    QCOMPARE(int(tree().picture(root())), int(TreePicture::RootOpen));
    QVERIFY(lockEnabled());

    // Not keyed by a password: it opens locked, with no question and only the root showing.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plain.qly"));
    // Writes a file keyed by the pass phrase rather than a password.
    QVERIFY(writePassPhraseFile(path));
    const int played = soundsPlayed();
    frame().openFiles({path});
    QCOMPARE(model().folderCount(), 1);
    QVERIFY(tree().isLocked());
    QVERIFY(!tree().isExpanded(root()));
    QCOMPARE(int(tree().picture(root())), int(TreePicture::RootClosed));
    QCOMPARE(tree().currentIndex(), root());
    QVERIFY(!tree().indexBelow(root()).isValid());
    // The one prompt counted is the password for the first file; this file asked nothing.
    QCOMPARE(m_prompts->asked().size(), 1);
    // Opening locked plays the lock sound.
    QCOMPARE(soundsPlayed(), played + 1);
    QVERIFY(!lockEnabled());
    QVERIFY(unlockEnabled());
    // No password: Unlock opens it without a question.
    choose(CommandId::Unlock, Path::RootMenu);
    QVERIFY(!tree().isLocked());
    QVERIFY(tree().isExpanded(root()));
    // Still only the earlier prompt: with no password, Unlock asks nothing.
    QCOMPARE(m_prompts->asked().size(), 1);
    QVERIFY(m_messages->shown().isEmpty());
}

void TestLockingWiring::lockedRefusals_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("path");
    QTest::addColumn<bool>("refused");
    // Each command is refused with the locked message, except Alt+Del on the root, which shows
    // nothing. In every row no dialog opens, the root keeps its rows and nothing is modified.
    QTest::newRow("Add folder on the toolbar") << int(CommandId::CreateFolder) << int(Path::Toolbar) << true;
    QTest::newRow("New Folder in the menu") << int(CommandId::CreateFolder) << int(Path::Menu) << true;
    QTest::newRow("Create Folder on the root") << int(CommandId::CreateFolder) << int(Path::RootMenu) << true;
    QTest::newRow("Add record on the toolbar") << int(CommandId::AddRecord) << int(Path::Toolbar) << true;
    QTest::newRow("New Record in the menu") << int(CommandId::AddRecord) << int(Path::Menu) << true;
    QTest::newRow("Alt+Ins on the root") << int(CommandId::InsertNew) << int(Path::Menu) << true;
    QTest::newRow("Find") << int(CommandId::EditFind) << int(Path::Menu) << true;
    QTest::newRow("Find on the toolbar") << int(CommandId::EditFind) << int(Path::Toolbar) << true;
    QTest::newRow("Alt+Del on the root") << int(CommandId::DeleteItem) << int(Path::Menu) << false;
}

void TestLockingWiring::lockedRefusals()
{
    QFETCH(int, command);
    QFETCH(int, path);
    QFETCH(bool, refused);
    fillDocument();
    // Locked directly, without going through a command.
    tree().setLockState(true);
    QVERIFY(tree().isLocked());
    // The root's row count is kept so any added or removed folder would show.
    const int rows = model().rowCount(root());

    if (refused)
        m_messages->answerNext(MessageAnswer::Ok);
    choose(CommandId(command), Path(path));
    if (refused) {
        QCOMPARE(m_messages->texts(), QStringList({LockedText}));
        QCOMPARE(m_messages->shown().at(0).icon, MessageIcon::Stop);
    } else {
        QVERIFY(m_messages->shown().isEmpty());
    }
    // The failure text lists the dialog types that were opened anyway.
    QVERIFY2(m_dialogs->shown().isEmpty(), qPrintable(m_dialogs->types().join(u',')));
    QCOMPARE(model().rowCount(root()), rows);
    QVERIFY(tree().isLocked());
    QVERIFY(!model().isModified());
}

// ---- tree editing -------------------------------------------------------------------------------

void TestLockingWiring::createFolderAndAddRecord()
{
    fillDocument();
    // The driver runs on each dialog the window shows, fills in a name, clicks OK and returns the
    // dialog's result.
    m_dialogs->drive([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("folderNameEdit"))->setText(QStringLiteral("Keys"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        return dialog.result();
    });
    choose(CommandId::CreateFolder, Path::Toolbar);
    const QModelIndex keys = item("Keys");
    QVERIFY(keys.isValid());
    // The new folder gets KindPassword without a kind being chosen, and becomes the current item.
    QCOMPARE(model().folderKind(keys), qint32(KindPassword));
    QCOMPARE(tree().currentIndex(), keys);

    m_dialogs->drive([](QDialog& dialog) {
        auto& add = static_cast<AddRecordDialog&>(dialog);
        // If the dialog cannot prepare its contents, its result is returned without filling
        // anything.
        if (!add.initDialog())
            return add.result();
        // Choosing Notes puts the record in a Miscellaneous folder, so the record pane shows
        // FormMisc.
        add.findChild<QComboBox*>(QStringLiteral("folderCombo"))->setEditText(QStringLiteral("Notes"));
        add.findChild<QLineEdit*>(QStringLiteral("recordNameEdit"))->setText(QStringLiteral("Gate"));
        QTest::mouseClick(add.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        return add.result();
    });
    choose(CommandId::AddRecord, Path::Menu);
    const QModelIndex gate = item("Notes", "Gate");
    QVERIFY(gate.isValid());
    QCOMPARE(tree().currentIndex(), gate);
    // Unlike Alt+Ins, the dialog's record is not left in label editing.
    QVERIFY(!tree().isEditingLabel());
    QCOMPARE(frame().recordPane()->formNumber(), int(FormMisc));
    // Both dialogs were shown, in this order.
    QCOMPARE(m_dialogs->types(), QStringList({"NewFolderDialog", "AddRecordDialog"}));
    QVERIFY(m_messages->shown().isEmpty());
}

void TestLockingWiring::newRecordWithAltIns()
{
    fillDocument();
    tree().selectItem(item("Mail", "Work"));
    // Alt+Ins on a record adds to the record's folder.
    QTest::keyClick(&tree(), Qt::Key_Insert, Qt::AltModifier);
    // The new record is named after its folder's kind and numbered, and its label is opened for
    // editing.
    const QModelIndex added = item("Mail", "New Password 1");
    QVERIFY(added.isValid());
    QCOMPARE(tree().currentIndex(), added);
    QVERIFY(tree().isEditingLabel());
    // Escape goes to the label editor, which has focus. The record stays, which is why the next
    // one gets number 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!tree().isEditingLabel());

    // The folder's pop-up menu does the same, with the next free number.
    tree().selectItem(item("Mail"));
    // The folder's pop-up NewRecord adds to that folder.
    tree().contextMenus().action(TreeContextMenus::Level::Folder, CommandId::NewRecord)->trigger();
    QVERIFY(item("Mail", "New Password 2").isValid());
    QVERIFY(tree().isEditingLabel());
}

void TestLockingWiring::deleteWithAltDel_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("answer");
    // The text names the record or the whole folder, and No is always the default.
    QTest::newRow("record, no") << QByteArray("Mail") << QByteArray("Bank")
                                << "This will remove \"Bank\"\nAre you sure?" << int(MessageAnswer::No);
    QTest::newRow("record, yes") << QByteArray("Mail") << QByteArray("Bank")
                                 << "This will remove \"Bank\"\nAre you sure?" << int(MessageAnswer::Yes);
    QTest::newRow("folder, no") << QByteArray("Notes") << QByteArray()
                                << "This will remove entire folder \"Notes\"\nAre you sure?"
                                << int(MessageAnswer::No);
    QTest::newRow("folder, yes") << QByteArray("Notes") << QByteArray()
                                 << "This will remove entire folder \"Notes\"\nAre you sure?"
                                 << int(MessageAnswer::Yes);
}

void TestLockingWiring::deleteWithAltDel()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, record);
    QFETCH(QString, question);
    QFETCH(int, answer);
    fillDocument();
    tree().selectItem(item(folder, record));
    // Showing a record's form may fill in its empty fields; that is not what is measured here.
    model().setModified(false);

    // The queued answer decides the deletion.
    m_messages->answerNext(MessageAnswer(answer));
    QTest::keyClick(&tree(), Qt::Key_Delete, Qt::AltModifier);
    QCOMPARE(m_messages->texts(), QStringList({question}));
    QCOMPARE(m_messages->shown().at(0).icon, MessageIcon::Question);
    QCOMPARE(m_messages->shown().at(0).defaultAnswer, MessageAnswer::No);
    // The item is gone, and the document modified, only when the answer is Yes.
    const bool deleted = MessageAnswer(answer) == MessageAnswer::Yes;
    QCOMPARE(!item(folder, record).isValid(), deleted);
    QCOMPARE(model().isModified(), deleted);
}

// ---- Find ---------------------------------------------------------------------------------------

void TestLockingWiring::findAndFindNext()
{
    fillDocument();
    CommandActions& actions = frame().commandActions();
    // Find Next stays disabled until a search has found something.
    QAction* findNext = actions.action(CommandId::EditFindNext);
    QVERIFY(!findNext->isEnabled());

    // Records whose names hold an "o": Work (in Mail), then Door (in Notes).
    m_dialogs->drive([](QDialog& dialog) {
        auto& find = static_cast<FindDialog&>(dialog);
        if (!find.initDialog())
            return find.result();
        find.findChild<QComboBox*>(QStringLiteral("searchBox"))->setEditText(QStringLiteral("o"));
        QTest::mouseClick(find.findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
        return find.result();
    });
    // Find's first match is Work. Its folder is opened to show it, and the match counter starts at
    // 1.
    actions.action(CommandId::EditFind)->trigger();
    QCOMPARE(tree().currentIndex(), item("Mail", "Work"));
    QVERIFY(tree().isExpanded(item("Mail")));
    QCOMPARE(frame().findCommands().state().matchCounter, 1);
    // Find Next is enabled only after events are processed.
    QTRY_VERIFY(findNext->isEnabled());

    findNext->trigger();
    QCOMPARE(tree().currentIndex(), item("Notes", "Door"));
    QCOMPARE(frame().findCommands().state().matchCounter, 2);

    // The third search finds nothing more: a message is shown, the counter goes back to 0, and
    // Find Next is disabled again.
    m_messages->answerNext(MessageAnswer::Ok);
    findNext->trigger();
    QCOMPARE(m_messages->texts(), QStringList({QString::fromLatin1(FindDialog::NoMoreMatchesMessage)}));
    QCOMPARE(frame().findCommands().state().matchCounter, 0);
    QTRY_VERIFY(!findNext->isEnabled());
    QCOMPARE(m_dialogs->shown().size(), 3);
}

// ---- the idle lock timer ------------------------------------------------------------------------

void TestLockingWiring::idleTimerLocks()
{
    fillDocument();
    IdleLockTimer& idle = frame().idleLockTimer();
    Settings& settings = frame().settings();
    settings.unlockPassword = "pw";
    // The fixture starts with Lock after off, so the timer is not running.
    QVERIFY2(!idle.isRunning(), "off while Lock after is off");

    // Lock after, as the Options' Security page leaves it; its OK restarts the timer.
    settings.lockAfter = true;
    // Two minutes, set straight in the settings, then restarted the way the Options' OK would.
    settings.lockInterval = 2 * Settings::MillisecondsPerMinute;
    Activity::instance().restartIdleTimer();
    QVERIFY(idle.isRunning());
    QCOMPARE(idle.interval(), 2 * Settings::MillisecondsPerMinute);

    // A sign of activity in the tree restarts it; the tick locks.
    tree().selectItem(item("Mail", "Bank"));
    QVERIFY(idle.isRunning());
    const int played = soundsPlayed();
    // Ticked by hand rather than waiting two minutes.
    idle.tick();
    QVERIFY(tree().isLocked());
    QVERIFY(!tree().isExpanded(root()));
    QCOMPARE(int(tree().picture(root())), int(TreePicture::RootClosed));
    QCOMPARE(soundsPlayed(), played + 1);
    QTRY_VERIFY(!frame().commandActions().toolbarAction(CommandId::Lock)->isEnabled());
    // It keeps running; later ticks find the records locked.
    QVERIFY(idle.isRunning());
    idle.tick();
    // A second tick on locked records plays no sound.
    QCOMPARE(soundsPlayed(), played + 1);

    // Opening the Find dialog stops it until the next sign of activity.
    m_prompts->typePassword("pw");
    // Unlocking through the command also restarts the count.
    QVERIFY(frame().executeCommand(CommandId::Unlock));
    QVERIFY(idle.isRunning());
    // The driver prepares the Find dialog and then rejects it; closing the dialog does not restart
    // the timer.
    m_dialogs->drive([](QDialog& dialog) {
        static_cast<FindDialog&>(dialog).initDialog();
        return int(QDialog::Rejected);
    });
    frame().executeCommand(CommandId::EditFind);
    QVERIFY(!idle.isRunning());
    // The next selection restarts it.
    tree().selectItem(item("Notes"));
    QVERIFY(idle.isRunning());
}

void TestLockingWiring::idleLockHidesFirst_data()
{
    QTest::addColumn<QByteArray>("chosen"); // empty: the question is cancelled
    QTest::newRow("password chosen on return") << QByteArray("pw");
    QTest::newRow("question cancelled on return") << QByteArray();
}

// With nobody there to answer, the idle lock hides the records at once; the first-password
// question waits until the user comes back to unlock.
void TestLockingWiring::idleLockHidesFirst()
{
    QFETCH(QByteArray, chosen);
    fillDocument();
    Settings& settings = frame().settings();
    // By default the first-password question is on and no password is set, so the first lock would
    // ask.
    QVERIFY(settings.promptForUnlockPassword);
    QVERIFY(settings.unlockPassword.isEmpty());
    settings.lockAfter = true;
    Activity::instance().restartIdleTimer();
    tree().selectItem(item("Mail", "Bank"));
    // A record in a Password folder shows FormPass, so the return to FormMain on lock can be seen.
    QCOMPARE(frame().recordPane()->formNumber(), int(FormPass));
    // Showing a record's form may fill in its empty fields; that is not what is measured here.
    model().setModified(false);

    // The idle tick locks at once, with no question, and the record pane goes back to FormMain.
    frame().idleLockTimer().tick();
    QVERIFY(m_prompts->asked().isEmpty());
    QVERIFY(tree().isLocked());
    QVERIFY(!tree().isExpanded(root()));
    QVERIFY(!tree().indexBelow(root()).isValid());
    QCOMPARE(frame().recordPane()->formNumber(), int(FormMain));
    QVERIFY(unlockEnabled());

    // The answer is queued for the first-password form, which now comes at Unlock.
    if (chosen.isEmpty())
        m_prompts->cancelUnlockPassword();
    else
        m_prompts->typeUnlockPassword(chosen);
    choose(CommandId::Unlock, Path::RootMenu);
    const QList<ScriptedPrompts::Asked> asked = m_prompts->asked(ScriptedPrompts::Kind::UnlockPassword);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.at(0).flag, "the first-password form");
    // Only that one question: without a password, Unlock asks for nothing else.
    QCOMPARE(m_prompts->asked().size(), 1);
    // Unlocked whatever the answer, as a lock goes ahead whatever the answer.
    QVERIFY(!tree().isLocked());
    QVERIFY(tree().isExpanded(root()));
    // The password is whatever was chosen, and stays empty when the question was cancelled.
    QCOMPARE(settings.unlockPassword, chosen);
    // Only a chosen password marks the document modified.
    QCOMPARE(model().isModified(), !chosen.isEmpty());

    // The question was for that one unlock; a password chosen then guards the next.
    m_prompts->clear();
    frame().idleLockTimer().tick();
    QVERIFY(tree().isLocked());
    if (chosen.isEmpty())
        m_prompts->cancelUnlockPassword();
    else
        m_prompts->typePassword(chosen);
    choose(CommandId::Unlock, Path::RootMenu);
    QVERIFY(!tree().isLocked());
    QCOMPARE(m_prompts->asked().size(), 1);
    // A chosen password is asked for with the password prompt; with none, the first-password form
    // comes again.
    QCOMPARE(m_prompts->asked().at(0).kind,
             chosen.isEmpty() ? ScriptedPrompts::Kind::UnlockPassword : ScriptedPrompts::Kind::Password);

    // The Lock command still asks before it locks.
    if (chosen.isEmpty()) {
        // The Lock command puts the question before locking and locks even when it is cancelled.
        // The following Unlock then asks nothing, so the count stays 1.
        m_prompts->clear();
        m_prompts->cancelUnlockPassword();
        choose(CommandId::Lock, Path::Toolbar);
        QCOMPARE(m_prompts->asked().size(), 1);
        QVERIFY(tree().isLocked());
        choose(CommandId::Unlock, Path::RootMenu);
        QCOMPARE(m_prompts->asked().size(), 1);
        QVERIFY(!tree().isLocked());
    }
}

// "Lock after" with an emptied minutes box: one minute, not a lock after every click.
void TestLockingWiring::lockAfterIsAtLeastAMinute()
{
    fillDocument();
    m_dialogs->drive([](QDialog& dialog) {
        auto* sheet = qobject_cast<OptionsDialog*>(&dialog);
        // Any other dialog the window shows is rejected.
        if (!sheet)
            return int(QDialog::Rejected);
        sheet->show();
        sheet->findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentWidget(sheet->securityPage());
        // Clicking turns Lock after on, since the fixture starts with it off.
        sheet->findChild<QCheckBox*>(QStringLiteral("lockAfter"))->click();
        auto* minutes = sheet->findChild<QLineEdit*>(QStringLiteral("minutes"));
        // The minutes box is emptied and given 0.
        minutes->selectAll();
        QTest::keyClick(minutes, Qt::Key_Backspace);
        QTest::keyClicks(minutes, QStringLiteral("0"));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        return sheet->result();
    });
    choose(CommandId::ViewOptions, Path::Menu);
    QCOMPARE(m_dialogs->types(), QStringList({"OptionsDialog"}));

    Settings& settings = frame().settings();
    QVERIFY(settings.lockAfter);
    // Zero minutes is stored as one minute, and the timer runs with that period.
    QCOMPARE(settings.lockInterval, Settings::MillisecondsPerMinute);
    IdleLockTimer& idle = frame().idleLockTimer();
    QVERIFY(idle.isRunning());
    QCOMPARE(idle.interval(), Settings::MillisecondsPerMinute);
    // A fresh Settings loaded from the store shows that OK also saved the value.
    Settings stored;
    stored.load(SettingsStore());
    QCOMPARE(stored.lockInterval, Settings::MillisecondsPerMinute);
}

void TestLockingWiring::settingPasswordOffersToEncipher_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("encipher");
    // Three ways of setting a password, each with a Yes and a No answer, make six rows.
    for (const char* how : {"first lock", "Change Password", "unlock after an idle lock"}) {
        QTest::addRow("%s, Yes", how) << QString::fromLatin1(how) << true;
        QTest::addRow("%s, No", how) << QString::fromLatin1(how) << false;
    }
}

// A password set on a file keyed by the pass phrase: the user is asked whether the file should be
// keyed with it too, and the answer decides what the next save writes.
void TestLockingWiring::settingPasswordOffersToEncipher()
{
    QFETCH(QString, how);
    QFETCH(bool, encipher);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plain.qly"));
    // A file keyed by the pass phrase opens locked, with no password set and file encryption by
    // password off.
    QVERIFY(writePassPhraseFile(path));
    frame().openFiles({path});
    Settings& settings = frame().settings();
    QVERIFY(!settings.encryptFileWithPassword);
    const QLabel* keyPane = frame().statusBarPane()->pane(StatusBar::KeyPane);
    QCOMPARE(keyPane->text(), QString::fromLatin1(StatusBar::NoPasswordKeyText));
    // Without a password the records open without a question.
    choose(CommandId::Unlock, Path::RootMenu);
    QVERIFY(!tree().isLocked());

    // The encipher question always comes first; Change Password adds its confirmation after it.
    QStringList expected{QString::fromLatin1(RecordLock::EncipherQuestion)};
    m_messages->answerNext(encipher ? MessageAnswer::Yes : MessageAnswer::No);
    // The new password is typed into the first-password form whichever way it is reached.
    m_prompts->typeUnlockPassword("pw");
    if (how == QLatin1String("first lock")) {
        choose(CommandId::Lock, Path::Toolbar);
    } else if (how == QLatin1String("Change Password")) {
        // OK is queued for the password-changed message that follows the question.
        m_messages->answerNext(MessageAnswer::Ok);
        expected << QString::fromLatin1(RecordLock::PasswordChangedMessage);
        choose(CommandId::ChangePassword, Path::Menu);
    } else {
        // The idle tick locks with no message. The password, and then the question, come at
        // Unlock.
        settings.lockAfter = true;
        Activity::instance().restartIdleTimer();
        frame().idleLockTimer().tick();
        QVERIFY(tree().isLocked());
        QVERIFY(m_messages->shown().isEmpty());
        choose(CommandId::Unlock, Path::RootMenu);
        QVERIFY(!tree().isLocked());
    }

    QCOMPARE(settings.unlockPassword, QByteArray("pw"));
    QCOMPARE(m_messages->texts(), expected);
    const MessageRequest& question = m_messages->shown().at(0);
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    // The question defaults to Yes.
    QCOMPARE(question.defaultAnswer, MessageAnswer::Yes);
    QCOMPARE(settings.encryptFileWithPassword, encipher);
    // Only Yes changes how the file is keyed, so only Yes marks the document modified and changes
    // the status bar's key text.
    QCOMPARE(model().isModified(), encipher);
    QCOMPARE(keyPane->text(),
             QString::fromLatin1(encipher ? StatusBar::PasswordKeyText : StatusBar::NoPasswordKeyText));

    // Ctrl+S saves, and the file's signature then shows which key was used.
    QTest::keyClick(&frame(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fileSignature(path), quint32(encipher ? OuterSignature::Password : OuterSignature::PassPhrase));
    QVERIFY(opensWith(path, "pw"));
    // A wrong password still opens the file only while it stays keyed by the pass phrase.
    QCOMPARE(opensWith(path, "wrong"), !encipher);
}

// ---- Change Password ----------------------------------------------------------------------------

void TestLockingWiring::changePassword_data()
{
    QTest::addColumn<QByteArray>("oldPassword");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QByteArray>("newPassword");
    // The rows cover setting a first password, replacing one while locked, and removing one.
    QTest::newRow("none to new") << QByteArray() << false << QByteArray("new");
    QTest::newRow("old to new, locked") << QByteArray("old") << true << QByteArray("new");
    QTest::newRow("old to none") << QByteArray("old") << false << QByteArray();
}

void TestLockingWiring::changePassword()
{
    QFETCH(QByteArray, oldPassword);
    QFETCH(bool, locked);
    QFETCH(QByteArray, newPassword);
    fillDocument();
    frame().settings().unlockPassword = oldPassword;
    if (locked)
        tree().setLockState(true);

    // An existing password is asked for before a new one can be chosen.
    if (!oldPassword.isEmpty())
        m_prompts->typePassword(oldPassword);
    // An empty new password removes the password.
    m_prompts->typeUnlockPassword(newPassword);
    if (!newPassword.isEmpty())
        m_messages->answerNext(MessageAnswer::Ok);
    choose(CommandId::ChangePassword, Path::Menu);

    QCOMPARE(frame().settings().unlockPassword, newPassword);
    // Every row, removal included, marks the document modified.
    QVERIFY(model().isModified());
    QCOMPARE(tree().isLocked(), locked);
    const QList<ScriptedPrompts::Asked> asked = m_prompts->asked(ScriptedPrompts::Kind::UnlockPassword);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(!asked.at(0).flag, "no warning on cancel");
    if (newPassword.isEmpty()) {
        QVERIFY(m_messages->shown().isEmpty());
    } else {
        QCOMPARE(m_messages->texts(), QStringList({QString::fromLatin1(RecordLock::PasswordChangedMessage)}));
        QCOMPARE(m_messages->shown().at(0).icon, MessageIcon::Information);
    }
}

// ---- closing ------------------------------------------------------------------------------------

void TestLockingWiring::closeWhileLocked()
{
    fillDocument();
    tree().setLockState(true);
    QVERIFY(tree().isLocked());
    // Closing while locked succeeds with no queued answer or password.
    QVERIFY(frame().close());
    // After closing, the model has no folders and the tree is no longer locked.
    QCOMPARE(model().folderCount(), 0);
    QVERIFY(!tree().isLocked());
}

QTEST_MAIN(TestLockingWiring)
#include "tst_lockingwiring.moc"
