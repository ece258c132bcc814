// Find and Find Next: the dialog, the three walks and their counting, the search history, the
// match counter that enables Find Next, and the refusals while the records are locked.
#include "document/hierarchymodel.h"
#include "find/findcommands.h"
#include "find/finddialog.h"
#include "services/activity.h"

#include "scriptedmessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <functional>

namespace {

// One line of the bench's document. A folder is made on its first mention and found by name after
// that. An empty name adds the folder alone.
struct RecordSpec
{
    const char* folder;
    const char* name;
    const char* text1 = "";
    const char* text2 = "";
    const char* text3 = "";
};

// A plain tree over a document, all folders closed, with the find commands as the main window holds
// them. The Find dialog is shown and driven by the test's script; none runs a modal loop.
struct FindBench
{
    HierarchyModel model;
    QTreeView view;
    // commands takes the view, so it must be declared after it for the view to exist when commands
    // is built.
    FindCommands commands{&view};
    // Read through the locked query set up in the constructor, so a test can lock the records at
    // any moment and the next command sees it.
    bool locked = false;
    // What the user does in the shown dialog; without one, Cancel.
    std::function<void(FindDialog&)> script;
    // opened counts every dialog handed to the runner; shown counts only those that initDialog let
    // appear. The difference is the Find Next runs that hit without showing anything.
    int opened = 0;
    int shown = 0;
    // Set when the script returns while the dialog is still visible. The runner then rejects the
    // dialog so the call can return, and a test can tell that the search kept it open.
    bool leftOpen = false;

    // The root is expanded and made current so each search starts at the top. The runner replaces
    // the modal run with drive, and the locked query reads the bench's flag.
    explicit FindBench(std::initializer_list<RecordSpec> records)
    {
        for (const RecordSpec& entry : records) {
            // A folder already made by an earlier spec is reused, so several specs can fill one
            // folder.
            QModelIndex folder = model.findFolder(entry.folder, true, true, 0);
            if (!folder.isValid())
                folder = model.addFolder(entry.folder, KindPassword);
            if (!*entry.name)
                continue;
            const QModelIndex record = model.addRecord(folder, entry.name);
            model.setRecordText(record, 1, entry.text1);
            model.setRecordText(record, 2, entry.text2);
            model.setRecordText(record, 3, entry.text3);
        }
        view.setModel(&model);
        view.expand(model.root());
        view.setCurrentIndex(model.root());
        view.resize(240, 320);
        view.show();
        commands.setLockedQuery([this] { return locked; });
        commands.setDialogRunner([this](QDialog& dialog) { return drive(static_cast<FindDialog&>(dialog)); });
    }

    // Stands in for a modal run. When initDialog returns false, the dialog has settled the search
    // by itself and its result is returned unseen. Otherwise the script or a click on Cancel
    // drives it.
    int drive(FindDialog& dialog)
    {
        ++opened;
        if (!dialog.initDialog())
            return dialog.result();
        ++shown;
        dialog.show();
        if (script)
            script(dialog);
        else
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        if (dialog.isVisible()) {
            leftOpen = true;
            dialog.reject();
        }
        return dialog.result();
    }

