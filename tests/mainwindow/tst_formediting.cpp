// The record forms in the real main window, as a user moves: a field in focus, then the selection
// moves by whatever way there is. The forms write only what the user typed, only into the record
// they were loaded from, and keep none of a record's texts once out of sight, locked or emptied.
// Each flow ends with the file saved and read back.
#include "bars/flattoolbar.h"
#include "bars/mainbars.h"
#include "document/documentfile.h"
#include "document/documentsession.h"
#include "find/finddialog.h"
#include "forms/miscellaneousform.h"
#include "forms/passwordform.h"
#include "forms/promptedit.h"
#include "forms/recordpane.h"
#include "forms/registrationform.h"
#include "mainwindow/commandactions.h"
#include "mainwindow/document.h"
#include "mainwindow/idlelocktimer.h"
#include "mainwindow/mainwindow.h"
#include "passworddialogs/strengthline.h"
#include "services/settings.h"
#include "tree/addrecorddialog.h"
#include "tree/foldertree.h"
#include "tree/recordlock.h"

#include "mainwindowfixture.h"
#include "recordfiles.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace RecordFiles;

namespace {

// This password keys every file written and read here, and it is typed at each scripted password
// prompt when a file is opened or unlocked.
const QByteArray UnlockPassword = "pw";

// Mail (Password): Bank with no texts at all, Shop with the prompts' own words as a file from an
// earlier Quillory version may hold them, Work with real ones. Serials (Registration): Editor.
// Things (Miscellaneous): Door.
Records startingRecords()
{
    // Shop holds real texts that equal the prompt words. The browsing test expects these to be
    // shown as entries and not as prompts.
    return {
        {"Mail/Bank", {"", "", ""}},
        {"Mail/Shop", {"Username", "Password", "Notes"}},
        {"Mail/Work", {"alice", "s3cret", "line one\r\nline two"}},
        {"Serials/Editor", {"Alice Smith", "AB-12-CD", "bought 2004"}},
        {"Things/Door", {"", "", "1234"}},
    };
}

// A file keyed by the unlock password, as the program saves one.
bool writeDocument(const QString& path, const Records& records)
{
    return writeRecords(path, records, UnlockPassword);
}

std::optional<Records> readDocument(const QString& path)
{
    // A std::optional with no value compares unequal to any Records, so a file that cannot be read
    // fails every comparison made with this.
    return readRecords(path, UnlockPassword);
}

// How the selection moves away from the record whose field has the focus.
enum class Move {
    FindNextKey,
    FindNextToolbar,
    FindNextMenu,
    TreeClick,
    AltDel,
    LockButton,
    IdleLock,
    OpenOther,
    FileNew
};

} // namespace

// Required so that QTest::addColumn<Move> and QFETCH can hold the enum.
Q_DECLARE_METATYPE(Move)

class TestFormEditing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void browsingChangesNothing();
    void selectionMovesUnderFocusedField_data();
    void selectionMovesUnderFocusedField();
    void hiddenFormsKeepNoTexts_data();
    void hiddenFormsKeepNoTexts();
    void commandsRecheckAfterIdleLock_data();
    void commandsRecheckAfterIdleLock();
    void generatedPasswordGoesToItsRecord_data();
    void generatedPasswordGoesToItsRecord();
    void strengthLineRatesTheEntry();

private:
    MainWindow& frame() { return *m_frame; }
    FolderTree& tree() { return *m_frame->folderTree(); }
    HierarchyModel& model() { return m_frame->document().model(); }
    PasswordForm& passwordForm() { return *m_frame->recordPane()->passwordForm(); }
    QModelIndex item(const QString& path);
    // Opens the file written from the records, with its password; false when it did not open.
    bool openDocument(const QString& path, const Records& records);
    void clickInTree(const QModelIndex& item);
    void clickToolbar(CommandId id);
    // Finds the records whose names hold "or" (Work, then Editor, then Door): Work is selected.
    void findWork();
    void idleLock();

    std::unique_ptr<MainWindowFixture> m_window;
    // The window's pieces as the tests reach them; none between tests.
    MainWindow* m_frame = nullptr;
    ScriptedMessages* m_messages = nullptr;
    ScriptedPrompts* m_prompts = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

// Unlike the exchange tests, each test gets its own temporary folder. Each test starts with
// records.qly open with its password, unlocked and unmodified.
void TestFormEditing::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<MainWindowFixture>();
    m_frame = &m_window->frame();
    m_messages = &m_window->messages();
    m_prompts = &m_window->prompts();
    m_dialogs = &m_window->dialogs();
    QVERIFY(m_window->show());
    m_path = m_folder->filePath(QStringLiteral("records.qly"));
    QVERIFY(openDocument(m_path, startingRecords()));
}

