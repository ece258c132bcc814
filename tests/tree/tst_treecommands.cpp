// The tree's editing commands with their dialogs: Create Folder, Add Record, New Record, Rename,
// Delete, Alt+Ins and Alt+Del, every message they show and every refusal.
#include "document/hierarchymodel.h"
#include "services/activity.h"
#include "services/settings.h"
#include "tree/addrecorddialog.h"
#include "tree/newfolderdialog.h"
#include "tree/treecommands.h"
#include "widgets/autocompletecombo.h"

#include "scriptedmessages.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <functional>

namespace {

struct Message
{
    QString text;
    MessageIcon icon;
};

// A plain tree over a small document, with the commands as the left pane holds them. The dialogs
// the commands open are shown and driven by the test's script; none runs a modal loop.
struct CommandBench
{
    // Passed by reference to the commands, so a test can change confirmDeleteFolder and
    // confirmDeleteRecord on the bench after construction and the commands see the new values.
    Settings settings;
    HierarchyModel model;
    // Watches the model through every insertion and removal that a command makes, so a command
    // that breaks the model's structure fails the test even when the counts come out right.
    QAbstractItemModelTester tester{&model};
    QTreeView view;
    // Declared after the view and the settings because it binds to both; members are built in
    // declaration order, so moving this line above them would hand it unbuilt objects.
    TreeCommands commands{view, settings};
    // The lock query installed in the constructor returns this flag. Tests set it to true to make
    // the records look locked, either before a command or while a dialog or a question is open.
    bool locked = false;
    // What the user does in the dialog shown; it must end the dialog.
    std::function<void(QDialog&)> script;
    // Counts only the dialogs that get past the add-record dialog's own setup. A dialog whose
    // initDialog fails is never shown and is not counted.
    int dialogsShown = 0;
    // Set when a script returns with the dialog still visible. Tests assert it stays false, which
    // catches a script that forgot to press OK or Cancel.
    bool leftOpen = false;

    CommandBench()
    {
        const QModelIndex mail = model.addFolder("Mail", KindPassword);
        model.addRecord(mail, "Gmail");
        model.addRecord(mail, "Outlook");
        model.addFolder("Bank", KindPassword);
        const QModelIndex keys = model.addFolder("Keys", KindRegistration);
        model.addRecord(keys, "Editor");
        model.addFolder("Notes", KindMiscellaneous);
        model.addFolder("Odd", 7);
        // Clears the flag after seeding, so that isModified() afterwards reflects only what the
        // command under test did.
        model.setModified(false);
        view.setModel(&model);
        view.expand(model.root());
        // Every test starts with the root as the current item. A refused Create Folder is expected
        // to leave the root selected.
        view.setCurrentIndex(model.root());
        view.resize(240, 320);
        view.show();
        commands.setLockedQuery([this] { return locked; });
        // Replaces the modal loop. The commands get back the dialog's result exactly as they would
        // from exec(), but synchronously.
        commands.setDialogRunner([this](QDialog& dialog) { return drive(dialog); });
    }

    int drive(QDialog& dialog)
    {
        // The add-record dialog may refuse to start, for example when there are no folders. In
        // that case its result is returned at once, with nothing shown and nothing counted.
        if (auto* add = qobject_cast<AddRecordDialog*>(&dialog); add && !add->initDialog())
            return dialog.result();
        ++dialogsShown;
        dialog.show();
        if (script)
            script(dialog);
        // A dialog that is still open after the script is rejected, so the command always receives
        // a finished result instead of waiting.
        if (dialog.isVisible()) {
            leftOpen = true;
            dialog.reject();
        }
        return dialog.result();
    }

    QModelIndex folder(const char* name) const { return model.findFolder(name, true, true, 0); }
    QModelIndex record(const char* folderName, const char* name) const
    {
        return model.findRecord(folder(folderName), name, true, true, 0);
    }
    // Takes "root", "Folder" or "Folder/Record". For "Mail/Gmail" the split gives two parts, so
    // the result is record("Mail", "Gmail"); a single part returns the folder's index.
    QModelIndex item(const QString& path) const
    {
        if (path == QLatin1String("root"))
            return model.root();
        const QStringList parts = path.split(QLatin1Char('/'));
        const QModelIndex folderItem = folder(qPrintable(parts.first()));
        return parts.size() == 1 ? folderItem : record(qPrintable(parts.first()), qPrintable(parts.last()));
    }
    QStringList labels(const QModelIndex& parent) const
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(parent); ++row)
            result << model.index(row, 0, parent).data().toString();
        return result;
    }
};