    // An empty string stands for the root, where the view rests before any hit.
    QString selectedLabel() const
    {
        const QModelIndex current = view.currentIndex();
        return model.isRoot(current) ? QString() : current.data().toString();
    }
    // The number of hits counted for the stored search. Zero means Find Next has nothing to
    // continue.
    int counter() const { return commands.state().matchCounter; }
    // Asks for Find Next's state the way a menu update would.
    bool findNextEnabled()
    {
        CommandState state;
        commands.updateCommand(CommandId::EditFindNext, state);
        return state.enabled;
    }
};

// Clicks only when the state differs, so the box ends in the wanted state and a click is made only
// when that changes it.
void setChecked(QAbstractButton* box, bool checked)
{
    if (box->isChecked() != checked)
        QTest::mouseClick(box, Qt::LeftButton);
}

// Indexed by the scope value: folders 0, records 1, data fields 2, as the rows of matching use
// them.
const char* const ScopeRadios[] = {"foldersRadio", "recordsRadio", "dataFieldsRadio"};

// Types a search into the dialog and presses Find.
void search(FindDialog& dialog, const QString& text, bool matchCase = true, bool exact = false,
            int scope = FindDialog::Records)
{
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("searchBox"));
    // The edit is cleared first, so a second search in the same dialog replaces the earlier text
    // instead of adding to it.
    box->lineEdit()->clear();
    QTest::keyClicks(box, text);
    setChecked(dialog.findChild<QCheckBox*>(QStringLiteral("matchCaseCheck")), matchCase);
    setChecked(dialog.findChild<QCheckBox*>(QStringLiteral("exactCheck")), exact);
    QTest::mouseClick(dialog.findChild<QRadioButton*>(QString::fromLatin1(ScopeRadios[scope])),
                      Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
}

// Captures by value, so the returned script still holds its text after the arguments are gone.
std::function<void(FindDialog&)> searching(const QString& text, bool matchCase = true, bool exact = false,
                                           int scope = FindDialog::Records)
{
    return [=](FindDialog& dialog) { search(dialog, text, matchCase, exact, scope); };
}

const QString NoMatch = QStringLiteral("Sorry, no matches found");
const QString NoMore = QStringLiteral("Sorry, no more matches found");

// Two password folders: Mail holds Inbox and Mailbox, Work holds Mail.
const std::initializer_list<RecordSpec> MailDocument = {
    {"Mail", "Inbox", "Username", "mail-secret", ""},
    {"Mail", "Mailbox", "me@example.org", "", "notes about mail"},
    {"Work", "Mail", "boss", "", ""},
};

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void dialogOpensWithDefaults();
    void matching_data();
    void matching();
    void findNextWalksRecordsInTreeOrder();
    void dataFieldsCountEachField();
    void noMatchKeepsDialogOpen();
    void historyKeepsFirstForm();
    void lockedRecordsRefuse();
    void cancelEndsTheSearch();
    void findNextWithoutStoredSearchActsAsFind();
    void findNextWithEmptyStoredText();
    void searchBoxTakesOnlyWhatFits();
};

// Checks the dialog's first state from inside the script, while it is shown. The idle timer has
// been asked to stop once, the box is empty with no history and has focus, match case is on, exact
// is off and the scope is records. After Cancel nothing is left to continue.
void TestFind::dialogOpensWithDefaults()
{
    ScriptedMessages messages;
    FindBench bench(MailDocument);
    QSignalSpy stops(&Activity::instance(), &Activity::stopIdleTimerRequested);
    bench.script = [&stops](FindDialog& dialog) {
        QCOMPARE(stops.count(), 1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find"));
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("searchBox"));
        auto* matchCase = dialog.findChild<QCheckBox*>(QStringLiteral("matchCaseCheck"));
        auto* exact = dialog.findChild<QCheckBox*>(QStringLiteral("exactCheck"));
        auto* find = dialog.findChild<QPushButton*>(QStringLiteral("findButton"));
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
        QVERIFY(box->currentText().isEmpty());
        QCOMPARE(box->count(), 0);
        QCOMPARE(dialog.focusWidget(), box);
        QVERIFY(matchCase->isChecked());
        QVERIFY(!exact->isChecked());
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("recordsRadio"))->isChecked());
        QCOMPARE(find->text(), QStringLiteral("&Find"));
        QVERIFY(find->isDefault());
        QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
        // Tab visits the box, the check boxes and the buttons; the radio buttons are passed by.
        QCOMPARE(box->nextInFocusChain()->nextInFocusChain(), static_cast<QWidget*>(matchCase));
        QCOMPARE(matchCase->nextInFocusChain(), static_cast<QWidget*>(exact));
        QCOMPARE(exact->nextInFocusChain(), static_cast<QWidget*>(find));
        QCOMPARE(find->nextInFocusChain(), static_cast<QWidget*>(cancel));
        for (const char* radio : ScopeRadios)
            QVERIFY(
                !(dialog.findChild<QRadioButton*>(QString::fromLatin1(radio))->focusPolicy() & Qt::TabFocus));
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    QVERIFY(bench.commands.handleCommand(CommandId::EditFind));
    QCOMPARE(bench.shown, 1);
    QVERIFY(!bench.leftOpen);
    QCOMPARE(bench.counter(), 0);
}

