// The copy commands through the real main window: Ctrl+B and Ctrl+C in the tree, the Edit menu and
// the record's pop-up menu, refused while locked; the clipboard marked as secret, cleared after the
// period of Options (the timer brought forward, never waited for), on lock and on exit.
#include "forms/passwordform.h"
#include "forms/recordpane.h"
#include "mainwindow/commandactions.h"
#include "mainwindow/document.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statusbar.h"
#include "options/optionsdialog.h"
#include "options/securitypage.h"
#include "services/settings.h"
#include "tree/foldertree.h"
#include "tree/recordlock.h"
#include "widgets/secretclipboard.h"

#include "mainwindowfixture.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The text the record lock's refusal box shows; refusedWhileLocked expects exactly this one
// message.
const QString LockedText = QString::fromLatin1(RecordLock::LockedMessage);

QClipboard& board()
{
    // The application's one system clipboard, shared by every test in this process, which is why
    // init resets it.
    return *QGuiApplication::clipboard();
}

QString clipboardText()
{
    return board().text(QClipboard::Clipboard);
}

bool clipboardMarkedSecret()
{
    // Returns true only when the clipboard data carries the MIME entry that marks content as
    // secret for clipboard managers, with exactly the bytes "secret". No data at all counts as
    // unmarked.
    const QMimeData* data = board().mimeData(QClipboard::Clipboard);
    return data && data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
}

} // namespace

// Each test gets a new main window from MainWindowFixture. The raw pointers look into that fixture
// and are valid only between init and cleanup.
class TestCopyCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keysInTheTree_data();
    void keysInTheTree();
    void ctrlCInATextFieldCopiesTheSelection();
    void menusCopyEachText_data();
    void menusCopyEachText();
    void recordMenuOffersItsKindOnly();
    void refusedWhileLocked_data();
    void refusedWhileLocked();
    void clearedWhenTheTimeIsUp();
    void optionsSetThePeriod_data();
    void optionsSetThePeriod();
    void clearedOnLock_data();
    void clearedOnLock();
    void clearedOnExit();

private:
    MainWindow& frame() { return *m_frame; }
    FolderTree& tree() { return *m_frame->folderTree(); }
    HierarchyModel& model() { return m_frame->document().model(); }
    QModelIndex item(const QByteArray& folder, const QByteArray& record = {});
    void fillDocument();
    void selectInTree(const QByteArray& folder, const QByteArray& record);
    QString statusMessage() const;
    QTimer* clearTimer() const;

    std::unique_ptr<MainWindowFixture> m_window;
    // The window's pieces as the tests reach them; none between tests.
    MainWindow* m_frame = nullptr;
    ScriptedMessages* m_messages = nullptr;
    ScriptedPrompts* m_prompts = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
};

void TestCopyCommands::init()
{
    // A known text is put on the clipboard before every test. A refused copy leaves "before" and a
    // cleared one leaves nothing, so the two can be told apart.
    board().setText(QStringLiteral("before"), QClipboard::Clipboard);
    m_window = std::make_unique<MainWindowFixture>();
    m_frame = &m_window->frame();
    m_messages = &m_window->messages();
    m_prompts = &m_window->prompts();
    m_dialogs = &m_window->dialogs();
    // show() reports whether the window came up; false fails the test before its body runs.
    QVERIFY(m_window->show());
}

void TestCopyCommands::cleanup()
{
    // The window is closed first, so its closing work (such as clearing a secret it copied, see
    // clearedOnExit) runs while the fixture still exists. The check covers a fixture that was
    // never made.
    if (m_window)
        m_window->close();
    m_window.reset();
    // Cleared so that no pointer into the destroyed fixture reaches the next test.
    m_frame = nullptr;
    m_messages = nullptr;
    m_prompts = nullptr;
    m_dialogs = nullptr;
}