// Looks up a widget by its objectName. If it is missing, the test is failed with a message naming
// the widget that was expected.
template <typename T> T* child(QDialog& dialog, const char* name)
{
    auto* found = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no %1 in the dialog").arg(QLatin1String(name))), __FILE__,
                     __LINE__);
    return found;
}

void click(QDialog& dialog, const char* button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// "Create new folder": the name typed, a type chosen, OK.
std::function<void(QDialog&)> newFolder(const QString& name,
                                        const QString& radio = QStringLiteral("passwordsRadio"))
{
    // The steps run in the user's order: type the name, pick the type, then press OK. A name that
    // the dialog refuses leaves it open for the script's caller to handle.
    return [name, radio](QDialog& dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, "folderNameEdit"), name);
        QTest::mouseClick(child<QRadioButton>(dialog, qPrintable(radio)), Qt::LeftButton);
        click(dialog, "okButton");
    };
}

// "Add new record": the folder name put in the box as it stands (no completion), the record typed, OK.
std::function<void(QDialog&)> addRecordIn(const QString& folder, const QString& record)
{
    return [folder, record](QDialog& dialog) {
        // Setting the edit text directly lets a row hand in a folder name in the wrong letter
        // case. Typed keys would be completed to the real name.
        child<AutoCompleteCombo>(dialog, "folderCombo")->setEditText(folder);
        QTest::keyClicks(child<QLineEdit>(dialog, "recordNameEdit"), record);
        click(dialog, "okButton");
    };
}

// The same text, with a Stop icon, is expected both when a command is refused up front and when OK
// is pressed after the lock has come on.
const QString LockedText = QStringLiteral("Sorry, records are locked");

} // namespace

// Each slot ending in _data fills a table, and QTest runs the slot of the same name once for each
// row.
class TestTreeCommands : public QObject
{
    Q_OBJECT

private slots:
    void createFolder_data();
    void createFolder();
    void createFolderRefusesEmptyName();
    void createFolderCancelled();
    void lockedRefusals_data();
    void lockedRefusals();
    void addRecord_data();
    void addRecord();
    void addRecordRefusesBlanks_data();
    void addRecordRefusesBlanks();
    void addRecordWithoutFolders();
    void addRecordTypedWithCompletion();
    void addRecordToFolderReadInAnotherEncoding();
    void newRecord_data();
    void newRecord();
    void newRecordNeedsFolder_data();
    void newRecordNeedsFolder();
    void insertNew_data();
    void insertNew();
    void deleteItems_data();
    void deleteItems();
    void deleteRechecksAfterQuestion_data();
    void deleteRechecksAfterQuestion();
    void dialogsRecheckLock_data();
    void dialogsRecheckLock();
    void rename_data();
    void rename();
};

void TestTreeCommands::createFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("messages");

    // Each row gives the typed name, the objectName of the radio button to click, the kind the new
    // folder must have, and the messages expected in order. A kind of 0 means no folder is
    // created.
    QTest::newRow("passwords") << "Web"
                               << "passwordsRadio" << 1 << QStringList();
    QTest::newRow("registrations") << "Licences"
                                   << "registrationsRadio" << 2 << QStringList();
    QTest::newRow("miscellaneous") << "Diary"
                                   << "miscellaneousRadio" << 3 << QStringList();
    // Three spaces are accepted as a folder name, unlike an empty box. The blank-name refusal
    // applies only to an empty box.
    QTest::newRow("blanks are a name") << "   "
                                       << "passwordsRadio" << 1 << QStringList();
    // "mail" is created beside the existing "Mail", so the duplicate check compares letter case
    // exactly.
    QTest::newRow("other letter case") << "mail"
                                       << "passwordsRadio" << 1 << QStringList();
    // A duplicate shows two messages in turn: first the reason, then the failure. Each needs its
    // own scripted answer.
    QTest::newRow("duplicate")
        << "Mail"
        << "registrationsRadio" << 0
        << QStringList{QStringLiteral("Folder \"Mail\" already exists. Please try a different name."),
                       QStringLiteral("Failed to create folder")};
}