// Scopes 0, 1 and 2 are folders, records and data fields. An empty hit means no match is expected.
// An empty hitFolder means the hit is a folder, whose parent is not checked.
void TestFind::matching_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("hitFolder");
    QTest::addColumn<QString>("hit"); // empty: no match

    // With match case on, "mail" finds nothing, since every name holding it starts with a capital
    // M.
    QTest::newRow("records: letter case counts") << 1 << "mail" << true << false << ""
                                                 << "";
    // With case set aside, Mailbox under Mail comes first. The record Mail under Work is only
    // reached later in tree order.
    QTest::newRow("records: letter case aside") << 1 << "mail" << false << false << "Mail"
                                                << "Mailbox";
    // Exact matches whole names only, so Mailbox is passed over and the record Mail in Work is
    // found.
    QTest::newRow("records: exact") << 1 << "Mail" << true << true << "Work"
                                    << "Mail";
    QTest::newRow("records: part of a name") << 1 << "Mail" << true << false << "Mail"
                                             << "Mailbox";
    QTest::newRow("records: exact, part is not enough") << 1 << "Mailb" << true << true << ""
                                                        << "";
    // Empty text with exact off matches the first record in tree order, Inbox.
    QTest::newRow("records: empty text, exact off") << 1 << "" << true << false << "Mail"
                                                    << "Inbox";
    // "ork" is part of the folder name Work.
    QTest::newRow("folders") << 0 << "ork" << true << false << ""
                             << "Work";
    QTest::newRow("folders: letter case aside") << 0 << "WORK" << false << true << ""
                                                << "Work";
    QTest::newRow("folders: record names are not searched") << 0 << "Inbox" << true << false << ""
                                                            << "";
    // Inbox's first text is Username, which holds "user" once case is set aside.
    QTest::newRow("data fields: user name") << 2 << "user" << false << false << "Mail"
                                            << "Inbox";
    QTest::newRow("data fields: letter case counts") << 2 << "user" << true << false << ""
                                                     << "";
    QTest::newRow("data fields: notes") << 2 << "about" << true << false << "Mail"
                                        << "Mailbox";
    QTest::newRow("data fields: the password is never searched") << 2 << "secret" << false << false << ""
                                                                 << "";
    QTest::newRow("data fields: exact") << 2 << "boss" << true << true << "Work"
                                        << "Mail";
}

// Collapses every folder and opens only the root again, so a hit's folder starts closed and the
// test can see it being opened. On no match the message answer is queued before the click that
// raises the message.
void TestFind::matching()
{
    QFETCH(int, scope);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, exact);
    QFETCH(QString, hitFolder);
    QFETCH(QString, hit);

    ScriptedMessages messages;
    FindBench bench(MailDocument);
    bench.view.collapseAll();
    bench.view.expand(bench.model.root());
    bench.script = [&](FindDialog& dialog) {
        // The answer must be queued before search clicks Find, because the click shows the message
        // at once.
        if (hit.isEmpty())
            messages.answerNext(MessageAnswer::Ok);
        search(dialog, text, matchCase, exact, scope);
    };
    QSignalSpy enabled(&bench.commands, &FindCommands::findNextEnabledChanged);
    bench.commands.find();

    if (hit.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList{NoMatch});
        QCOMPARE(messages.shown().first().icon, MessageIcon::Information);
        QVERIFY(bench.leftOpen); // open for another try
        QCOMPARE(bench.counter(), 0);
        QVERIFY(!bench.findNextEnabled());
        QCOMPARE(bench.view.currentIndex(), bench.model.root());
        return;
    }
    QVERIFY(messages.shown().isEmpty());
    QCOMPARE(bench.selectedLabel(), hit);
    const QModelIndex found = bench.view.currentIndex();
    if (!hitFolder.isEmpty()) {
        QCOMPARE(found.parent().data().toString(), hitFolder);
        // Shown: its folder was opened.
        QVERIFY(bench.view.isExpanded(found.parent()));
    }
    // One hit sets the counter to 1 and enables Find Next with exactly one change signal. The
    // state holds the search as typed.
    QCOMPARE(bench.counter(), 1);
    QVERIFY(bench.findNextEnabled());
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(enabled.first().first().toBool(), true);
    const FindState& state = bench.commands.state();
    QCOMPARE(state.searchText, text);
    QCOMPARE(state.matchCase, matchCase);
    QCOMPARE(state.exact, exact);
    QCOMPARE(state.scope, scope);
}

// Specs add B before A, yet the first hit is r1 x in A, and later hits follow in tree order: r2 x,
// then r3 x. other and alone lack the text.
void TestFind::findNextWalksRecordsInTreeOrder()
{
    ScriptedMessages messages;
    FindBench bench({{"B", "r2 x"}, {"B", "r3 x"}, {"A", "r1 x"}, {"A", "other"}, {"B", "alone"}});
    QSignalSpy enabled(&bench.commands, &FindCommands::findNextEnabledChanged);
    bench.script = searching(QStringLiteral("x"));
    bench.commands.find();
    QCOMPARE(bench.selectedLabel(), QStringLiteral("r1 x"));
    QCOMPARE(bench.shown, 1);

    // The stored search runs at once: a hit ends the dialog before it is ever shown.
    for (const char* next : {"r2 x", "r3 x"}) {
        QVERIFY(bench.commands.handleCommand(CommandId::EditFindNext));
        QCOMPARE(bench.selectedLabel(), QString::fromLatin1(next));
    }
    // Three runs handed a dialog to the runner, but only the first showed it.
    QCOMPARE(bench.opened, 3);
    QCOMPARE(bench.shown, 1);
    QCOMPARE(bench.counter(), 3);

    messages.answerNext(MessageAnswer::Ok);
    // After the last hit, Find Next reports no more matches, leaves r3 x selected and resets the
    // counter. That disables it, with a second change signal carrying false.
    bench.commands.findNext();
    QCOMPARE(messages.texts(), QStringList{NoMore});
    QCOMPARE(messages.shown().first().icon, MessageIcon::Information);
    QCOMPARE(bench.shown, 1);
    QCOMPARE(bench.selectedLabel(), QStringLiteral("r3 x"));
    QCOMPARE(bench.counter(), 0);
    QVERIFY(!bench.findNextEnabled());
    QCOMPARE(enabled.count(), 2);
    QCOMPARE(enabled.last().first().toBool(), false);
}