QModelIndex TestCopyCommands::item(const QByteArray& folder, const QByteArray& record)
{
    // An empty record name means the folder itself: item("Mail") is the folder and item("Mail",
    // "Bank") its record.
    const QModelIndex found = model().findFolder(folder, true, true, 0);
    return record.isEmpty() ? found : model().findRecord(found, record, true, true, 0);
}

// Mail (Password): Bank. Serials (Registration): Editor. Things (Miscellaneous): Door. Unlocked.
void TestCopyCommands::fillDocument()
{
    const QModelIndex bank = model().addRecord(model().addFolder("Mail", KindPassword), "Bank");
    model().setRecordText(bank, 1, "alice");
    model().setRecordText(bank, 2, "s3cr\xc3\xa9t");
    model().setRecordText(bank, 3, "branch\r\nnumber 4");
    const QModelIndex editor = model().addRecord(model().addFolder("Serials", KindRegistration), "Editor");
    model().setRecordText(editor, 1, "Alice Smith");
    model().setRecordText(editor, 2, "AB-12-CD");
    model().setRecordText(editor, 3, "bought 2004");
    const QModelIndex door = model().addRecord(model().addFolder("Things", KindMiscellaneous), "Door");
    model().setRecordText(door, 3, "1234");
    // Leaves the document unlocked, unchanged and with the commands' enabled state refreshed, as a
    // user finds it after opening.
    tree().setLockState(false);
    model().setModified(false);
    frame().updateCommandUi();
}

void TestCopyCommands::selectInTree(const QByteArray& folder, const QByteArray& record)
{
    // Focus goes to the tree because Ctrl+B and Ctrl+C work as copy commands only there. In a text
    // field, Ctrl+C copies the field's selection instead (see
    // ctrlCInATextFieldCopiesTheSelection).
    QVERIFY(tree().selectItem(item(folder, record)));
    tree().setFocus();
    QVERIFY(tree().hasFocus());
    frame().updateCommandUi();
}

QString TestCopyCommands::statusMessage() const
{
    // The text of the status bar's message pane, where a copy reports its clearing period.
    return m_frame->statusBarPane()->pane(StatusBar::MessagePane)->text();
}

QTimer* TestCopyCommands::clearTimer() const
{
    // Found by object name under the main window's clipboard object; null if there is none.
    return m_frame->clipboard().findChild<QTimer*>(QStringLiteral("clearTimer"));
}

void TestCopyCommands::keysInTheTree_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("copied");
    QTest::newRow("Ctrl+B: user name") << int(Qt::Key_B) << QStringLiteral("alice");
    QTest::newRow("Ctrl+C: password") << int(Qt::Key_C) << QStringLiteral("s3cr\u00e9t");
}