void TestTreeCommands::createFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, radio);
    QFETCH(int, kind);
    QFETCH(QStringList, messages);

    ScriptedMessages shown;
    // Queues one OK answer per expected message, so each message in a row is answered without a
    // real click.
    shown.answerNext(MessageAnswer::Ok, int(messages.size()));
    CommandBench bench;
    const int folders = bench.model.folderCount();
    bench.script = newFolder(name, radio);
    // handleCommand reports true for a command it handles, whether or not the dialog's input was
    // accepted.
    QVERIFY(bench.commands.handleCommand(CommandId::CreateFolder));

    QCOMPARE(bench.dialogsShown, 1);
    QVERIFY(!bench.leftOpen);
    QCOMPARE(shown.texts(), messages);
    for (const MessageRequest& request : shown.shown())
        QCOMPARE(request.icon, MessageIcon::Exclamation);
    // A refused name leaves the folder count unchanged and the selection still on the root.
    if (kind == 0) {
        QCOMPARE(bench.model.folderCount(), folders);
        QCOMPARE(bench.view.currentIndex(), bench.model.root());
        return;
    }
    // The model stores labels as bytes, so the lookup uses the UTF-8 form of the typed name.
    const QModelIndex created = bench.model.findFolder(name.toUtf8(), true, true, 0);
    QVERIFY(created.isValid());
    QCOMPARE(bench.model.folderCount(), folders + 1);
    QCOMPARE(bench.model.folderKind(created), kind);
    QCOMPARE(bench.view.currentIndex(), created);
    QVERIFY(bench.model.isModified());
}

void TestTreeCommands::createFolderRefusesEmptyName()
{
    ScriptedMessages shown;
    CommandBench bench;
    // The OK answer is queued inside the script, just before the first OK. That click, with the
    // name still empty, must be refused.
    bench.script = [&shown](QDialog& dialog) {
        shown.answerNext(MessageAnswer::Ok);
        click(dialog, "okButton");
        // Refused, and still open for a name.
        QVERIFY(dialog.isVisible());
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Folder name can not be blank")});
        QCOMPARE(shown.shown().first().icon, MessageIcon::Exclamation);
        // The same dialog instance is reused after the refusal: the script types "Web" and presses
        // OK again, so only one dialog is ever shown.
        newFolder(QStringLiteral("Web"))(dialog);
    };
    bench.commands.createFolder();
    QVERIFY(!bench.leftOpen);
    QVERIFY(bench.folder("Web").isValid());
}

void TestTreeCommands::createFolderCancelled()
{
    ScriptedMessages shown;
    CommandBench bench;
    // The spy only counts requests made after this point, so seeding the bench does not affect the
    // count checked later.
    QSignalSpy stops(&Activity::instance(), &Activity::stopIdleTimerRequested);
    bench.script = [](QDialog& dialog) {
        // The dialog starts with an empty name and the first type; making it paused the idle lock.
        QVERIFY(child<QLineEdit>(dialog, "folderNameEdit")->text().isEmpty());
        QVERIFY(child<QRadioButton>(dialog, "passwordsRadio")->isChecked());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create new folder"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("brandLabel"))->text(), QStringLiteral("Quillory"));
        QTest::keyClicks(child<QLineEdit>(dialog, "folderNameEdit"), QStringLiteral("Web"));
        click(dialog, "cancelButton");
    };
    bench.commands.createFolder();
    // Opening the dialog asks exactly once for the idle timer to stop, even though the dialog is
    // then cancelled.
    QCOMPARE(stops.count(), 1);
    QVERIFY(!bench.folder("Web").isValid());
    QVERIFY(!bench.model.isModified());
    QVERIFY(shown.shown().isEmpty());
}

void TestTreeCommands::lockedRefusals_data()
{
    QTest::addColumn<CommandId>("command");
    // Alt+Ins on the root creates a folder, so it meets the same lock refusal as Create Folder.
    QTest::newRow("Create Folder") << CommandId::CreateFolder;
    QTest::newRow("Add Record") << CommandId::AddRecord;
    QTest::newRow("Alt+Ins on the root") << CommandId::InsertNew;
}

void TestTreeCommands::lockedRefusals()
{
    QFETCH(CommandId, command);

    ScriptedMessages shown;
    shown.answerNext(MessageAnswer::Ok);
    CommandBench bench;
    bench.locked = true;
    // The return value is not checked here. Only the refusal itself matters.
    bench.commands.handleCommand(command);

    QCOMPARE(shown.texts(), QStringList{LockedText});
    QCOMPARE(shown.shown().first().icon, MessageIcon::Stop);
    // The lock is checked before any dialog is built, so none is shown.
    QCOMPARE(bench.dialogsShown, 0);
    QVERIFY(!bench.model.isModified());
}

