// The open document and its file while other programs change the file: changes read again
// quietly, the question when there are unsaved changes, the check before a save, the lock a
// second instance finds, and two windows editing one file. The files are written and replaced for
// real; the watcher's settle delay is set to nothing and the tests wait only on conditions.
#include "document/documentlock.h"
#include "forms/passwordform.h"
#include "forms/promptedit.h"
#include "forms/recordpane.h"
#include "mainwindow/document.h"
#include "mainwindow/documentsync.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statusbar.h"
#include "services/settings.h"
#include "tree/foldertree.h"
#include "tree/recordlock.h"

#include "recordfiles.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace RecordFiles;

namespace {

const QByteArray Password = "pw";
constexpr int Patience = 10'000; // milliseconds; only ever reached when the test fails
// Each window gets this fixed clock as its merge clock in newWindow, so a conflict copy made by a
// merge always has the name that conflict() builds.
const QDateTime MergeTime(QDate(2026, 12, 13), QTime(6, 30));

// Each entry maps a folder/record path to three field values. The tests treat field 0 as the user
// name, because typeUserName changes that one.
Records startingRecords()
{
    return {
        {"Mail/Bank", {"", "", ""}},
        {"Mail/Work", {"alice", "s3cret", "notes"}},
        {"Serials/Editor", {"Alice Smith", "AB-12-CD", ""}},
    };
}

// What another program makes of the file: Bank changed, Club added.
Records theirRecords()
{
    // Built from the starting records, so the file differs from the document in exactly two
    // places: Bank's first field changes and Club is added. The merge row in unsavedChangesAsk
    // counts on this: one record added and two conflicts.
    Records records = startingRecords();
    records["Mail/Bank"] = {"bob", "", ""};
    records.insert("Mail/Club", {"carol", "", ""});
    return records;
}

// When a merge finds a record that differs between the document and the file, the file's version
// is kept under this name. The expected Records in the merge tests insert these keys.
QString conflict(const QString& path)
{
    return path + QStringLiteral(" (conflict 2026-12-13 06:30)");
}

} // namespace

// Every test row starts with the starting file written and already open in m_frame. init and
// cleanup run around each row.
class TestDocumentSync : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void outsideChangeReadQuietly_data();
    void outsideChangeReadQuietly();
    void changeWaitsForLabelEdit();
    void unsavedChangesAsk_data();
    void unsavedChangesAsk();
    void secondInstanceIsTold_data();
    void secondInstanceIsTold();
    void twoWindowsKeepBothEdits();
    void toolWritingOpenFile();

private:
    std::unique_ptr<MainWindow> newWindow();
    bool openIn(MainWindow& window);
    static QModelIndex item(MainWindow& window, const QString& path);
    // Types into the user name of a Password record, as the user would.
    void typeUserName(MainWindow& window, const QString& record, const QString& text);

    MainWindow& frame() { return *m_frame; }

    // These are created first in init and released last in cleanup, so no window outlives the
    // services or the folder it uses.
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<MainWindow> m_frame;
    QString m_path;
};

// The file must exist before openIn can open it. A failed QVERIFY here fails the row before the
// test body runs.
void TestDocumentSync::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_folder = std::make_unique<QTemporaryDir>();
    m_path = m_folder->filePath(QStringLiteral("records.qly"));
    QVERIFY(writeRecords(m_path, startingRecords(), Password));
    m_frame = newWindow();
    QVERIFY(openIn(frame()));
}

void TestDocumentSync::cleanup()
{
    // The modified flag is cleared first, so destroying the window finds no unsaved changes to ask
    // about.
    if (m_frame)
        m_frame->document().setModified(false);
    m_frame.reset();
    m_dialogs.reset();
    // These checks run after the window is gone. Every answer a test queued must have been used; a
    // leftover answer means a question the test expected never came.
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    QCOMPARE(m_messages->pendingAnswers(), 0);
    m_prompts.reset();
    m_messages.reset();
    m_folder.reset();
    m_settings.reset();
}

// A settle delay of zero means a change is reported at once, and the tests wait only with QTRY on
// the result. Callers check the result, because nullptr comes back if the window is never exposed.
std::unique_ptr<MainWindow> TestDocumentSync::newWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->documentSync().watcher().setSettleDelay(0);
    window->documentSync().setMergeClock([] { return MergeTime; });
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // Made active so QTest's mouse and key events reach this window.
    QApplication::setActiveWindow(window.get());
    return window;
}

