// The lock over the records: locking and unlocking with their password questions, the root's
// gestures, the lock state set by the document flows, Change Password and the commands' enabling.
#include "document/hierarchymodel.h"
#include "passworddialogs/passwordrequireddialog.h"
#include "services/settings.h"
#include "tree/recordlock.h"
#include "tree/rootexpansionguard.h"
#include "tree/treeimages.h"

#include "scriptedmessages.h"
#include "scriptedprompts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

using Kind = ScriptedPrompts::Kind;

// A plain tree over the hierarchy, with the lock and its gesture guard as the left pane holds
// them.
struct LockBench
{
    // The lock reads its options from these settings through setSettings below, so tests change
    // fields such as unlockPassword or promptForUnlockPassword directly here and the lock sees
    // them at its next call.
    Settings settings;
    HierarchyModel model;
    QTreeView view;
    // Members are built in declaration order, so the lock exists before the guard that takes it.
    // They are destroyed in reverse order, so the guard goes before the lock and the view.
    RecordLock lock{view};
    RootExpansionGuard guard{view, lock};
    // Counts calls of the lock-sound callback. The constructor resets it last, so each test counts
    // only the sounds its own steps cause.
    int sounds = 0;

    // With withFolders false, the model holds only its root. The tests use this bench for the
    // empty-document rules.
    explicit LockBench(bool withFolders = true)
    {
        if (withFolders) {
            // Two folders, one holding a record, give the root children, so it can be expanded and
            // collapsed at all.
            const QModelIndex mail = model.addFolder("Mail", KindPassword);
            model.addRecord(mail, "Inbox");
            model.addFolder("Bank", KindPassword);
        }
        // Adding the folders must not count as an edit, because several tests compare isModified()
        // after locking or changing the password.
        model.setModified(false);
        view.setModel(&model);
        // Qt's default edit triggers include DoubleClicked. Leaving only SelectedClicked lets a
        // double click on the root toggle its expansion instead of opening an editor, which the
        // DoubleClick gesture relies on.
        view.setEditTriggers(QAbstractItemView::SelectedClicked);
        lock.setSettings(&settings);
        lock.setLockSound([this] { ++sounds; });
        view.resize(240, 200);
        // The view must be shown for visualRect and the simulated mouse clicks to land on drawn
        // items.
        view.show();
        // Open, as a document with folders is after it has been read.
        lock.setLockState(false);
        // Whatever the setup above triggered is not counted as a sound.
        sounds = 0;
    }

    QModelIndex root() const { return model.root(); }
    // The root's expansion in the view is what the tests treat as the visible lock state.
    bool rootOpen() const { return view.isExpanded(root()); }
    // The picture the tree would draw for the root.
    int rootImage() const { return int(TreeImages::pictureFor(model, root(), rootOpen())); }
    // Lets the lock fill a fresh CommandState for the command id and reports only its enabled
    // part.
    bool enabled(CommandId id)
    {
        CommandState state;
        lock.updateCommand(id, state);
        return state.enabled;
    }
    // Aims at the indentation column to the left of the root's item, half an indentation in and at
    // the item's vertical middle. QTreeView draws the expand/collapse indicator there.
    QPoint rootButton() const
    {
        const QRect item = view.visualRect(root());
        return QPoint(item.left() - view.indentation() / 2, item.center().y());
    }
};

// The real "Password Required" dialog, typed into attempt by attempt; Cancel when none was right.
class TypedPasswords : public ScriptedPrompts
{
public:
    // Typed into the dialog in this order, one attempt per OK click.
    QList<QByteArray> attempts;

    std::optional<QByteArray> askPassword(const PromptService::PasswordRequest& request) override
    {
        // Built from the request's settings, check and prompt, so it checks a typed password
        // exactly as it would when the program asks.
        PasswordRequiredDialog dialog(*request.settings, request.check, request.prompt);
        dialog.show();
        // The line edit and buttons are found by their object names; renaming them in the dialog
        // breaks this helper.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
        // Each attempt clears the field first, so attempts never run together. The dialog hiding
        // after OK means it took the password, and no further attempts are typed.
        for (const QByteArray& attempt : std::as_const(attempts)) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(attempt));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
            if (!dialog.isVisible())
                break;
        }
        // If every attempt was refused, Cancel closes the dialog so its result is not Accepted and
        // the request yields nullopt.
        if (dialog.isVisible())
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        if (dialog.result() != QDialog::Accepted)
            return std::nullopt;
        return dialog.entered();
    }
};