void TestTreeCommands::addRecord_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("added"); // where the record is expected, empty for nowhere
    QTest::addColumn<QStringList>("messages");

    // Each row gives the folder text, the record name, the expected "Folder/Record" path, and the
    // messages expected in order.
    QTest::newRow("into a folder") << "Mail"
                                   << "Yahoo"
                                   << "Mail/Yahoo" << QStringList();
    QTest::newRow("into an empty folder") << "Bank"
                                          << "Savings"
                                          << "Bank/Savings" << QStringList();
    // Record names only need to be unique within one folder, so "Gmail" may also exist under Keys.
    QTest::newRow("name used in another folder") << "Keys"
                                                 << "Gmail"
                                                 << "Keys/Gmail" << QStringList();
    // Because the text skips completion, "mail" does not match "Mail": the folder lookup compares
    // letter case exactly.
    QTest::newRow("folder in other letter case")
        << "mail"
        << "Yahoo"
        << "" << QStringList{QStringLiteral("Specified folder does not exist")};
    QTest::newRow("no such folder") << "Shopping"
                                    << "Yahoo"
                                    << "" << QStringList{QStringLiteral("Specified folder does not exist")};
    // A duplicate within the same folder gives the reason and then the failure, just as Create
    // Folder does.
    QTest::newRow("duplicate record")
        << "Mail"
        << "Gmail"
        << ""
        << QStringList{QStringLiteral("Record \"Gmail\" already exists. Please try a different name."),
                       QStringLiteral("Failed to add record")};
}

void TestTreeCommands::addRecord()
{
    QFETCH(QString, folder);
    QFETCH(QString, record);
    QFETCH(QString, added);
    QFETCH(QStringList, messages);

    ScriptedMessages shown;
    shown.answerNext(MessageAnswer::Ok, int(messages.size()));
    CommandBench bench;
    const int records = bench.model.recordCount();
    bench.script = addRecordIn(folder, record);
    QVERIFY(bench.commands.handleCommand(CommandId::AddRecord));

    QCOMPARE(bench.dialogsShown, 1);
    QCOMPARE(shown.texts(), messages);
    for (const MessageRequest& request : shown.shown())
        QCOMPARE(request.icon, MessageIcon::Exclamation);
    // An empty expected path means the command was refused, so only the unchanged record count is
    // checked.
    if (added.isEmpty()) {
        QCOMPARE(bench.model.recordCount(), records);
        return;
    }
    const QModelIndex created = bench.item(added);
    QVERIFY(created.isValid());
    QCOMPARE(bench.model.recordCount(), records + 1);
    QCOMPARE(bench.view.currentIndex(), created);
    // Shown, and not opened for a new name.
    QVERIFY(bench.view.isExpanded(created.parent()));
    // Add Record leaves the new record's label closed. New Record, by contrast, opens it for a
    // name.
    QVERIFY(!bench.view.indexWidget(created));
}

void TestTreeCommands::addRecordRefusesBlanks_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("message");

    QTest::newRow("no folder") << ""
                               << "Yahoo"
                               << "Folder can not be left blank";
    QTest::newRow("no record") << "Mail"
                               << ""
                               << "Record can not be left blank";
    // With both boxes blank, only the folder message appears. Each OK reports a single problem,
    // and the folder is checked first.
    QTest::newRow("neither: the folder first") << ""
                                               << ""
                                               << "Folder can not be left blank";
}

void TestTreeCommands::addRecordRefusesBlanks()
{
    QFETCH(QString, folder);
    QFETCH(QString, record);
    QFETCH(QString, message);

    ScriptedMessages shown;
    CommandBench bench;
    // The OK is refused and leaves the dialog open, so the script has to cancel it itself.
    bench.script = [&](QDialog& dialog) {
        shown.answerNext(MessageAnswer::Ok);
        addRecordIn(folder, record)(dialog);
        QVERIFY(dialog.isVisible());
        click(dialog, "cancelButton");
    };
    bench.commands.addRecord();
    QCOMPARE(shown.texts(), QStringList{message});
    QCOMPARE(shown.shown().first().icon, MessageIcon::Exclamation);
    // After a refusal and a cancel, the document must not count as changed.
    QVERIFY(!bench.model.isModified());
}