// The password is queued before openFiles because the open asks for it during the call. Success
// means the path is set and the tree is not left locked.
bool TestDocumentSync::openIn(MainWindow& window)
{
    m_prompts->typePassword(Password);
    window.openFiles({m_path});
    return window.document().path() == m_path && !window.folderTree()->isLocked();
}

// The path is either "Folder" or "Folder/Record". Only the first two parts are used, and the
// record is searched for inside the folder found first.
QModelIndex TestDocumentSync::item(MainWindow& window, const QString& path)
{
    const HierarchyModel& model = window.document().model();
    const QStringList parts = path.split(u'/');
    const QModelIndex folder = model.findFolder(parts[0].toUtf8(), true, true, 0);
    return parts.size() == 1 ? folder : model.findRecord(folder, parts[1].toUtf8(), true, true, 0);
}

// Clicking the record makes the record pane show its password form. Ctrl+A then selects the old
// user name, so the typed text replaces it instead of being added to it, and the document becomes
// modified.
void TestDocumentSync::typeUserName(MainWindow& window, const QString& record, const QString& text)
{
    QApplication::setActiveWindow(&window);
    FolderTree& tree = *window.folderTree();
    const QModelIndex target = item(window, record);
    // The parent is expanded and the item scrolled into view so that visualRect gives a point on
    // the item. For a collapsed or hidden item the click would miss.
    tree.expand(target.parent());
    tree.scrollTo(target);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(target).center());
    QCOMPARE(tree.currentIndex(), target);
    QWidget* userName = window.recordPane()->passwordForm()->field(PasswordForm::UserName)->control();
    QTest::mouseClick(userName, Qt::LeftButton);
    QTest::keyClick(userName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(userName, text);
}

// ---- read again without asking ------------------------------------------------------------------

void TestDocumentSync::outsideChangeReadQuietly_data()
{
    // replace picks between renaming a new file over the old one and writing the same file in
    // place.
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("locked");
    QTest::newRow("replaced by a rename") << true << false;
    QTest::newRow("written in place") << false << false;
    QTest::newRow("replaced while locked") << true << true;
}

void TestDocumentSync::outsideChangeReadQuietly()
{
    QFETCH(bool, replace);
    QFETCH(bool, locked);
    FolderTree& tree = *frame().folderTree();
    tree.expand(item(frame(), "Mail"));
    tree.selectItem(item(frame(), "Mail/Work"));
    if (locked) {
        tree.setLockState(true);
        QVERIFY(tree.isLocked());
    }
    // Quietly: not even the lock sound.
    int sounds = 0;
    // Sound effects are turned on and the lock sound is pointed at a counter, so any lock or
    // unlock during the re-read would be counted.
    frame().settings().useSoundEffects = true;
    tree.recordLock().setLockSound([&sounds] { ++sounds; });
    const int passwordsAsked = int(m_prompts->asked().size());

    // Twice: the watch must follow the file that replaced the one it was set on.
    Records theirs = theirRecords();
    for (int round = 0; round < 2; ++round) {
        // Club's third field changes each round, so the second write differs from both the first
        // write and the model. Without this, the second round's compare would pass even if nothing
        // were read again.
        theirs["Mail/Club"][2] = QByteArray::number(round);
        QVERIFY(writeRecords(m_path, theirs, Password, replace));
        // QTRY polls until the model holds the file's records, or fails after Patience.
        QTRY_COMPARE_WITH_TIMEOUT(recordsOf(frame().document().model()), theirs, Patience);
        QVERIFY(!frame().document().isModified());
        QVERIFY(frame().documentSync().watcher().isWatchingFile());
        QCOMPARE(tree.isLocked(), locked);
        // Only while unlocked, the re-read must keep Mail/Work current, keep Mail expanded and
        // leave Serials collapsed.
        if (!locked) {
            QCOMPARE(tree.currentIndex(), item(frame(), "Mail/Work"));
            QVERIFY(tree.isExpanded(item(frame(), "Mail")));
            QVERIFY(!tree.isExpanded(item(frame(), "Serials")));
        }
    }
    // The password typed at the open was used again, and nothing was asked.
    QCOMPARE(m_prompts->asked().size(), passwordsAsked);
    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(sounds, 0);
}