// In data fields each matching field counts as a hit of its own. both is reached twice, once for
// its user name and once for its notes. c password only is never reached.
void TestFind::dataFieldsCountEachField()
{
    ScriptedMessages messages;
    // An empty folder first; a record matching in its user name and its notes; one whose password
    // alone holds the text; one matching in its notes.
    FindBench bench({{"A empty", ""},
                     {"B", "both", "xx", "", "more xx"},
                     {"B", "c password only", "", "xx", ""},
                     {"B", "d notes", "", "", "xx"}});
    bench.script = searching(QStringLiteral("xx"), true, false, FindDialog::DataFields);
    bench.commands.find();
    QCOMPARE(bench.selectedLabel(), QStringLiteral("both"));

    // The same record again: the selection does not change, so its form is not loaded again.
    QSignalSpy moves(bench.view.selectionModel(), &QItemSelectionModel::currentChanged);
    bench.commands.findNext();
    QCOMPARE(bench.selectedLabel(), QStringLiteral("both"));
    QCOMPARE(moves.count(), 0);
    // Two hits are counted, both on the same record.
    QCOMPARE(bench.counter(), 2);

    bench.commands.findNext();
    QCOMPARE(bench.selectedLabel(), QStringLiteral("d notes"));
    messages.answerNext(MessageAnswer::Ok);
    bench.commands.findNext();
    QCOMPARE(messages.texts(), QStringList{NoMore});
    QCOMPARE(bench.counter(), 0);
}

// The script searches twice in one dialog. The miss keeps it open with the text in the box and one
// history entry, then the hit on Inbox closes it.
void TestFind::noMatchKeepsDialogOpen()
{
    ScriptedMessages messages;
    FindBench bench(MailDocument);
    bench.script = [&messages](FindDialog& dialog) {
        messages.answerNext(MessageAnswer::Ok);
        search(dialog, QStringLiteral("nothing"));
        QVERIFY(dialog.isVisible());
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("searchBox"));
        QCOMPARE(box->currentText(), QStringLiteral("nothing"));
        QCOMPARE(box->count(), 1);
        // Another try in the same dialog.
        search(dialog, QStringLiteral("Inbox"));
    };
    bench.commands.find();
    QCOMPARE(messages.texts(), QStringList{NoMatch});
    QVERIFY(!bench.leftOpen);
    QCOMPARE(bench.selectedLabel(), QStringLiteral("Inbox"));
    // History keeps the texts in the order they were searched.
    QCOMPARE(bench.commands.history(), (QStringList{"nothing", "Inbox"}));
}

// Five misses, each in a fresh dialog. ABC and zED differ from earlier texts only in case, so they
// are not added, and the first forms abc and Zed stay.
void TestFind::historyKeepsFirstForm()
{
    ScriptedMessages messages;
    FindBench bench(MailDocument);
    for (const char* text : {"abc", "ABC", "Zed", "qq", "zED"}) {
        bench.script = [&messages, text](FindDialog& dialog) {
            messages.answerNext(MessageAnswer::Ok);
            search(dialog, QString::fromLatin1(text));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        };
        bench.commands.find();
    }
    QCOMPARE(messages.texts(), QStringList(5, NoMatch));
    QCOMPARE(bench.commands.history(), (QStringList{"abc", "Zed", "qq"}));

    // The list shows the history sorted.
    QStringList listed;
    bench.script = [&listed](FindDialog& dialog) {
        const auto* box = dialog.findChild<QComboBox*>(QStringLiteral("searchBox"));
        for (int row = 0; row < box->count(); ++row)
            listed << box->itemText(row);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    };
    bench.commands.find();
    // The list is sorted without regard to case, so qq comes before Zed. A case-sensitive order
    // would put Zed first.
    QCOMPARE(listed, (QStringList{"abc", "qq", "Zed"}));
}