// The temporary folder is removed last, after the window that had a file open in it has closed.
void TestFormEditing::cleanup()
{
    if (m_window)
        m_window->close();
    m_window.reset();
    m_frame = nullptr;
    m_messages = nullptr;
    m_prompts = nullptr;
    m_dialogs = nullptr;
    m_folder.reset();
}

// Writes the file, queues the password for the open prompt, and opens the file through the window.
// It succeeds only when the model holds exactly the records, the tree is unlocked, and nothing is
// modified.
bool TestFormEditing::openDocument(const QString& path, const Records& records)
{
    if (!writeDocument(path, records))
        return false;
    m_prompts->typePassword(UnlockPassword);
    frame().openFiles({path});
    frame().updateCommandUi();
    return recordsOf(model()) == records && !tree().isLocked() && !model().isModified();
}

// "Folder" returns the folder itself; "Folder/Record" looks for the record only inside that
// folder.
QModelIndex TestFormEditing::item(const QString& path)
{
    const QStringList parts = path.split(u'/');
    const QModelIndex folder = model().findFolder(parts[0].toUtf8(), true, true, 0);
    return parts.size() == 1 ? folder : model().findRecord(folder, parts[1].toUtf8(), true, true, 0);
}

// scrollTo runs first so that the row has a valid on-screen rectangle to click.
void TestFormEditing::clickInTree(const QModelIndex& target)
{
    tree().scrollTo(target);
    const QRect rect = tree().visualRect(target);
    QVERIFY(rect.isValid());
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, rect.center());
}