// The ways a user can open or close the root. Command stands for the Lock or Unlock command,
// whichever fits the root's current state.
enum class Gesture { Command, ButtonClick, KeyPlus, KeyRight, KeyAsterisk, KeyMinus, KeyLeft, DoubleClick };

void perform(LockBench& bench, Gesture gesture)
{
    // Makes the root current, so the key gestures act on it rather than on a folder.
    bench.view.setCurrentIndex(bench.root());
    switch (gesture) {
    case Gesture::Command:
        // An open root gets the Lock command, a closed one the Unlock command.
        if (bench.rootOpen())
            bench.lock.lockCommand();
        else
            bench.lock.unlockCommand();
        break;
    case Gesture::ButtonClick:
        QTest::mouseClick(bench.view.viewport(), Qt::LeftButton, {}, bench.rootButton());
        break;
    // In QTreeView, Plus, Right and Asterisk expand the current item, and Minus and Left collapse
    // it. Asterisk also expands everything below the item.
    case Gesture::KeyPlus:
        QTest::keyClick(&bench.view, Qt::Key_Plus);
        break;
    case Gesture::KeyRight:
        QTest::keyClick(&bench.view, Qt::Key_Right);
        break;
    case Gesture::KeyAsterisk:
        QTest::keyClick(&bench.view, Qt::Key_Asterisk);
        break;
    case Gesture::KeyMinus:
        QTest::keyClick(&bench.view, Qt::Key_Minus);
        break;
    case Gesture::KeyLeft:
        QTest::keyClick(&bench.view, Qt::Key_Left);
        break;
    case Gesture::DoubleClick:
        // Double-clicks the middle of the root's item. Because of the edit triggers set in
        // LockBench, this toggles expansion.
        QTest::mouseDClick(bench.view.viewport(), Qt::LeftButton, {},
                           bench.view.visualRect(bench.root()).center());
        break;
    }
}

} // namespace

// Needed so Gesture can be a data column in addColumn and be read back with QFETCH.
Q_DECLARE_METATYPE(Gesture)

class TestRecordLock : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a _data partner runs once for every row that partner adds.
    void emptyDocumentIsNeverLocked();
    void firstLockAsksForPassword_data();
    void firstLockAsksForPassword();
    void wrongPasswordKeepsRecordsLocked_data();
    void wrongPasswordKeepsRecordsLocked();
    void closingTheRootLocks_data();
    void closingTheRootLocks();
    void openingTheRootAsksToUnlock_data();
    void openingTheRootAsksToUnlock();
    void lockSoundFollowsOption();
    void setLockStateAsksNothing_data();
    void setLockStateAsksNothing();
    void setLockStateOnEmptyDocument();
    void idleLockDefersTheQuestion_data();
    void idleLockDefersTheQuestion();
    void changePassword_data();
    void changePassword();
};

void TestRecordLock::emptyDocumentIsNeverLocked()
{
    ScriptedPrompts prompts; // any password question fails the test
    LockBench bench(/*withFolders=*/false);
    QSignalSpy changes(&bench.lock, &RecordLock::lockedChanged);

    // On a document with no folders, lockRecords refuses and returns false.
    QVERIFY(!bench.lock.lockRecords(true));
    // The Lock command likewise locks nothing: no sound, no question, and the commands keep their
    // unlocked enabling.
    bench.lock.lockCommand();
    QVERIFY(!bench.lock.isLocked());
    QCOMPARE(bench.sounds, 0);
    QVERIFY(prompts.asked().isEmpty());
    QVERIFY(bench.enabled(CommandId::Lock));
    QVERIFY(!bench.enabled(CommandId::Unlock));
    // The lock still selects the root, so the main form shows.
    QCOMPARE(bench.view.currentIndex(), bench.root());
    // Since nothing changed, lockedChanged is never emitted.
    QCOMPARE(changes.count(), 0);
    QVERIFY(!bench.lock.confirmUnlock());
}