void TestDocumentSync::changeWaitsForLabelEdit()
{
    FolderTree& tree = *frame().folderTree();
    QApplication::setActiveWindow(&frame());
    tree.setFocus();
    tree.selectItem(item(frame(), "Mail"));
    // This opens the label editor on the Mail folder, which holds back the re-read.
    tree.edit(item(frame(), "Mail"));
    QVERIFY(tree.isEditingLabel());
    QSignalSpy seen(&frame().documentSync().watcher(), &DocumentWatcher::changed);

    QVERIFY(writeRecords(m_path, theirRecords(), Password, true));
    // Seen, and put off again while the label is being edited.
    QTRY_VERIFY_WITH_TIMEOUT(seen.count() >= 3, Patience);
    QCOMPARE(recordsOf(frame().document().model()), startingRecords());

    // Even a cancelled edit counts as a change: the question comes once the edit has ended.
    QVERIFY(m_messages->shown().isEmpty());
    // Reload is queued before Escape, because the question comes as soon as the edit ends.
    m_messages->chooseNext(DocumentSync::Reload);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!tree.isEditingLabel());
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), 1, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(recordsOf(frame().document().model()), theirRecords(), Patience);
    // After the reload, the current item is still the folder whose label was being edited.
    QCOMPARE(tree.currentIndex(), item(frame(), "Mail"));
}

// ---- unsaved changes ----------------------------------------------------------------------------

void TestDocumentSync::unsavedChangesAsk_data()
{
    // saved tells whether the file ends up holding inDocument. Otherwise it still holds
    // theirRecords.
    QTest::addColumn<bool>("onSave"); // the change is found by the save, not by the watcher
    QTest::addColumn<int>("choice");
    QTest::addColumn<Records>("inDocument"); // after the answer
    QTest::addColumn<bool>("saved");

    // ours is the local edit alone. For merged, each record that differs keeps the document's
    // version at its path and the file's version under the conflict name. Work keeps the local
    // edit with the file's old Work as the conflict copy. Bank keeps the document's empty fields
    // with the file's changed Bank as the conflict copy. Club comes in from the file.
    Records ours = startingRecords();
    ours["Mail/Work"][0] = "alice2";
    Records merged = theirRecords();
    merged["Mail/Work"][0] = "alice2";
    merged.insert(conflict("Mail/Work"), startingRecords()["Mail/Work"]);
    merged["Mail/Bank"] = startingRecords()["Mail/Bank"];
    merged.insert(conflict("Mail/Bank"), theirRecords()["Mail/Bank"]);

    for (const bool onSave : {false, true}) {
        const char* when = onSave ? "on save: " : "seen: ";
        QTest::addRow("%smerge", when) << onSave << int(DocumentSync::Merge) << merged << true;
        QTest::addRow("%sreload", when) << onSave << int(DocumentSync::Reload) << theirRecords() << false;
        QTest::addRow("%skeep mine", when) << onSave << int(DocumentSync::Keep) << ours << true;
        // Closing the box leaves the local edit in the document, still unsaved, and the file as
        // the other program wrote it.
        QTest::addRow("%sbox closed", when) << onSave << int(MessageService::NoChoice) << ours << false;
    }
}

void TestDocumentSync::unsavedChangesAsk()
{
    QFETCH(bool, onSave);
    QFETCH(int, choice);
    QFETCH(Records, inDocument);
    QFETCH(bool, saved);
    // Long enough never to come: the save finds the change first.
    if (onSave)
        frame().documentSync().watcher().setSettleDelay(24 * 3600 * 1000);
    typeUserName(frame(), "Mail/Work", QStringLiteral("alice2"));
    QVERIFY(frame().document().isModified());

    QVERIFY(writeRecords(m_path, theirRecords(), Password, true));
    // The answer is queued before the question can appear, by the watcher or by the save.
    m_messages->chooseNext(choice);
    if (onSave)
        QCOMPARE(frame().executeCommand(CommandId::FileSave), true);
    else
        QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), 1, Patience);
    // Exactly one question is shown, with its choices in the order Merge, Reload, Keep.
    QCOMPARE(m_messages->texts(), QStringList{QString::fromLatin1(DocumentSync::ChangedText)});
    const QStringList choices{QString::fromLatin1(DocumentSync::MergeChoice),
                              QString::fromLatin1(DocumentSync::ReloadChoice),
                              QString::fromLatin1(DocumentSync::KeepChoice)};
    QCOMPARE(m_messages->choicesShown(), QList<QStringList>{choices});
    QCOMPARE(recordsOf(frame().document().model()), inDocument);

    // On the seen rows, answering Merge or Keep writes nothing by itself. The following save
    // writes the file, and the count stays at one question.
    if (!onSave && saved) {
        // Merged or kept: the next save writes without asking again.
        QVERIFY(frame().document().isModified());
        QVERIFY(frame().executeCommand(CommandId::FileSave));
        QCOMPARE(m_messages->shown().size(), 1);
    }
    // The counts follow from merged: no folders, one record (Club), and two conflicts (Work and
    // Bank).
    if (choice == DocumentSync::Merge) {
        // One record added, two kept twice.
        const QString message = frame().statusBarPane()->paneText(StatusBar::MessagePane);
        QVERIFY2(message.startsWith(QLatin1String("Merged: 0 folder(s) and 1 record(s) added, 2 conflict")),
                 qPrintable(message));
    }
    const std::optional<Records> file = readRecords(m_path, Password);
    QVERIFY(file);
    QCOMPARE(*file, saved ? inDocument : theirRecords());
    // Only the closed box leaves the document modified. Reload replaces the edit, while Merge and
    // Keep end in a save.
    QCOMPARE(frame().document().isModified(), choice == MessageService::NoChoice);
}