// Refreshes the command states first, so the toolbar reflects the current selection. It then
// clicks the button widget rather than triggering the action, so the click goes through the
// toolbar.
void TestFormEditing::clickToolbar(CommandId id)
{
    frame().updateCommandUi();
    QAction* action = frame().commandActions().toolbarAction(id);
    QVERIFY(action && action->isEnabled());
    QWidget* button = frame().mainBars()->toolBar()->widgetForAction(action);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The driver leaves the dialog alone when initDialog fails. Otherwise it searches for "or"; in
// tree order Work comes first, and later Find Next calls move on to Editor.
void TestFormEditing::findWork()
{
    m_dialogs->drive([](QDialog& dialog) {
        auto& find = static_cast<FindDialog&>(dialog);
        if (!find.initDialog())
            return find.result();
        find.findChild<QComboBox*>(QStringLiteral("searchBox"))->setEditText(QStringLiteral("or"));
        QTest::mouseClick(find.findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
        return find.result();
    });
    frame().executeCommand(CommandId::EditFind);
    QCOMPARE(tree().currentIndex(), item("Mail/Work"));
    frame().updateCommandUi();
}

// Turns on locking after idle time, then runs one timer tick. The callers that need the lock check
// isLocked afterwards.
void TestFormEditing::idleLock()
{
    frame().settings().lockAfter = true;
    frame().idleLockTimer().tick();
}

// ---- browsing -----------------------------------------------------------------------------------

void TestFormEditing::browsingChangesNothing()
{
    // Down through every row with the keyboard, each folder opened on the way.
    tree().setFocus();
    // Starting at the root, the loop opens each folder with Right and moves with Down. It stops
    // when Down no longer moves the current row, or after 20 steps, and it must end on
    // Things/Door, the last row.
    tree().selectItem(model().root());
    QModelIndex previous;
    for (int step = 0; step < 20 && tree().currentIndex() != previous; ++step) {
        previous = tree().currentIndex();
        if (model().isFolder(previous))
            QTest::keyClick(&tree(), Qt::Key_Right);
        QTest::keyClick(&tree(), Qt::Key_Down);
    }
    QCOMPARE(tree().currentIndex(), item("Things/Door"));

    // Clicks on each Password record, with the keyboard passing through its fields.
    for (const char* path : {"Mail/Bank", "Mail/Shop", "Mail/Work"}) {
        // On each Password record, two Tabs from the user name field must reach the notes.
        clickInTree(item(path));
        QCOMPARE(frame().recordPane()->formNumber(), int(FormPass));
        QWidget* userName = passwordForm().field(PasswordForm::UserName)->control();
        QTest::mouseClick(userName, Qt::LeftButton);
        QVERIFY(userName->hasFocus());
        QTest::keyClick(userName, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), passwordForm().field(PasswordForm::Notes)->control());
        // Back to the tree on the folder: a click on the selected record would rename it.
        clickInTree(item("Mail"));
    }

    // A record holding the prompts' words shows them as its entries.
    clickInTree(item("Mail/Shop"));
    // Shop's user name equals the prompt word but is a real entry, so it is shown as text and not
    // in the prompt's italic.
    PromptEdit* shopName = passwordForm().field(PasswordForm::UserName);
    QCOMPARE(shopName->text(), QStringLiteral("Username"));
    QVERIFY(!shopName->control()->font().italic());
    QVERIFY(passwordForm().isPasswordShown());
    QCOMPARE(passwordForm().field(PasswordForm::Password)->text(), QStringLiteral("Password"));
    // An empty one shows them as prompts only.
    clickInTree(item("Mail/Bank"));
    QVERIFY(passwordForm().field(PasswordForm::UserName)->isShowingPrompt());
    QVERIFY(passwordForm().field(PasswordForm::Password)->isShowingPrompt());

    // Browsing alone leaves the document unmodified, and saving writes back exactly the starting
    // records.
    QVERIFY(!model().isModified());
    QVERIFY(frame().executeCommand(CommandId::FileSave));
    QCOMPARE(readDocument(m_path), startingRecords());
}

// ---- the selection moving under a field ---------------------------------------------------------

void TestFormEditing::selectionMovesUnderFocusedField_data()
{
    QTest::addColumn<Move>("move");
    QTest::newRow("Find Next by F3") << Move::FindNextKey;
    QTest::newRow("Find Next on the toolbar") << Move::FindNextToolbar;
    QTest::newRow("Find Next in the Edit menu") << Move::FindNextMenu;
    QTest::newRow("a click in the tree") << Move::TreeClick;
    QTest::newRow("Alt+Del") << Move::AltDel;
    QTest::newRow("Lock on the toolbar") << Move::LockButton;
    QTest::newRow("idle lock") << Move::IdleLock;
    QTest::newRow("another document opened") << Move::OpenOther;
    QTest::newRow("New") << Move::FileNew;
}

// The user empties Work's user name, which is written into the model at once, and then the
// selection moves while that field still has focus. The field must lose focus, and the saved file
// must hold the edit and nothing else.
void TestFormEditing::selectionMovesUnderFocusedField()
{
    QFETCH(Move, move);
    const bool finding =
        move == Move::FindNextKey || move == Move::FindNextToolbar || move == Move::FindNextMenu;
    if (finding)
        findWork();
    else
        clickInTree(item("Mail/Work"));
    QCOMPARE(frame().recordPane()->formNumber(), int(FormPass));

    // The user empties the user name: that much is theirs, and goes into Work at once.
    QWidget* userName = passwordForm().field(PasswordForm::UserName)->control();
    QTest::mouseClick(userName, Qt::LeftButton);
    QVERIFY(userName->hasFocus());
    // Ctrl+A followed by Delete empties the field.
    QTest::keyClick(userName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(userName, Qt::Key_Delete);
    Records expected = startingRecords();
    expected["Mail/Work"][0] = "";
    QCOMPARE(recordsOf(model()), expected);
    QVERIFY(model().isModified());

    const QString otherPath = m_folder->filePath(QStringLiteral("other.qly"));
    const Records other{{"Serials/Compiler", {"Bob", "XY-34", ""}}, {"Mail/Club", {"", "", ""}}};
    // Each case moves the selection or empties the view, and adjusts `expected` when the move
    // itself changes the records.
    switch (move) {
    case Move::FindNextKey:
        // F3 goes to the focused field itself, not to the tree.
        QTest::keyClick(userName, Qt::Key_F3);
        break;
    case Move::FindNextToolbar:
        clickToolbar(CommandId::EditFindNext);
        break;
    case Move::FindNextMenu:
        frame().commandActions().action(CommandId::EditFindNext)->trigger();
        break;
    case Move::TreeClick:
        tree().expand(item("Serials"));
        clickInTree(item("Serials/Editor"));
        break;
    case Move::AltDel:
        // The removal is confirmed, so Work is expected to be gone.
        m_messages->answerNext(MessageAnswer::Yes);
        QTest::keyClick(userName, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(m_messages->texts(),
                 QStringList{QStringLiteral("This will remove \"Work\"\nAre you sure?")});
        expected.remove("Mail/Work");
        break;
    case Move::LockButton:
        clickToolbar(CommandId::Lock);
        QVERIFY(tree().isLocked());
        break;
    case Move::IdleLock:
        idleLock();
        QVERIFY(tree().isLocked());
        break;
    case Move::OpenOther:
        m_messages->answerNext(MessageAnswer::Yes); // save the changes first
        QVERIFY(openDocument(otherPath, other));
        break;
    case Move::FileNew:
        // Yes saves the change to records.qly before New empties the document.
        m_messages->answerNext(MessageAnswer::Yes);
        QVERIFY(frame().document().fileNew()); // the application's File New
        QCOMPARE(model().folderCount(), 0);
        break;
    }
    // Find Next continues from Work to the next record holding "or", which is Editor.
    if (finding)
        QCOMPARE(tree().currentIndex(), item("Serials/Editor"));
    QVERIFY(!userName->hasFocus());

    // For OpenOther and New, the Yes answers have already saved records.qly. For the other moves,
    // the save happens here, so in every case the first file must hold `expected`.
    if (move == Move::OpenOther) {
        QCOMPARE(recordsOf(model()), other);
        QVERIFY(!model().isModified());
    } else if (move != Move::FileNew) {
        QCOMPARE(recordsOf(model()), expected);
        QVERIFY(frame().executeCommand(CommandId::FileSave));
    }
    QCOMPARE(readDocument(m_path), expected);
}

// ---- nothing left behind ------------------------------------------------------------------------

void TestFormEditing::hiddenFormsKeepNoTexts_data()
{
    QTest::addColumn<Move>("move");
    QTest::addColumn<QString>("select"); // selected instead, when not empty
    QTest::newRow("a record of another kind selected") << Move::TreeClick << "Things/Door";
    QTest::newRow("a folder selected") << Move::TreeClick << "Mail";
    QTest::newRow("Lock on the toolbar") << Move::LockButton << "";
    QTest::newRow("idle lock") << Move::IdleLock << "";
    QTest::newRow("document emptied by New") << Move::FileNew << "";
}

// Work's password is revealed and text is typed into its notes; then the password form is hidden
// by a selection change, a lock, or New. No control in the right pane may keep any of Work's texts
// or an undo step leading back to them.
void TestFormEditing::hiddenFormsKeepNoTexts()
{
    QFETCH(Move, move);
    QFETCH(QString, select);
    clickInTree(item("Mail/Work"));
    QTest::mouseClick(passwordForm().showHideButton(), Qt::LeftButton);
    QCOMPARE(passwordForm().field(PasswordForm::Password)->text(), QStringLiteral("s3cret"));
    // Typed text lives in the notes' undo history as well.
    auto* notes = qobject_cast<QPlainTextEdit*>(passwordForm().field(PasswordForm::Notes)->control());
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    QVERIFY(notes->hasFocus());
    QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes, QStringLiteral(" typed"));
    // The typed text goes into Work's text3 at once.
    QCOMPARE(model().recordData(item("Mail/Work"))->text3, QByteArray("line one\r\nline two typed"));

    switch (move) {
    case Move::TreeClick:
        clickInTree(item(select));
        break;
    case Move::LockButton:
        clickToolbar(CommandId::Lock);
        break;
    case Move::IdleLock:
        idleLock();
        break;
    // No discards the typed change before New empties the document.
    case Move::FileNew:
        m_messages->answerNext(MessageAnswer::No);
        QVERIFY(frame().document().fileNew()); // the application's File New
        break;
    // The rows use only the four moves above.
    default:
        QFAIL("not a row");
    }
    // The password form is no longer the one shown.
    QVERIFY(frame().recordPane()->formNumber() != FormPass);

    // No control of the right pane holds Work's texts, or an undo step back to them.
    const QStringList secrets{"Work", "alice", "s3cret", "line one", "typed"};
    for (const QLineEdit* line : frame().recordPane()->findChildren<QLineEdit*>()) {
        for (const QString& secret : secrets)
            QVERIFY2(!line->text().contains(secret), qPrintable(line->objectName() + ": " + line->text()));
        QVERIFY2(!line->isUndoAvailable(), qPrintable(line->objectName()));
    }
    for (const QPlainTextEdit* text : frame().recordPane()->findChildren<QPlainTextEdit*>()) {
        for (const QString& secret : secrets)
            QVERIFY2(!text->toPlainText().contains(secret), qPrintable(text->objectName()));
        QVERIFY2(!text->document()->isUndoAvailable(), qPrintable(text->objectName()));
    }
    // The form's title and every member entry must be empty as well.
    QVERIFY(passwordForm().title().isEmpty());
    for (int i = 0; i < passwordForm().fieldCount(); ++i)
        QVERIFY(passwordForm().member(i).isEmpty());
}

// ---- commands that ask first ---------------------------------------------------------------------

void TestFormEditing::commandsRecheckAfterIdleLock_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<CommandId>("command");
    QTest::newRow("delete record") << "Mail/Work" << CommandId::DeleteItem;
    QTest::newRow("delete folder") << "Things" << CommandId::DeleteItem;
    QTest::newRow("Create Folder") << "" << CommandId::CreateFolder;
    QTest::newRow("Add Record") << "" << CommandId::AddRecord;
    QTest::newRow("Find") << "" << CommandId::EditFind;
}

// Each command is interrupted by an idle lock while it waits for the user: during the delete
// confirmation, or inside the command's dialog before OK or Find is clicked. Going ahead
// afterwards must change nothing.
void TestFormEditing::commandsRecheckAfterIdleLock()
{
    QFETCH(QString, selected);
    QFETCH(CommandId, command);
    if (!selected.isEmpty())
        clickInTree(item(selected));
    QVERIFY(!model().isModified());

    if (command == CommandId::DeleteItem) {
        // The question waits; meanwhile the idle lock closes the tree; then the user says Yes.
        m_messages->answerNext(MessageAnswer::Yes, [this] { idleLock(); });
        QTest::keyClick(&tree(), Qt::Key_Delete, Qt::AltModifier);
        // Only the confirmation is shown; no further message follows the Yes.
        QCOMPARE(m_messages->shown().size(), 1);
    } else {
        m_dialogs->drive([this, command](QDialog& dialog) {
            // When the dialog's initDialog fails, the driver returns its result without filling it
            // in or locking.
            if (auto* add = qobject_cast<AddRecordDialog*>(&dialog); add && !add->initDialog())
                return dialog.result();
            if (auto* find = qobject_cast<FindDialog*>(&dialog); find && !find->initDialog())
                return dialog.result();
            idleLock();
            if (command == CommandId::CreateFolder) {
                dialog.findChild<QLineEdit*>(QStringLiteral("folderNameEdit"))
                    ->setText(QStringLiteral("Keys"));
            } else if (command == CommandId::AddRecord) {
                dialog.findChild<QComboBox*>(QStringLiteral("folderCombo"))
                    ->setEditText(QStringLiteral("Mail"));
                dialog.findChild<QLineEdit*>(QStringLiteral("recordNameEdit"))
                    ->setText(QStringLiteral("Gate"));
            } else {
                dialog.findChild<QComboBox*>(QStringLiteral("searchBox"))
                    ->setEditText(QStringLiteral("Work"));
            }
            // The Find dialog's button is named findButton; the other dialogs use okButton.
            const char* button = command == CommandId::EditFind ? "findButton" : "okButton";
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            return dialog.result();
        });
        m_messages->answerNext(MessageAnswer::Ok);
        QVERIFY(frame().executeCommand(command));
        // The command ends with the locked message alone, after its one dialog.
        QCOMPARE(m_messages->texts(), QStringList{QString::fromLatin1(RecordLock::LockedMessage)});
        QCOMPARE(m_dialogs->shown().size(), 1);
    }

    // Nothing changed under the lock, and nothing shows.
    QVERIFY(tree().isLocked());
    // Under the lock, the current item is the root, the main form is shown, and the records are
    // exactly as they started.
    QCOMPARE(tree().currentIndex(), model().root());
    QCOMPARE(frame().recordPane()->formNumber(), int(FormMain));
    QCOMPARE(recordsOf(model()), startingRecords());
    QVERIFY(!model().isModified());
}

// ---- the password generator ---------------------------------------------------------------------

// What happens while the generator is open, before its button is clicked.
enum class WhileGenerating { Nothing, IdleLock, Cancel };

// `meanwhile` is carried as an int, because WhileGenerating has no declared metatype; the test
// casts it back.
void TestFormEditing::generatedPasswordGoesToItsRecord_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("meanwhile");
    QTest::newRow("Work, password hidden") << "Mail/Work" << int(WhileGenerating::Nothing);
    QTest::newRow("Bank, no password yet") << "Mail/Bank" << int(WhileGenerating::Nothing);
    QTest::newRow("Shop, the prompt's word") << "Mail/Shop" << int(WhileGenerating::Nothing);
    QTest::newRow("Work, cancelled") << "Mail/Work" << int(WhileGenerating::Cancel);
    QTest::newRow("Work, locked meanwhile") << "Mail/Work" << int(WhileGenerating::IdleLock);
}