void TestRecordLock::firstLockAsksForPassword_data()
{
    // prompt and encrypt set promptForUnlockPassword and encryptFileWithPassword. answered and
    // typed script the first-password question. password and modified are the expected stored
    // password and document state.
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QByteArray>("typed");
    // The answer to the question whether to key the file with the password; empty: not asked.
    QTest::addColumn<QString>("encipher");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("modified");

    // With encrypt already on, choosing a password stores it and marks the document modified, and
    // no keying question is asked.
    QTest::newRow("password chosen") << true << true << true << QByteArray("secret") << QString()
                                     << QByteArray("secret") << true;
    // With encrypt off, the keying question follows. "Yes" leaves password secret, modified true
    // and encryptFileWithPassword true. "No" keeps the password but leaves the document
    // unmodified.
    QTest::newRow("password chosen, file not keyed with it, keyed now")
        << true << false << true << QByteArray("secret") << "Yes" << QByteArray("secret") << true;
    QTest::newRow("password chosen, file not keyed with it, left so")
        << true << false << true << QByteArray("secret") << "No" << QByteArray("secret") << false;
    QTest::newRow("cancelled") << true << true << false << QByteArray() << QString() << QByteArray() << false;
    QTest::newRow("cancelled, file not keyed with a password")
        << true << false << false << QByteArray() << QString() << QByteArray() << false;
    // Answering with an empty password stores nothing and modifies nothing, yet the records still
    // lock.
    QTest::newRow("empty password") << true << true << true << QByteArray("") << QString() << QByteArray()
                                    << false;
    // With the option off, no question is asked and no password is stored.
    QTest::newRow("no question asked")
        << false << true << false << QByteArray() << QString() << QByteArray() << false;
}

void TestRecordLock::firstLockAsksForPassword()
{
    QFETCH(bool, prompt);
    QFETCH(bool, encrypt);
    QFETCH(bool, answered);
    QFETCH(QByteArray, typed);
    QFETCH(QString, encipher);
    QFETCH(QByteArray, password);
    QFETCH(bool, modified);

    ScriptedMessages shown;
    // The Yes/No answer is queued only for rows that expect the keying question.
    if (!encipher.isEmpty())
        shown.answerNext(encipher == QLatin1String("Yes") ? MessageAnswer::Yes : MessageAnswer::No);
    ScriptedPrompts prompts;
    LockBench bench;
    bench.settings.promptForUnlockPassword = prompt;
    bench.settings.encryptFileWithPassword = encrypt;
    QVERIFY(!bench.lock.isLocked());
    QVERIFY(bench.enabled(CommandId::Lock));
    QVERIFY(!bench.enabled(CommandId::Unlock));

    // Answers are queued before the command, since the question is asked during lockCommand
    // itself.
    if (prompt) {
        if (answered)
            prompts.typeUnlockPassword(typed);
        else
            prompts.cancelUnlockPassword();
    }
    bench.lock.lockCommand();

    // Exactly one first-password question when the option is on, and none otherwise.
    QCOMPARE(prompts.asked(Kind::UnlockPassword).size(), prompt ? 1 : 0);
    if (prompt)
        QVERIFY(prompts.asked(Kind::UnlockPassword).first().flag); // the first-password form
    QCOMPARE(bench.settings.unlockPassword, password);
    QCOMPARE(bench.model.isModified(), modified);
    // Only the keying question may appear, and only in the rows that script an answer to it.
    QCOMPARE(shown.texts(), encipher.isEmpty()
                                ? QStringList()
                                : QStringList{QString::fromLatin1(RecordLock::EncipherQuestion)});
    if (!encipher.isEmpty()) {
        QCOMPARE(shown.shown().at(0).icon, MessageIcon::Question);
        QCOMPARE(shown.shown().at(0).buttons, MessageButtons::YesNo);
        QCOMPARE(shown.shown().at(0).defaultAnswer, MessageAnswer::Yes);
    }
    // encryptFileWithPassword ends true if it started true or the keying question got Yes. "No"
    // leaves it false.
    QCOMPARE(bench.settings.encryptFileWithPassword, encrypt || encipher == QLatin1String("Yes"));
    // Locked in every case: the root closed with its closed picture, the sound played.
    QVERIFY(bench.lock.isLocked());
    QVERIFY(bench.lock.lockedFlag());
    QVERIFY(!bench.rootOpen());
    QCOMPARE(bench.rootImage(), int(TreePicture::RootClosed));
    QCOMPARE(bench.view.currentIndex(), bench.root());
    QCOMPARE(bench.sounds, 1);
    // Once locked, Lock is disabled and Unlock enabled, the reverse of the start.
    QVERIFY(!bench.enabled(CommandId::Lock));
    QVERIFY(bench.enabled(CommandId::Unlock));

    // Unlocking asks for the password only when one was chosen, and then no new one.
    if (!password.isEmpty())
        prompts.typePassword(password);
    // handleCommand returns true for Unlock. With no stored password, the unlock asks nothing at
    // all.
    QVERIFY(bench.lock.handleCommand(CommandId::Unlock));
    QCOMPARE(prompts.asked(Kind::Password).size(), password.isEmpty() ? 0 : 1);
    // The unlock asks no new first password; the count is still the one from locking.
    QCOMPARE(prompts.asked(Kind::UnlockPassword).size(), prompt ? 1 : 0);
    QVERIFY(!bench.lock.isLocked());
    QVERIFY(bench.rootOpen());
    QCOMPARE(bench.rootImage(), int(TreePicture::RootOpen));
    // Every answer queued in this row was used.
    QCOMPARE(prompts.pendingAnswers(), 0);
}