// ---- a second instance --------------------------------------------------------------------------

void TestDocumentSync::secondInstanceIsTold_data()
{
    QTest::addColumn<int>("choice");
    QTest::newRow("open read-only") << int(DocumentSync::OpenReadOnly);
    QTest::newRow("open anyway") << int(DocumentSync::OpenAnyway);
    QTest::newRow("cancel") << int(DocumentSync::CancelOpen);
}

void TestDocumentSync::secondInstanceIsTold()
{
    QFETCH(int, choice);
    // The first window's open made this lock file. The lock question in the second window comes
    // from it.
    const QString lockFile = DocumentLock::lockFilePathFor(m_path);
    QVERIFY(QFileInfo::exists(lockFile));
    QVERIFY(frame().documentSync().lock());

    const std::unique_ptr<MainWindow> second = newWindow();
    QVERIFY(second);
    m_messages->chooseNext(choice);
    // A password is queued only when the open goes ahead. After Cancel it would stay pending and
    // fail cleanup.
    if (choice != DocumentSync::CancelOpen)
        m_prompts->typePassword(Password);
    second->openFiles({m_path});
    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY2(
        m_messages->texts().constFirst().startsWith(QStringLiteral("\"%1\" is already open").arg(m_path)),
        qPrintable(m_messages->texts().constFirst()));
    QCOMPARE(m_messages->choicesShown().constFirst(),
             (QStringList{"Open read-only", "Open anyway", "Cancel"}));
    Document& document = second->document();
    if (choice == DocumentSync::CancelOpen) {
        QVERIFY(document.path().isEmpty());
    } else {
        QCOMPARE(document.path(), m_path);
        QCOMPARE(recordsOf(document.model()), startingRecords());
        QCOMPARE(document.isReadOnly(), choice == DocumentSync::OpenReadOnly);
        // The first instance is still running: its lock stays its own.
        QVERIFY(!second->documentSync().lock());
    }
    // In the read-only row, the first save chooses the open file and is refused with a box
    // answered Ok. The second save chooses copy.qly, after which the document lives there and can
    // be written. The original file keeps the starting records.
    if (choice == DocumentSync::OpenReadOnly) {
        // Save goes through Save As, and never over the file.
        typeUserName(*second, "Mail/Work", QStringLiteral("alice2"));
        m_prompts->chooseFile(m_path);
        m_messages->answerNext(MessageAnswer::Ok); // the box that says why
        second->executeCommand(CommandId::FileSave);
        QCOMPARE(m_messages->texts().constLast(), QString::fromLatin1(Document::ReadOnlyText));
        const QString copy = m_folder->filePath(QStringLiteral("copy.qly"));
        m_prompts->chooseFile(copy);
        second->executeCommand(CommandId::FileSave);
        QCOMPARE(document.path(), copy);
        QVERIFY(!document.isReadOnly());
        QCOMPARE(readRecords(m_path, Password), startingRecords());
        QCOMPARE(readRecords(copy, Password), recordsOf(document.model()));
    }

    // Closed here, the file is free again: the next instance is not told.
    QVERIFY(frame().document().fileNew());
    QVERIFY(!QFileInfo::exists(lockFile));
    // After Cancel, the second window can now open the file without being asked, takes the lock,
    // and the count stays at the one earlier question.
    if (choice == DocumentSync::CancelOpen) {
        m_prompts->typePassword(Password);
        second->openFiles({m_path});
        QCOMPARE(document.path(), m_path);
        QVERIFY(second->documentSync().lock());
        QCOMPARE(m_messages->shown().size(), 1);
    }
    // Clears any edit made in the second window, so destroying it at the end of scope finds
    // nothing unsaved.
    document.setModified(false);
}