void TestTreeCommands::addRecordWithoutFolders()
{
    ScriptedMessages shown;
    shown.answerNext(MessageAnswer::Ok);
    CommandBench bench;
    // Empties the tree, so the add-record dialog's setup finds no folders to offer.
    bench.model.removeAllFolders(false);
    QSignalSpy stops(&Activity::instance(), &Activity::stopIdleTimerRequested);
    bench.commands.addRecord();

    QCOMPARE(shown.texts(), QStringList{QStringLiteral(
                                "You need to create at least one folder before you can add records.")});
    QCOMPARE(shown.shown().first().icon, MessageIcon::Information);
    // The information message replaces the dialog: drive() returns before anything is shown or
    // counted.
    QCOMPARE(bench.dialogsShown, 0);
    // The idle timer is still asked to stop once, even though no dialog ends up shown.
    QCOMPARE(stops.count(), 1);
}

void TestTreeCommands::addRecordTypedWithCompletion()
{
    ScriptedMessages shown;
    CommandBench bench;
    QSignalSpy stops(&Activity::instance(), &Activity::stopIdleTimerRequested);
    bench.script = [&stops](QDialog& dialog) {
        // The stop request has already been made by the time the dialog is shown.
        QCOMPARE(stops.count(), 1);
        auto* combo = child<AutoCompleteCombo>(dialog, "folderCombo");
        // Every folder, sorted, and an empty box to start with.
        QStringList listed;
        for (int row = 0; row < combo->count(); ++row)
            listed << combo->itemText(row);
        // The list is in alphabetical order, not the order in which the folders were added (Mail,
        // Bank, Keys, Notes, Odd).
        QCOMPARE(listed, (QStringList{"Bank", "Keys", "Mail", "Notes", "Odd"}));
        QVERIFY(combo->currentText().isEmpty());
        QCOMPARE(dialog.focusWidget(), combo);
        // Typed in small letters, completed to the folder's own name.
        QTest::keyClicks(combo, QStringLiteral("ke"));
        QCOMPARE(combo->currentText(), QStringLiteral("Keys"));
        QTest::keyClicks(child<QLineEdit>(dialog, "recordNameEdit"), QStringLiteral("Compiler"));
        click(dialog, "okButton");
    };
    bench.commands.addRecord();
    QVERIFY(bench.record("Keys", "Compiler").isValid());
    QVERIFY(shown.shown().isEmpty());
}

void TestTreeCommands::addRecordToFolderReadInAnotherEncoding()
{
    // A label from a file of an earlier Quillory version is not UTF-8; the name picked from the list is its
    // own.
    ScriptedMessages shown;
    CommandBench bench;
    // A persistent index is used so that it stays valid while the new record's row is inserted
    // under this folder. The label is given as bytes that are not UTF-8.
    const QPersistentModelIndex cafe = bench.model.addFolder("Caf\xe9", KindPassword);
    // The script puts in the name as a Unicode QString, not as the stored bytes. The record must
    // still land in this folder, with no message.
    bench.script = addRecordIn(QStringLiteral("Caf\u00e9"), QStringLiteral("Menu"));
    bench.commands.addRecord();
    QVERIFY(shown.shown().isEmpty());
    QCOMPARE(bench.model.rowCount(cafe), 1);
    QCOMPARE(bench.view.currentIndex().parent(), QModelIndex(cafe));
}

void TestTreeCommands::newRecord_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    // Each row gives the selected folder, the records it holds beforehand, and the name New Record
    // must choose.
    QTest::newRow("empty password folder") << "Bank" << QStringList() << "New Password 1";
    QTest::newRow("second") << "Bank" << QStringList{"New Password 1"} << "New Password 2";
    // The lowest unused number is taken: with 1 and 3 present, the result is 2, not 4.
    QTest::newRow("gap filled") << "Bank" << QStringList{"New Password 1", "New Password 3"}
                                << "New Password 2";
    // Only an exact match takes a number, so "new password 1" leaves 1 free.
    QTest::newRow("other letter case does not count")
        << "Bank" << QStringList{"new password 1"} << "New Password 1";
    // Whole names are compared, not prefixes: "New Password 10" does not take 1.
    QTest::newRow("longer name does not count")
        << "Bank" << QStringList{"New Password 10"} << "New Password 1";
    QTest::newRow("registration") << "Keys" << QStringList() << "New Registration 1";
    QTest::newRow("miscellaneous") << "Notes" << QStringList() << "New Misc 1";
    // Odd was added with kind 7, which is none of the three named kinds, so the plain "New Record"
    // word is used.
    QTest::newRow("any other kind") << "Odd" << QStringList() << "New Record 1";
}