// While locked, both commands show the stop message instead of opening the dialog, and the counter
// stays at the 1 from the earlier hit.
void TestFind::lockedRecordsRefuse()
{
    ScriptedMessages messages;
    FindBench bench(MailDocument);
    bench.script = searching(QStringLiteral("Mail"));
    bench.commands.find();
    QCOMPARE(bench.counter(), 1);

    bench.locked = true;
    // Two answers are queued, one for each refusal.
    messages.answerNext(MessageAnswer::Ok, 2);
    QVERIFY(bench.commands.handleCommand(CommandId::EditFind));
    QVERIFY(bench.commands.handleCommand(CommandId::EditFindNext));
    QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("Sorry, records are locked")));
    for (const MessageRequest& request : messages.shown())
        QCOMPARE(request.icon, MessageIcon::Stop);
    QCOMPARE(bench.opened, 1);
    // The find state is untouched.
    QCOMPARE(bench.counter(), 1);

    // Without a tree there is nothing to search, and nothing is said.
    FindCommands orphan(nullptr);
    orphan.find();
    orphan.findNext();
    // Still only the two refusals from before; the orphan commands said nothing.
    QCOMPARE(messages.shown().size(), 2);
}

// A find that hits, then a second Find that is cancelled. The counter drops to 0 and Find Next is
// disabled, but the selection stays on the earlier hit, Mailbox.
void TestFind::cancelEndsTheSearch()
{
    ScriptedMessages messages;
    FindBench bench(MailDocument);
    bench.script = searching(QStringLiteral("Mail"));
    bench.commands.find();
    QVERIFY(bench.findNextEnabled());

    // A new Find, cancelled: the earlier search cannot be continued any more.
    bench.script = {};
    bench.commands.find();
    QCOMPARE(bench.counter(), 0);
    QVERIFY(!bench.findNextEnabled());
    QCOMPARE(bench.selectedLabel(), QStringLiteral("Mailbox"));
}

// With no stored search, Find Next opens the dialog as Find would, from the top with defaults:
// skip count 0, match case on, scope records.
void TestFind::findNextWithoutStoredSearchActsAsFind()
{
    ScriptedMessages messages;
    FindBench bench(MailDocument);
    bench.script = [](FindDialog& dialog) {
        QCOMPARE(dialog.skipCount(), 0);
        QVERIFY(dialog.matchCase());
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("recordsRadio"))->isChecked());
        search(dialog, QStringLiteral("Inbox"));
    };
    bench.commands.findNext();
    QCOMPARE(bench.shown, 1);
    QCOMPARE(bench.selectedLabel(), QStringLiteral("Inbox"));
    QCOMPARE(bench.counter(), 1);
}

// An empty search text hits Inbox first. Find Next then has no text to continue with, so it shows
// the dialog again with skip count 0. Pressing Find hits Inbox again and the counter reaches 2.
void TestFind::findNextWithEmptyStoredText()
{
    ScriptedMessages messages;
    FindBench bench(MailDocument);
    bench.script = searching(QString());
    bench.commands.find();
    QCOMPARE(bench.selectedLabel(), QStringLiteral("Inbox"));

    // Nothing to continue with: the dialog shows with the stored options and starts from the top.
    bench.script = [](FindDialog& dialog) {
        QCOMPARE(dialog.skipCount(), 0);
        QVERIFY(dialog.findChild<QComboBox*>(QStringLiteral("searchBox"))->currentText().isEmpty());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
    };
    bench.commands.findNext();
    QCOMPARE(bench.shown, 2);
    QCOMPARE(bench.selectedLabel(), QStringLiteral("Inbox"));
    QCOMPARE(bench.counter(), 2);
}

// A dialog on its own, over an empty model and history. Typing 300 W characters stops taking them
// once the text would fill the edit. The box keeps a nonempty part that is narrower than the edit.
void TestFind::searchBoxTakesOnlyWhatFits()
{
    HierarchyModel model;
    QStringList history;
    FindDialog dialog(model, history);
    dialog.show();
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("searchBox"));
    const QString typed(300, QLatin1Char('W'));
    QTest::keyClicks(box, typed);
    const QString taken = box->currentText();
    QVERIFY(!taken.isEmpty());
    QVERIFY(taken.size() < typed.size());
    QVERIFY(box->lineEdit()->fontMetrics().horizontalAdvance(taken) < box->lineEdit()->width());
}

QTEST_MAIN(TestFind)
#include "tst_find.moc"