// From the tree while the form hides the password: the record's text, not the field's.
void TestCopyCommands::keysInTheTree()
{
    QFETCH(int, key);
    QFETCH(QString, copied);
    fillDocument();
    // Arrived at from a record that has nothing of the kind to copy, as a user moves: the
    // shortcut follows the selection without a menu opened in between.
    selectInTree("Serials", "Editor");
    // Moves the selection with setCurrentIndex and event processing only, with no updateCommandUi
    // afterwards. The shortcut must act on the new record as soon as the selection moves.
    tree().setCurrentIndex(item("Mail", "Bank"));
    QCoreApplication::processEvents();
    auto* form = qobject_cast<PasswordForm*>(frame().recordPane()->form(FormPass));
    QVERIFY(form);
    // The form keeps the password hidden, so the copied text cannot come from a shown field.
    QVERIFY(!form->isPasswordShown());

    QTest::keyClick(&tree(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(clipboardText(), copied);
    QVERIFY(clipboardMarkedSecret());
    // Ten seconds is the period a fresh settings store gives, as clearedWhenTheTimeIsUp also finds
    // on the timer.
    QCOMPARE(statusMessage(), QStringLiteral("Copied; the clipboard clears in 10 seconds"));
    QVERIFY(!form->isPasswordShown());
    // Copying is not an edit: the document stays unchanged, no box appears and the password stays
    // hidden.
    QVERIFY(!model().isModified());
    QVERIFY(m_messages->shown().isEmpty());
}

void TestCopyCommands::ctrlCInATextFieldCopiesTheSelection()
{
    fillDocument();
    selectInTree("Mail", "Bank");
    auto* userName = frame().recordPane()->findChild<QLineEdit*>(QStringLiteral("userName"));
    QVERIFY(userName && userName->isVisible());
    QTest::mouseClick(userName, Qt::LeftButton);
    QVERIFY(userName->hasFocus());
    // The selection starts at index 1 and is 3 characters long. From the five-letter user name it
    // takes characters 1 to 3, giving "lic". A plain field copy leaves the clipboard unmarked and
    // the secret clipboard empty-handed.
    userName->setSelection(1, 3);
    QTest::keyClick(userName, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardText(), QStringLiteral("lic"));
    QVERIFY(!clipboardMarkedSecret());
    QVERIFY(!frame().clipboard().holdsSecret());
}

void TestCopyCommands::menusCopyEachText_data()
{
    // Ten rows: each of the five copy commands, once from the Edit menu and once from the record's
    // pop-up menu.
    QTest::addColumn<bool>("editMenu");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("copied");
    for (const bool editMenu : {true, false}) {
        const char* where = editMenu ? "Edit menu" : "record menu";
        QTest::addRow("%s: Copy User Name", where) << editMenu << QByteArray("Mail") << QByteArray("Bank")
                                                   << int(CommandId::CopyUserName) << "alice";
        QTest::addRow("%s: Copy Password", where) << editMenu << QByteArray("Mail") << QByteArray("Bank")
                                                  << int(CommandId::CopyPassword) << "s3cr\u00e9t";
        QTest::addRow("%s: Copy Notes", where) << editMenu << QByteArray("Mail") << QByteArray("Bank")
                                               << int(CommandId::CopyNotes) << "branch\r\nnumber 4";
        QTest::addRow("%s: Copy Name", where) << editMenu << QByteArray("Serials") << QByteArray("Editor")
                                              << int(CommandId::CopyName) << "Alice Smith";
        QTest::addRow("%s: Copy Key", where) << editMenu << QByteArray("Serials") << QByteArray("Editor")
                                             << int(CommandId::CopyKey) << "AB-12-CD";
    }
}

void TestCopyCommands::menusCopyEachText()
{
    QFETCH(bool, editMenu);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, record);
    QFETCH(int, command);
    QFETCH(QString, copied);
    fillDocument();
    selectInTree(folder, record);
    QAction* action = nullptr;
    // The Edit-menu route checks that the shared command action really sits in that menu. The
    // pop-up route first has the tree prepare its menu for the record, which decides which copy
    // actions are visible.
    if (editMenu) {
        action = frame().commandActions().action(CommandId(command));
        QVERIFY(frame().commandActions().menu(QStringLiteral("&Edit"))->actions().contains(action));
    } else {
        tree().contextMenuFor(item(folder, record));
        action = tree().contextMenus().action(TreeContextMenus::Level::Record, CommandId(command));
        QVERIFY(action && action->isVisible());
    }
    // The action must be enabled, so the copy is known to pass the command's own enabled rule
    // before it runs.
    QVERIFY(action && action->isEnabled());
    action->trigger();
    QCOMPARE(clipboardText(), copied);
    QVERIFY(clipboardMarkedSecret());
}

// Each record's menu shows the copy commands of its kind; the Edit menu greys the others.
void TestCopyCommands::recordMenuOffersItsKindOnly()
{
    // For each record, all five copy actions are checked. Each must be visible in the pop-up and
    // enabled in the Edit menu exactly when it belongs to the record's kind.
    fillDocument();
    const QList<CommandId> passwordCopies{CommandId::CopyUserName, CommandId::CopyPassword,
                                          CommandId::CopyNotes};
    const QList<CommandId> registrationCopies{CommandId::CopyName, CommandId::CopyKey};
    const auto check = [&](const QByteArray& folder, const QByteArray& record,
                           const QList<CommandId>& offered) {
        selectInTree(folder, record);
        tree().contextMenuFor(item(folder, record));
        for (const CommandId id : passwordCopies + registrationCopies) {
            const QAction* inMenu = tree().contextMenus().action(TreeContextMenus::Level::Record, id);
            QVERIFY(inMenu);
            QCOMPARE(inMenu->isVisible(), offered.contains(id));
            QCOMPARE(frame().commandActions().action(id)->isEnabled(), offered.contains(id));
        }
    };
    check("Mail", "Bank", passwordCopies);
    check("Serials", "Editor", registrationCopies);
    // The miscellaneous record has text in slot 3, yet it offers no copy command at all.
    check("Things", "Door", {});
    // A folder is no record: nothing to copy.
    selectInTree("Mail", {});
    for (const CommandId id : passwordCopies + registrationCopies)
        QVERIFY(!frame().commandActions().action(id)->isEnabled());

    // Nothing to copy from an empty text either.
    model().setRecordText(item("Mail", "Bank"), 3, "");
    selectInTree("Mail", "Bank");
    QVERIFY(!frame().commandActions().action(CommandId::CopyNotes)->isEnabled());
    QVERIFY(frame().commandActions().action(CommandId::CopyPassword)->isEnabled());
    // Files from earlier Quillory versions hold the prompt's word for no password at all.
    model().setRecordText(item("Mail", "Bank"), 2, "Password");
    frame().updateCommandUi();
    QVERIFY(!frame().commandActions().action(CommandId::CopyPassword)->isEnabled());
    QTest::keyClick(&tree(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardText(), QStringLiteral("before"));
}

void TestCopyCommands::refusedWhileLocked_data()
{
    QTest::addColumn<int>("how"); // 0 Ctrl+B, 1 Ctrl+C in the tree, 2 the Edit menu's Copy Key
    QTest::newRow("Ctrl+B") << 0;
    QTest::newRow("Ctrl+C") << 1;
    QTest::newRow("Edit menu") << 2;
}

void TestCopyCommands::refusedWhileLocked()
{
    QFETCH(int, how);
    fillDocument();
    selectInTree("Mail", "Bank");
    // An unlock password is set so that the Lock command succeeds.
    frame().settings().unlockPassword = "pw";
    QVERIFY(frame().executeCommand(CommandId::Lock));
    QVERIFY(tree().isLocked());
    tree().setFocus();
    frame().updateCommandUi();

    // One OK is queued, for the single refusal box the test expects.
    m_messages->answerNext(MessageAnswer::Ok);
    if (how == 2) {
        QAction* copyKey = frame().commandActions().action(CommandId::CopyKey);
        // While the tree is locked, Copy Key is enabled even on a password record. The refusal
        // comes from the lock check when the command runs, not from a greyed action.
        QVERIFY(copyKey->isEnabled());
        copyKey->trigger();
    } else {
        QTest::keyClick(&tree(), how == 0 ? Qt::Key_B : Qt::Key_C, Qt::ControlModifier);
    }
    QCOMPARE(m_messages->texts(), QStringList({LockedText}));
    // Nothing was copied: the clipboard still holds the text init left.
    QCOMPARE(clipboardText(), QStringLiteral("before"));
}

void TestCopyCommands::clearedWhenTheTimeIsUp()
{
    fillDocument();
    selectInTree("Mail", "Bank");
    QTest::keyClick(&tree(), Qt::Key_C, Qt::ControlModifier);
    QTimer* timer = clearTimer();
    QVERIFY(timer && timer->isActive());
    // The default 10-second period, in milliseconds.
    QCOMPARE(timer->interval(), 10 * 1000);
    // The real timer, brought forward rather than waited for.
    timer->start(0);
    QTRY_VERIFY(clipboardText().isEmpty());
    // Once cleared, the clipboard object no longer counts itself as holding a secret.
    QVERIFY(!frame().clipboard().holdsSecret());
}

void TestCopyCommands::optionsSetThePeriod_data()
{
    QTest::addColumn<int>("seconds"); // 0: "Clear clipboard after" unchecked
    QTest::addColumn<QString>("message");
    QTest::newRow("3 seconds") << 3 << QStringLiteral("Copied; the clipboard clears in 3 seconds");
    // For one second, the message uses the singular.
    QTest::newRow("1 second") << 1 << QStringLiteral("Copied; the clipboard clears in 1 second");
    // With the option off, the message names no period and no timer runs.
    QTest::newRow("off") << 0 << QStringLiteral("Copied");
}

// The period chosen in Options is the one the next copy uses.
void TestCopyCommands::optionsSetThePeriod()
{
    QFETCH(int, seconds);
    QFETCH(QString, message);
    fillDocument();
    // Every dialog other than the options sheet is rejected. On the sheet, the security page is
    // made current, the period is typed or the option switched off, and OK is clicked. The sheet's
    // own result, set by OK, is what the command receives.
    m_dialogs->drive([seconds](QDialog& dialog) {
        auto* sheet = qobject_cast<OptionsDialog*>(&dialog);
        if (!sheet)
            return int(QDialog::Rejected);
        sheet->show();
        sheet->findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentWidget(sheet->securityPage());
        if (seconds == 0) {
            // One click switches the option off, since a fresh store has it on with 10 seconds.
            sheet->findChild<QCheckBox*>(QStringLiteral("clearClipboard"))->click();
        } else {
            auto* spin = sheet->findChild<QSpinBox*>(QStringLiteral("clipboardSeconds"));
            // Selecting all first makes the typed digits replace the value rather than join it:
            // typing 3 over 10 gives 3, not 103 or 310.
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(seconds));
        }
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        return sheet->result();
    });
    QVERIFY(frame().executeCommand(CommandId::ViewOptions));
    // The setting holds 0 when the option is off.
    QCOMPARE(frame().settings().clearClipboardSeconds, seconds);

    selectInTree("Mail", "Bank");
    QTest::keyClick(&tree(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(clipboardText(), QStringLiteral("alice"));
    QCOMPARE(statusMessage(), message);
    // The timer runs only when there is a period, and its interval is that period in milliseconds:
    // 3000 for the 3-second row.
    QCOMPARE(clearTimer()->isActive(), seconds > 0);
    if (seconds > 0)
        QCOMPARE(clearTimer()->interval(), seconds * 1000);
}

void TestCopyCommands::clearedOnLock_data()
{
    // Whether the user put text of their own on the clipboard between the program's copy and the
    // lock.
    QTest::addColumn<bool>("userCopiedSince");
    QTest::newRow("ours") << false;
    QTest::newRow("the user's own since") << true;
}

void TestCopyCommands::clearedOnLock()
{
    QFETCH(bool, userCopiedSince);
    fillDocument();
    frame().settings().unlockPassword = "pw";
    selectInTree("Serials", "Editor");
    frame().commandActions().action(CommandId::CopyKey)->trigger();
    QCOMPARE(clipboardText(), QStringLiteral("AB-12-CD"));
    if (userCopiedSince)
        board().setText(QStringLiteral("mine"), QClipboard::Clipboard);

    QVERIFY(frame().executeCommand(CommandId::Lock));
    QVERIFY(tree().isLocked());
    // Locking empties the clipboard only while it still holds what the program copied.
    QCOMPARE(clipboardText(), userCopiedSince ? QStringLiteral("mine") : QString());
}

void TestCopyCommands::clearedOnExit()
{
    fillDocument();
    selectInTree("Mail", "Bank");
    QTest::keyClick(&tree(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(frame().clipboard().holdsSecret());
    // Close goes through, since copying left the document unchanged, and it empties the clipboard
    // of the secret copied above.
    QVERIFY(frame().close());
    QVERIFY(clipboardText().isEmpty());
}

QTEST_MAIN(TestCopyCommands)
#include "tst_copycommands.moc"