void TestTreeCommands::newRecord()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    ScriptedMessages shown;
    CommandBench bench;
    const QModelIndex parent = bench.folder(qPrintable(folder));
    for (const QString& name : existing)
        bench.model.addRecord(parent, name.toUtf8());
    // The count is taken before the Mail record is added. That record goes to another folder, so
    // this folder's count is unaffected.
    const int records = bench.model.rowCount(parent);
    // The same name in another folder takes no number.
    bench.model.addRecord(bench.folder("Mail"), expected.toUtf8());
    // New Record works on the selected folder, so that folder is made current first.
    bench.view.setCurrentIndex(parent);

    QVERIFY(bench.commands.handleCommand(CommandId::NewRecord));
    const QModelIndex created = bench.model.findRecord(parent, expected.toUtf8(), true, true, 0);
    QVERIFY(created.isValid());
    QCOMPARE(bench.model.rowCount(parent), records + 1);
    QCOMPARE(bench.view.currentIndex(), created);
    // Its label is open for the user's name.
    QVERIFY(bench.view.indexWidget(created));
    QVERIFY(shown.shown().isEmpty());
}

void TestTreeCommands::newRecordNeedsFolder_data()
{
    QTest::addColumn<QString>("selected");
    QTest::newRow("root") << "root";
    QTest::newRow("record") << "Mail/Gmail";
}

void TestTreeCommands::newRecordNeedsFolder()
{
    QFETCH(QString, selected);

    ScriptedMessages shown;
    CommandBench bench;
    bench.view.setCurrentIndex(bench.item(selected));
    const int records = bench.model.recordCount();
    // Called directly. With the root or a record selected, no record is added. Alt+Ins on a
    // record, by contrast, adds one to the record's folder.
    bench.commands.newRecord();
    QCOMPARE(bench.model.recordCount(), records);
    QVERIFY(!bench.model.isModified());
}

void TestTreeCommands::insertNew_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("created");

    // Each row gives the item selected and the path that Alt+Ins must create and select.
    QTest::newRow("root: a folder") << "root"
                                    << "Web";
    QTest::newRow("folder: a record in it") << "Bank"
                                            << "Bank/New Password 1";
    QTest::newRow("record: a record in its folder") << "Mail/Gmail"
                                                    << "Mail/New Password 1";
    // Keys was added as a registration folder, so a record added beside Editor gets the
    // registration word.
    QTest::newRow("record in a miscellaneous folder") << "Keys/Editor"
                                                      << "Keys/New Registration 1";
}

void TestTreeCommands::insertNew()
{
    QFETCH(QString, selected);
    QFETCH(QString, created);

    ScriptedMessages shown;
    CommandBench bench;
    // The folder script is set for every row, but only the root row opens a dialog that uses it.
    bench.script = newFolder(QStringLiteral("Web"));
    bench.view.setCurrentIndex(bench.item(selected));
    QVERIFY(bench.commands.handleCommand(CommandId::InsertNew));

    const QModelIndex item = bench.item(created);
    QVERIFY(item.isValid());
    QCOMPARE(bench.view.currentIndex(), item);
    // Only the root case goes through the Create Folder dialog. Records are made directly.
    QCOMPARE(bench.dialogsShown, selected == QLatin1String("root") ? 1 : 0);
    // A new record's label opens for editing; a new folder's does not.
    QCOMPARE(bench.view.indexWidget(item) != nullptr, selected != QLatin1String("root"));
    QVERIFY(shown.shown().isEmpty());
}