void TestRecordLock::wrongPasswordKeepsRecordsLocked_data()
{
    // The passwords typed into the real dialog in order. unlocked says whether the last one is
    // right.
    QTest::addColumn<QList<QByteArray>>("attempts");
    QTest::addColumn<bool>("unlocked");

    QTest::newRow("wrong, then cancel") << QList<QByteArray>{"wrong"} << false;
    // The comparison is case-sensitive: "SECRET" does not match "secret".
    QTest::newRow("other letter case") << QList<QByteArray>{"SECRET"} << false;
    QTest::newRow("wrong, then right") << QList<QByteArray>{"wrong", "secret"} << true;
    QTest::newRow("right") << QList<QByteArray>{"secret"} << true;
}

void TestRecordLock::wrongPasswordKeepsRecordsLocked()
{
    QFETCH(QList<QByteArray>, attempts);
    QFETCH(bool, unlocked);

    ScriptedMessages messages;
    TypedPasswords prompts;
    prompts.attempts = attempts;
    LockBench bench;
    bench.settings.unlockPassword = "secret";
    bench.lock.lockCommand();
    QVERIFY(bench.lock.isLocked());

    // Each refused attempt shows one message. For {"wrong", "secret"} that is 2 - 1 = 1, and for
    // {"wrong"} it is 1 - 0 = 1.
    const int wrong = int(attempts.size()) - (unlocked ? 1 : 0);
    messages.answerNext(MessageAnswer::Ok, wrong);
    bench.lock.unlockCommand();

    // The QStringList constructor repeats the text wrong times, so each refusal must show exactly
    // this text.
    QCOMPARE(messages.texts(), QStringList(wrong, QStringLiteral("Incorrect password entered")));
    QCOMPARE(bench.lock.isLocked(), !unlocked);
    QCOMPARE(bench.lock.lockedFlag(), !unlocked);
    QCOMPARE(bench.rootOpen(), unlocked);
    // Unlocking, right or wrong, leaves the stored password as it was.
    QCOMPARE(bench.settings.unlockPassword, QByteArray("secret"));
}

void TestRecordLock::closingTheRootLocks_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::newRow("Lock command") << Gesture::Command;
    QTest::newRow("minus button") << Gesture::ButtonClick;
    QTest::newRow("minus key") << Gesture::KeyMinus;
    QTest::newRow("left key") << Gesture::KeyLeft;
    QTest::newRow("double click") << Gesture::DoubleClick;
}

void TestRecordLock::closingTheRootLocks()
{
    QFETCH(Gesture, gesture);

    ScriptedPrompts prompts;
    LockBench bench;
    // Waits until the view is on screen, so visualRect and the mouse gestures hit real positions.
    QVERIFY(QTest::qWaitForWindowExposed(&bench.view));
    QVERIFY(bench.rootOpen());

    // Closing the root by hand is the Lock command: the first-password question, the sound.
    prompts.cancelUnlockPassword();
    perform(bench, gesture);

    // With no stored password, closing the root asks the first-password question. Cancelling it
    // still locks.
    QCOMPARE(prompts.asked(Kind::UnlockPassword).size(), 1);
    QVERIFY(bench.lock.lockedFlag());
    QVERIFY(bench.lock.isLocked());
    QVERIFY(!bench.rootOpen());
    QCOMPARE(bench.rootImage(), int(TreePicture::RootClosed));
    QCOMPARE(bench.view.currentIndex(), bench.root());
    QCOMPARE(bench.sounds, 1);
}