// Use writes the generated password into the record the form was loaded from, as typing would,
// and into nothing else; then it is saved and read back.
void TestFormEditing::generatedPasswordGoesToItsRecord()
{
    // Every row opens the generator from a Password record and either uses the result, cancels, or
    // locks in the meantime.
    QFETCH(QString, record);
    QFETCH(int, meanwhile);
    clickInTree(item(record));
    QCOMPARE(frame().recordPane()->formNumber(), int(FormPass));
    QPushButton* generate = passwordForm().generateButton();
    QVERIFY(generate->isVisible());
    QCOMPARE(generate->text(), QStringLiteral("Generate..."));

    QString generated;
    m_dialogs->drive([&](QDialog& dialog) {
        // Any dialog other than the generator is rejected unfilled.
        if (QString::fromLatin1(dialog.metaObject()->className()) != u"PasswordGeneratorDialog")
            return int(QDialog::Rejected);
        ScriptedDialogs::showModally(dialog);
        // The generated password is read before Use or Cancel is clicked, so it is known even when
        // it is not used.
        generated = dialog.findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->text();
        if (WhileGenerating(meanwhile) == WhileGenerating::IdleLock)
            idleLock();
        const bool use = WhileGenerating(meanwhile) != WhileGenerating::Cancel;
        QTest::mouseClick(dialog.findChild<QPushButton*>(use ? QStringLiteral("useButton")
                                                             : QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        return dialog.result();
    });
    QTest::mouseClick(generate, Qt::LeftButton);
    QCOMPARE(m_dialogs->types(), QStringList({"PasswordGeneratorDialog"}));
    // Every generated password is 20 characters long.
    QCOMPARE(generated.size(), 20);

    Records expected = startingRecords();
    // Only an uninterrupted Use writes the password into the record and shows and rates it.
    // Cancelling or locking leaves the document unmodified.
    if (WhileGenerating(meanwhile) == WhileGenerating::Nothing) {
        expected[record][1] = generated.toUtf8();
        QVERIFY(passwordForm().isPasswordShown());
        QCOMPARE(passwordForm().field(PasswordForm::Password)->text(), generated);
        QVERIFY(passwordForm().strengthLine()->strength().has_value());
        QVERIFY(model().isModified());
    } else {
        QVERIFY(!model().isModified());
    }
    QCOMPARE(recordsOf(model()), expected);
    // After a lock, the document is unlocked with the queued password so that the save can go
    // ahead.
    if (WhileGenerating(meanwhile) == WhileGenerating::IdleLock) {
        QVERIFY(tree().isLocked());
        m_prompts->typePassword(UnlockPassword);
        QVERIFY(frame().executeCommand(CommandId::Unlock));
    }
    QVERIFY(frame().executeCommand(CommandId::FileSave));
    QCOMPARE(readDocument(m_path), expected);
}

// The line under the password rates the entry only: nothing for a hidden password or the prompt.
void TestFormEditing::strengthLineRatesTheEntry()
{
    // The strength line is taken before any record is selected, and the same widget serves every
    // record that follows.
    StrengthLine* line = passwordForm().strengthLine();
    clickInTree(item("Mail/Work"));
    QVERIFY(!passwordForm().isPasswordShown());
    QVERIFY(line->text().isEmpty());
    QTest::mouseClick(passwordForm().showHideButton(), Qt::LeftButton);
    QVERIFY(passwordForm().isPasswordShown());
    QCOMPARE(line->text(), StrengthLine::describe(*line->strength()));
    // Six more characters typed at the end must raise the rated entropy above this value. They are
    // also appended to Work's text2.
    const double shownBits = line->strength()->entropyBits;

    QWidget* field = passwordForm().field(PasswordForm::Password)->control();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("Zq9#vT"));
    QVERIFY(line->strength()->entropyBits > shownBits);
    QCOMPARE(model().recordData(item("Mail/Work"))->text2, QByteArray("s3cretZq9#vT"));

    // An empty record shows the prompt in the field, which is no password to rate.
    clickInTree(item("Mail/Bank"));
    QVERIFY(passwordForm().field(PasswordForm::Password)->isShowingPrompt());
    QVERIFY(line->text().isEmpty());
    // Clears the modified flag left by the typing, so the window is closed with an unmodified
    // document.
    model().setModified(false);
}

QTEST_MAIN(TestFormEditing)
#include "tst_formediting.moc"