void TestTreeCommands::deleteItems_data()
{
    QTest::addColumn<CommandId>("command");
    QTest::addColumn<QString>("selected");
    // The same flag is applied to both the folder and the record confirmation settings.
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("removed");

    // The question names the item and puts "Are you sure?" on a second line.
    const QString folderQuestion = QStringLiteral("This will remove entire folder \"Mail\"\nAre you sure?");
    const QString recordQuestion = QStringLiteral("This will remove \"Gmail\"\nAre you sure?");
    QTest::newRow("folder, yes") << CommandId::DeleteFolder << "Mail" << true << MessageAnswer::Yes
                                 << folderQuestion << true;
    QTest::newRow("folder, no") << CommandId::DeleteFolder << "Mail" << true << MessageAnswer::No
                                << folderQuestion << false;
    QTest::newRow("folder, unasked") << CommandId::DeleteFolder << "Mail" << false << MessageAnswer::Ok << ""
                                     << true;
    QTest::newRow("record, yes") << CommandId::DeleteRecord << "Mail/Gmail" << true << MessageAnswer::Yes
                                 << recordQuestion << true;
    QTest::newRow("record, no") << CommandId::DeleteRecord << "Mail/Gmail" << true << MessageAnswer::No
                                << recordQuestion << false;
    QTest::newRow("record, unasked") << CommandId::DeleteRecord << "Mail/Gmail" << false << MessageAnswer::Ok
                                     << "" << true;
    QTest::newRow("Alt+Del folder") << CommandId::DeleteItem << "Mail" << true << MessageAnswer::Yes
                                    << folderQuestion << true;
    QTest::newRow("Alt+Del record") << CommandId::DeleteItem << "Mail/Gmail" << true << MessageAnswer::Yes
                                    << recordQuestion << true;
    // The root can't be deleted. Alt+Del on it asks nothing and removes nothing, even with
    // confirmation on.
    QTest::newRow("Alt+Del root") << CommandId::DeleteItem << "root" << true << MessageAnswer::Ok << ""
                                  << false;
    // A delete command that doesn't match the selected item's type does nothing.
    QTest::newRow("delete folder on a record")
        << CommandId::DeleteFolder << "Mail/Gmail" << false << MessageAnswer::Ok << "" << false;
    QTest::newRow("delete record on a folder")
        << CommandId::DeleteRecord << "Mail" << false << MessageAnswer::Ok << "" << false;
}

void TestTreeCommands::deleteItems()
{
    QFETCH(CommandId, command);
    QFETCH(QString, selected);
    QFETCH(bool, confirm);
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, question);
    QFETCH(bool, removed);

    ScriptedMessages shown;
    // An answer is queued only for rows that expect a question.
    if (!question.isEmpty())
        shown.answerNext(answer);
    CommandBench bench;
    bench.settings.confirmDeleteFolder = confirm;
    bench.settings.confirmDeleteRecord = confirm;
    // The index is persistent so that it becomes invalid once its row is removed, which is how
    // removal is detected.
    const QPersistentModelIndex target = bench.item(selected);
    bench.view.setCurrentIndex(target);
    const int items = bench.model.itemCount();
    // A folder takes its records with it. Deleting Mail removes 1 + 2 = 3 items; deleting a record
    // removes 1.
    const int gone = bench.model.isFolder(target) ? 1 + bench.model.rowCount(target) : 1;

    QVERIFY(bench.commands.handleCommand(command));

    QCOMPARE(shown.texts(), question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        const MessageRequest& asked = shown.shown().first();
        QCOMPARE(asked.icon, MessageIcon::Question);
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
        // Enter answers No.
        QCOMPARE(asked.defaultAnswer, MessageAnswer::No);
    }
    QCOMPARE(!target.isValid(), removed);
    QCOMPARE(bench.model.itemCount(), removed ? items - gone : items);
    QCOMPARE(bench.model.isModified(), removed);
    // The selection moves on to an item still there.
    QVERIFY(bench.view.currentIndex().isValid());
}

void TestTreeCommands::deleteRechecksAfterQuestion_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("meanwhile"); // what happens while the question waits

    // Three interruptions, each tried on a folder and on a record, make six rows.
    for (const char* selected : {"Mail", "Mail/Gmail"}) {
        QTest::addRow("%s, locked meanwhile", selected) << selected << "locked";
        QTest::addRow("%s, selection moved meanwhile", selected) << selected << "moved";
        QTest::addRow("%s, gone meanwhile", selected) << selected << "gone";
    }
}