void TestRecordLock::openingTheRootAsksToUnlock_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("rightPassword");

    // Each gesture yields two rows, such as "plus key, password given" and "plus key, cancelled",
    // twelve rows in all.
    const std::pair<const char*, Gesture> gestures[] = {
        {"Unlock command", Gesture::Command},   {"plus button", Gesture::ButtonClick},
        {"plus key", Gesture::KeyPlus},         {"right key", Gesture::KeyRight},
        {"asterisk key", Gesture::KeyAsterisk}, {"double click", Gesture::DoubleClick}};
    for (const auto& [name, gesture] : gestures) {
        QTest::addRow("%s, password given", name) << gesture << true;
        QTest::addRow("%s, cancelled", name) << gesture << false;
    }
}

void TestRecordLock::openingTheRootAsksToUnlock()
{
    QFETCH(Gesture, gesture);
    QFETCH(bool, rightPassword);

    ScriptedPrompts prompts;
    LockBench bench;
    QVERIFY(QTest::qWaitForWindowExposed(&bench.view));
    // A stored password means unlocking must ask for it and check it.
    bench.settings.unlockPassword = "secret";
    bench.lock.lockCommand();
    QVERIFY(!bench.rootOpen());

    if (rightPassword)
        prompts.typePassword("secret");
    else
        prompts.cancelPassword();
    perform(bench, gesture);

    QCOMPARE(prompts.asked(Kind::Password).size(), 1);
    QVERIFY(prompts.asked(Kind::Password).first().flag); // the password is checked
    // Cancelling the password leaves the root closed, showing the closed picture, and the records
    // locked.
    QCOMPARE(bench.rootOpen(), rightPassword);
    QCOMPARE(bench.lock.isLocked(), !rightPassword);
    QCOMPARE(bench.rootImage(), int(rightPassword ? TreePicture::RootOpen : TreePicture::RootClosed));
}

void TestRecordLock::lockSoundFollowsOption()
{
    ScriptedPrompts prompts;
    LockBench bench;
    // With the option off, the Lock command asks no question, so none needs scripting here.
    bench.settings.promptForUnlockPassword = false;
    // With sound effects off, the lock plays no sound even though a callback is set.
    bench.settings.useSoundEffects = false;
    bench.lock.lockCommand();
    QVERIFY(bench.lock.isLocked());
    QCOMPARE(bench.sounds, 0);

    // Without a sound to play, the lock goes ahead silently.
    bench.lock.unlockCommand();
    bench.settings.useSoundEffects = true;
    // An empty callback with sound effects on: the next lock still goes ahead.
    bench.lock.setLockSound({});
    bench.lock.lockCommand();
    QVERIFY(bench.lock.isLocked());
}

void TestRecordLock::setLockStateAsksNothing_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("no password") << QByteArray();
    QTest::newRow("password set") << QByteArray("secret");
}

void TestRecordLock::setLockStateAsksNothing()
{
    QFETCH(QByteArray, password);

    ScriptedPrompts prompts; // any question fails the test
    LockBench bench;
    bench.settings.unlockPassword = password;

    // setLockState(true) locks without asking anything but still plays the sound once.
    // promptForUnlockPassword is true afterwards.
    bench.lock.setLockState(true);
    QVERIFY(bench.lock.lockedFlag());
    QVERIFY(!bench.rootOpen());
    QCOMPARE(bench.rootImage(), int(TreePicture::RootClosed));
    QCOMPARE(bench.sounds, 1);
    QVERIFY(bench.settings.promptForUnlockPassword);

    // setLockState(false) opens the root with no password question, even when a password is
    // stored, and keeps that password.
    bench.lock.setLockState(false);
    QVERIFY(!bench.lock.isLocked());
    QVERIFY(bench.rootOpen());
    QCOMPARE(bench.rootImage(), int(TreePicture::RootOpen));
    QCOMPARE(bench.settings.unlockPassword, password);
    QVERIFY(prompts.asked().isEmpty());
}