// ---- two windows on one file ---------------------------------------------------------------------

void TestDocumentSync::twoWindowsKeepBothEdits()
{
    const std::unique_ptr<MainWindow> second = newWindow();
    QVERIFY(second);
    // This answers the lock question that the second window's open raises, since the first window
    // still holds the file.
    m_messages->chooseNext(DocumentSync::OpenAnyway);
    QVERIFY(openIn(*second));

    typeUserName(frame(), "Mail/Work", QStringLiteral("alice2"));
    typeUserName(*second, "Mail/Bank", QStringLiteral("bob2"));
    QVERIFY(frame().document().isModified());
    QVERIFY(second->document().isModified());

    // The first saves; the second, with changes of its own, is asked and merges.
    m_messages->chooseNext(DocumentSync::Merge);
    QVERIFY(frame().executeCommand(CommandId::FileSave));
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), 2, Patience);
    QVERIFY(second->document().isModified());
    QVERIFY(second->executeCommand(CommandId::FileSave));

    // This traces the merge in the second window. Its Bank edit stays and the file's Bank becomes
    // a conflict copy. Its unchanged Work stays, and the first window's edited Work becomes a
    // conflict copy.
    Records both = startingRecords();
    both["Mail/Bank"][0] = "bob2";
    both.insert(conflict("Mail/Bank"), startingRecords()["Mail/Bank"]);
    both.insert(conflict("Mail/Work"), startingRecords()["Mail/Work"]);
    both[conflict("Mail/Work")][0] = "alice2";
    const std::optional<Records> file = readRecords(m_path, Password);
    QVERIFY(file);
    QCOMPARE(*file, both);
    // The first had nothing unsaved: it reads the merged file without asking.
    QTRY_COMPARE_WITH_TIMEOUT(recordsOf(frame().document().model()), both, Patience);
    QCOMPARE(m_messages->shown().size(), 2);
    second->document().setModified(false);
}

// ---- the program and quillory-cli on one file ----------------------------------------------------

void TestDocumentSync::toolWritingOpenFile()
{
    typeUserName(frame(), "Mail/Work", QStringLiteral("alice2"));
    const QString otherPath = m_folder->filePath(QStringLiteral("other.qly"));
    const Records other{{"Things/Door", {"", "", "1234"}}};
    QVERIFY(writeRecords(otherPath, other, Password));

    // The tool merges another copy into the open file; the program, with unsaved changes, asks.
    m_messages->chooseNext(DocumentSync::Merge);
    QProcess tool;
    // The tool merges other.qly into the open file, which changes the file under the window.
    tool.start(QStringLiteral(QUILLORY_CLI_PATH), {QStringLiteral("merge"), m_path, otherPath});
    QVERIFY(tool.waitForStarted());
    // The password is written twice on standard input, each followed by a newline, and the channel
    // is then closed so the tool reads no more.
    tool.write(Password + '\n' + Password + '\n');
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(60'000));
    // If the tool fails, its error output becomes the failure message.
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
             tool.readAllStandardError().constData());
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), 1, Patience);
    QVERIFY(frame().executeCommand(CommandId::FileSave));

    // After the tool, the file holds the starting records plus Things/Door. The window's merge
    // keeps its Work edit, turns the file's Work into a conflict copy, and adds Door.
    Records both = startingRecords();
    both["Mail/Work"][0] = "alice2";
    both.insert(conflict("Mail/Work"), startingRecords()["Mail/Work"]);
    both.insert("Things/Door", other["Things/Door"]);
    const std::optional<Records> file = readRecords(m_path, Password);
    QVERIFY(file);
    QCOMPARE(*file, both);
    QCOMPARE(m_messages->shown().size(), 1);
}

// QTEST_MAIN creates the QApplication and runs each slot, with init and cleanup around every data
// row.
QTEST_MAIN(TestDocumentSync)
#include "tst_documentsync.moc"