void TestTreeCommands::deleteRechecksAfterQuestion()
{
    QFETCH(QString, selected);
    QFETCH(QString, meanwhile);

    ScriptedMessages shown;
    CommandBench bench;
    const QPersistentModelIndex target = bench.item(selected);
    bench.view.setCurrentIndex(target);
    int itemsMeanwhile = -1;
    // The callback runs while the Yes/No question is still open, before Yes reaches the command.
    // It changes the tree under the waiting command.
    shown.answerNext(MessageAnswer::Yes, [&] {
        if (meanwhile == QLatin1String("locked")) {
            // As the idle lock leaves the tree: locked, the root selected.
            bench.locked = true;
            bench.view.setCurrentIndex(bench.model.root());
        } else if (meanwhile == QLatin1String("moved")) {
            bench.view.setCurrentIndex(bench.item(QStringLiteral("Keys/Editor")));
        } else if (bench.model.isFolder(target)) {
            bench.model.deleteFolder(target);
        } else {
            bench.model.deleteRecord(target);
        }
        // The modified flag is cleared after the change made in the meantime, so that any later
        // change can only have come from the command.
        bench.model.setModified(false);
        // The item count after the change made in the meantime. If Yes removes nothing more, this
        // count must still hold afterwards.
        itemsMeanwhile = bench.model.itemCount();
    });

    QVERIFY(bench.commands.handleCommand(CommandId::DeleteItem));

    // Yes deletes nothing: not under the lock, not what is selected now, not what is gone.
    QCOMPARE(shown.shown().size(), 1);
    QCOMPARE(bench.model.itemCount(), itemsMeanwhile);
    QCOMPARE(target.isValid(), meanwhile != QLatin1String("gone"));
    // Keys/Editor, which the "moved" case selects, must survive: Yes must not delete whatever is
    // current now.
    QVERIFY(bench.item(QStringLiteral("Keys/Editor")).isValid());
    QVERIFY(!bench.model.isModified());
}

void TestTreeCommands::dialogsRecheckLock_data()
{
    QTest::addColumn<CommandId>("command");
    QTest::newRow("Create Folder") << CommandId::CreateFolder;
    QTest::newRow("Add Record") << CommandId::AddRecord;
}

void TestTreeCommands::dialogsRecheckLock()
{
    QFETCH(CommandId, command);

    ScriptedMessages shown;
    shown.answerNext(MessageAnswer::Ok);
    CommandBench bench;
    const int items = bench.model.itemCount();
    // Both helpers end by pressing OK, so the lock comes on between the dialog opening and OK
    // being pressed.
    const auto fill = command == CommandId::CreateFolder
                          ? newFolder(QStringLiteral("Web"))
                          : addRecordIn(QStringLiteral("Mail"), QStringLiteral("Web"));
    // The records lock while the dialog is open; then the user presses OK.
    bench.script = [&](QDialog& dialog) {
        bench.locked = true;
        fill(dialog);
    };
    bench.commands.handleCommand(command);

    QCOMPARE(bench.dialogsShown, 1);
    // The command checks the lock again when OK is pressed. It shows the locked message and adds
    // nothing.
    QCOMPARE(shown.texts(), QStringList{LockedText});
    QCOMPARE(shown.shown().first().icon, MessageIcon::Stop);
    QCOMPARE(bench.model.itemCount(), items);
    QVERIFY(!bench.model.isModified());
}

void TestTreeCommands::rename_data()
{
    QTest::addColumn<CommandId>("command");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("edits");

    // Each row gives the rename command, the item selected, and whether an inline editor must
    // open.
    QTest::newRow("folder") << CommandId::RenameFolder << "Mail" << true;
    QTest::newRow("record") << CommandId::RenameRecord << "Mail/Gmail" << true;
    QTest::newRow("folder command on a record") << CommandId::RenameFolder << "Mail/Gmail" << false;
    QTest::newRow("record command on a folder") << CommandId::RenameRecord << "Mail" << false;
    // The root has no editable label, so renaming it opens nothing.
    QTest::newRow("root") << CommandId::RenameFolder << "root" << false;
}

void TestTreeCommands::rename()
{
    QFETCH(CommandId, command);
    QFETCH(QString, selected);
    QFETCH(bool, edits);

    ScriptedMessages shown;
    CommandBench bench;
    const QModelIndex target = bench.item(selected);
    bench.view.setCurrentIndex(target);
    // handleCommand reports true even in the rows where no editor opens.
    QVERIFY(bench.commands.handleCommand(command));
    // A widget on the item's index means the view opened an inline editor for it.
    QCOMPARE(bench.view.indexWidget(target) != nullptr, edits);
}

// Builds the application object and runs each private slot in turn.
QTEST_MAIN(TestTreeCommands)
#include "tst_treecommands.moc"