void TestRecordLock::setLockStateOnEmptyDocument()
{
    ScriptedPrompts prompts;
    LockBench bench(/*withFolders=*/false);
    // On an empty document, the flag is set but no sound plays.
    bench.lock.setLockState(true);
    // The flag is checked before isLocked(), because isLocked() clears it here.
    QVERIFY(bench.lock.lockedFlag());
    QCOMPARE(bench.sounds, 0);
    // The next question clears it: an empty document is never locked.
    QVERIFY(!bench.lock.isLocked());
    QVERIFY(!bench.lock.lockedFlag());
}

void TestRecordLock::idleLockDefersTheQuestion_data()
{
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("replaced"); // another document's lock state is set before the unlock
    QTest::addColumn<bool>("asked");    // the first-password question at the unlock
    // The question is held back only when the option is on and no password exists. The first row
    // is the only one that asks at the unlock.
    QTest::newRow("no password: asked on return") << true << QByteArray() << false << true;
    QTest::newRow("a password: none to choose") << true << QByteArray("pw") << false << false;
    QTest::newRow("Prompt for unlock password off") << false << QByteArray() << false << false;
    // Setting the lock state in between drops the held-back question, so the unlock asks none.
    QTest::newRow("the question goes with its document") << true << QByteArray() << true << false;
}

// The idle lock asks nothing; the first-password question it held back comes with the next
// unlock of the same document, and the unlock goes ahead.
void TestRecordLock::idleLockDefersTheQuestion()
{
    QFETCH(bool, prompt);
    QFETCH(QByteArray, password);
    QFETCH(bool, replaced);
    QFETCH(bool, asked);

    ScriptedPrompts prompts;
    LockBench bench;
    bench.settings.promptForUnlockPassword = prompt;
    bench.settings.unlockPassword = password;
    // The idle lock locks silently as far as questions go, but still closes the root and plays the
    // sound.
    bench.lock.idleLock();
    QVERIFY(prompts.asked().isEmpty());
    QVERIFY(bench.lock.isLocked());
    QVERIFY(!bench.rootOpen());
    QCOMPARE(bench.rootImage(), int(TreePicture::RootClosed));
    QCOMPARE(bench.sounds, 1);
    // For example, prompt on with an empty password gives true. A stored "pw" or the option off
    // gives false.
    QCOMPARE(bench.lock.firstPasswordDeferred(), prompt && password.isEmpty());

    if (replaced)
        bench.lock.setLockState(true);
    if (asked)
        prompts.typeUnlockPassword("chosen");
    if (!password.isEmpty())
        prompts.typePassword(password);
    // When asked is true, the held-back question comes with this unlock and "chosen" becomes the
    // stored password.
    QVERIFY(bench.lock.handleCommand(CommandId::Unlock));
    QCOMPARE(prompts.asked(Kind::UnlockPassword).size(), asked ? 1 : 0);
    QVERIFY(!bench.lock.isLocked());
    // In every row, the deferred flag is clear after the unlock.
    QVERIFY(!bench.lock.firstPasswordDeferred());
    QCOMPARE(bench.settings.unlockPassword, asked ? QByteArray("chosen") : password);
}

void TestRecordLock::changePassword_data()
{
    // current is the stored password, confirmCurrent scripts its check, and chooseNew and chosen
    // script the new one. encrypt and locked set the start. The last three columns are the
    // expected outcome.
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<bool>("confirmCurrent");
    QTest::addColumn<bool>("chooseNew");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QStringList>("messages");

    const QStringList changed{QStringLiteral("Password has been changed")};
    // Yes is the answer the question whether to key the file with the password gets.
    const QStringList encipherAndChanged{QString::fromLatin1(RecordLock::EncipherQuestion),
                                         QStringLiteral("Password has been changed")};
    QTest::newRow("first password") << QByteArray() << true << true << QByteArray("secret") << true << false
                                    << QByteArray("secret") << true << changed;
    QTest::newRow("first password, file not keyed with it")
        << QByteArray() << true << true << QByteArray("secret") << false << false << QByteArray("secret")
        << true << encipherAndChanged;
    QTest::newRow("changed, file not keyed with it, while locked")
        << QByteArray("old") << true << true << QByteArray("newer") << false << true << QByteArray("newer")
        << true << encipherAndChanged;
    QTest::newRow("changed") << QByteArray("old") << true << true << QByteArray("newer") << true << false
                             << QByteArray("newer") << true << changed;
    QTest::newRow("changed while locked") << QByteArray("old") << true << true << QByteArray("newer") << true
                                          << true << QByteArray("newer") << true << changed;
    // Removing a password marks the document modified when encrypt is on, but not when the file is
    // not keyed with it. Removing when none exists changes nothing.
    QTest::newRow("removed") << QByteArray("old") << true << true << QByteArray("") << true << false
                             << QByteArray() << true << QStringList();
    QTest::newRow("removed, file not keyed with it")
        << QByteArray("old") << true << true << QByteArray("") << false << false << QByteArray() << false
        << QStringList();
    QTest::newRow("none to remove") << QByteArray() << true << true << QByteArray("") << true << false
                                    << QByteArray() << false << QStringList();
    // If the current password is not confirmed, no new one is asked and "old" stays.
    QTest::newRow("current not confirmed") << QByteArray("old") << false << false << QByteArray() << true
                                           << false << QByteArray("old") << false << QStringList();
    QTest::newRow("new one cancelled") << QByteArray("old") << true << false << QByteArray() << true << false
                                       << QByteArray("old") << false << QStringList();
}

void TestRecordLock::changePassword()
{
    QFETCH(QByteArray, current);
    QFETCH(bool, confirmCurrent);
    QFETCH(bool, chooseNew);
    QFETCH(QByteArray, chosen);
    QFETCH(bool, encrypt);
    QFETCH(bool, locked);
    QFETCH(QByteArray, password);
    QFETCH(bool, modified);
    QFETCH(QStringList, messages);

    ScriptedMessages shown;
    ScriptedPrompts prompts;
    LockBench bench;
    bench.settings.unlockPassword = current;
    bench.settings.encryptFileWithPassword = encrypt;
    // Locks through setLockState before the change, so no questions are asked at this point.
    if (locked)
        bench.lock.setLockState(true);
    // Clears the modified flag again, so only Change Password's own edits count.
    bench.model.setModified(false);

    // The current password is asked for only when one is stored.
    if (!current.isEmpty()) {
        if (confirmCurrent)
            prompts.typePassword(current);
        else
            prompts.cancelPassword();
    }
    // The new password is asked for when there is no current one or it was confirmed. For current
    // "old" with confirmCurrent false, it is not asked.
    const bool asksNew = current.isEmpty() || confirmCurrent;
    if (asksNew) {
        if (chooseNew)
            prompts.typeUnlockPassword(chosen);
        else
            prompts.cancelUnlockPassword();
    }
    // Answers are queued in the order the messages appear: Yes to the keying question, Ok to the
    // rest.
    for (const QString& message : std::as_const(messages))
        shown.answerNext(message == QLatin1String(RecordLock::EncipherQuestion) ? MessageAnswer::Yes
                                                                                : MessageAnswer::Ok);
    QVERIFY(bench.lock.handleCommand(CommandId::ChangePassword));

    // At most one question for the current password, and none when it is empty.
    QCOMPARE(prompts.asked(Kind::Password).size(), current.isEmpty() ? 0 : 1);
    QCOMPARE(prompts.asked(Kind::UnlockPassword).size(), asksNew ? 1 : 0);
    if (asksNew)
        QVERIFY(!prompts.asked(Kind::UnlockPassword).first().flag); // the change form: no warning on cancel
    QCOMPARE(bench.settings.unlockPassword, password);
    QCOMPARE(bench.model.isModified(), modified);
    QCOMPARE(shown.texts(), messages);
    // The keying question shows the Question icon; "Password has been changed" shows Information.
    for (const MessageRequest& request : shown.shown())
        QCOMPARE(request.icon, request.text == QLatin1String(RecordLock::EncipherQuestion)
                                   ? MessageIcon::Question
                                   : MessageIcon::Information);
    // Two messages happen only in rows where the keying question was asked and answered Yes, which
    // turns encryptFileWithPassword on.
    QCOMPARE(bench.settings.encryptFileWithPassword, encrypt || messages.size() == 2);
    // The lock state is not Change Password's business.
    QCOMPARE(bench.lock.isLocked(), locked);
}

// Creates the application object and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestRecordLock)
#include "tst_recordlock.moc"
