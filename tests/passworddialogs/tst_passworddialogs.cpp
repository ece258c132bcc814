/*
 * Drives the password dialogs, the password generator and the program's prompt handler through
 * their widgets' object names: it types, clicks and reads back visibility, results and texts.
 * Message boxes and recommendation prompts are answered from queues that ScriptedMessages and
 * ScriptedPrompts set up before the action, and their texts and icons are checked afterwards.
 * CRYPTO_memcmp is defined here under OpenSSL's name so that, while a global flag is on, it
 * records each pair of byte strings it compares; the constant-time test turns the flag on around
 * one OK click. Nested modal dialogs are handled either by a ScopedModalRunner callback or by
 * whenModal, which posts a zero-delay timer that runs inside the modal's event loop.
 */
#include "document/texts.h"
#include "passworddialogs/dialogprompthandler.h"
#include "passworddialogs/passwordgeneratordialog.h"
#include "passworddialogs/passwordrequireddialog.h"
#include "passworddialogs/recommendationdialog.h"
#include "passworddialogs/strengthline.h"
#include "passworddialogs/unlockpassworddialog.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "services/activity.h"
#include "services/settings.h"
#include "widgets/modaldialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

// Stands in for OpenSSL's constant-time comparison while a test records what it compares: the
// same result, reached without regard to where the bytes first differ.
namespace {
// Only while this is true are comparisons recorded; the constant-time test sets it just around the
// OK click, so comparisons made elsewhere are not kept.
bool g_recordComparisons = false;
// Each entry holds the two compared buffers, first and second argument in that order, each copied
// to the full length.
QList<QByteArrayList> g_comparisons;
} // namespace

// Every byte is visited and the XORs are ORed together, so the result is zero only for equal
// buffers and the work done does not depend on where they first differ. For "Secret" against
// "Secres", 't' ^ 's' gives 0x74 ^ 0x73 = 0x07, so it returns 7. Only zero or nonzero carries
// meaning here, not ordering.
extern "C" int CRYPTO_memcmp(const void* a, const void* b, size_t length)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    unsigned char difference = 0;
    for (size_t i = 0; i < length; ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    // Recording comes after the result is computed, so turning it on cannot change what the caller
    // gets.
    if (g_recordComparisons)
        g_comparisons.append({QByteArray(static_cast<const char*>(a), qsizetype(length)),
                              QByteArray(static_cast<const char*>(b), qsizetype(length))});
    return difference;
}

namespace {

// These texts are compared exactly against what the dialogs show, double and trailing spaces
// included, so they must match the dialogs' strings character for character.
const QString BlankQuestion =
    QStringLiteral("You left the password blank.  It is recommended you have an unlock "
                   "password.\nDo you want to continue with no password?");
const QString CancelQuestion = QStringLiteral(
    "It is recommended you have an unlock password.\nDo you want to continue with no password?");
const QString Mismatch = QStringLiteral("Verify password does not match!");
const QString ShortPassword =
    QStringLiteral("Passwords that are less than 6 characters are not very secure.  It is "
                   "recommended that you have a password greater than 6 characters long.  ");

// findChild searches the whole tree by object name; on a miss it logs the name and returns null,
// so a failing lookup can be identified in the test log.
template <typename T> T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child named %s", name);
    return found;
}

// "yes,no,ok": the answers for the message boxes to come, in order.
void queueAnswers(ScriptedMessages& messages, const QString& answers)
{
    // SkipEmptyParts makes "" queue nothing, and any word other than yes or no queues Ok.
    for (const QString& answer : answers.split(u',', Qt::SkipEmptyParts)) {
        if (answer == QLatin1String("yes"))
            messages.answerNext(MessageAnswer::Yes);
        else if (answer == QLatin1String("no"))
            messages.answerNext(MessageAnswer::No);
        else
            messages.answerNext(MessageAnswer::Ok);
    }
}

// Types text key by key; characters outside ASCII come as key events carrying just their text.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // QTest::keyClick takes a char, so only ASCII goes through it. For "Grüße", G, r and e are
        // typed as keys, while ü and ß arrive as press and release events whose text is the
        // character, which a line edit inserts.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }
}

// An empty document gives one empty string, not an empty list.
QStringList lines(const QTextEdit& area)
{
    return area.toPlainText().split(u'\n');
}

} // namespace

class TestPasswordDialogs : public QObject
{
    Q_OBJECT

private slots:
    void commonLook_data();
    void commonLook();
    void passwordRequiredLayout();
    void passwordRequiredPrompt_data();
    void passwordRequiredPrompt();
    void passwordRequiredOk_data();
    void passwordRequiredOk();
    void passwordRequiredComparesInConstantTime_data();
    void passwordRequiredComparesInConstantTime();
    void passwordRequiredCancel_data();
    void passwordRequiredCancel();
    void unlockPasswordLayout();
    void unlockPasswordOk_data();
    void unlockPasswordOk();
    void unlockPasswordGenerate_data();
    void unlockPasswordGenerate();
    void unlockPasswordCancel_data();
    void unlockPasswordCancel();
    void recommendationDialog();
    void showRecommendation_data();
    void showRecommendation();
    void passwordDialogsStopIdleTimer();
    void dialogHandlerPasswords();
    void dialogHandlerFileDialog_data();
    void dialogHandlerFileDialog();
};

// ---- what the three dialogs share ---------------------------------------------------------------

void TestPasswordDialogs::commonLook_data()
{
    // dialog picks the switch branch below: 0 Password Required, 1 Unlock Password, anything else
    // Recommendation.
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Password Required") << 0 << QStringLiteral("Password Required");
    QTest::newRow("Unlock Password") << 1 << QStringLiteral("Unlock Password");
    QTest::newRow("Recommendation") << 2 << QStringLiteral("Recommendation");
}

void TestPasswordDialogs::commonLook()
{
    QFETCH(int, dialog);
    QFETCH(QString, caption);

    const Settings settings;
    std::unique_ptr<QDialog> shown;
    switch (dialog) {
    case 0:
        shown = std::make_unique<PasswordRequiredDialog>(settings);
        break;
    case 1:
        shown = std::make_unique<UnlockPasswordDialog>(settings);
        break;
    default:
        shown = std::make_unique<RecommendationDialog>(QStringLiteral("text"));
        break;
    }
    shown->show();
    QCOMPARE(shown->windowTitle(), caption);
    QCOMPARE(shown->font().family(), QStringLiteral("Arial"));
    QCOMPARE(shown->font().pointSize(), 8);

    const QLabel* icon = child<QLabel>(*shown, "iconLabel");
    QVERIFY(icon);
    QVERIFY(!icon->pixmap().isNull());
    const QLabel* brand = child<QLabel>(*shown, "brandLabel");
    QVERIFY(brand);
    QCOMPARE(brand->text(), QStringLiteral("Quillory"));
    // The brand label must be disabled, which greys it out.
    QVERIFY(!brand->isEnabled());
    // Icon at the top left, the brand in the lower right corner.
    const QRect iconRect(icon->mapTo(shown.get(), QPoint()), icon->size());
    const QRect brandRect(brand->mapTo(shown.get(), QPoint()), brand->size());
    // The icon's top-left corner must lie in the dialog's upper-left quarter and the brand's
    // bottom-right corner in its lower-right quarter. For a 400×200 dialog: icon left < 100 and
    // top < 50, brand right > 300 and bottom > 150.
    QVERIFY(iconRect.left() < shown->width() / 4 && iconRect.top() < shown->height() / 4);
    QVERIFY(brandRect.right() > shown->width() * 3 / 4 && brandRect.bottom() > shown->height() * 3 / 4);

    const QPushButton* ok = child<QPushButton>(*shown, "okButton");
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // OK must be the default button so that Enter triggers it.
    QVERIFY(ok->isDefault());
}

// ---- Password Required ---------------------------------------------------------------------------

void TestPasswordDialogs::passwordRequiredLayout()
{
    const Settings settings;
    PasswordRequiredDialog dialog(settings);
    dialog.show();
    // The dialog must be the active window before focusWidget() reports the password box.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QLineEdit* password = child<QLineEdit>(dialog, "passwordEdit");
    QPushButton* ok = child<QPushButton>(dialog, "okButton");
    QPushButton* cancel = child<QPushButton>(dialog, "cancelButton");
    QTextEdit* prompt = child<QTextEdit>(dialog, "promptArea");
    QVERIFY(password && ok && cancel && prompt);
    QCOMPARE(child<QLabel>(dialog, "passwordLabel")->text(), QStringLiteral("Password:"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(prompt->isReadOnly());
    QCOMPARE(prompt->frameShape(), QFrame::NoFrame);
    QVERIFY(prompt->y() < password->y());

    // Focus starts in the password box; Tab goes on to OK, Cancel and the prompt.
    QCOMPARE(QApplication::focusWidget(), password);
    // Each Tab is sent to whatever has focus now, so the loop checks the chain password → OK →
    // Cancel → prompt step by step.
    for (QWidget* next :
         {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel), static_cast<QWidget*>(prompt)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestPasswordDialogs::passwordRequiredPrompt_data()
{
    // useDefault builds the dialog from settings alone, which must turn checking on; otherwise it
    // is built with checking off and the given prompt.
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("shownLines");
    // Both constructions without a prompt show the default text after an empty first line. A
    // "\r\n" in a given prompt splits it into exactly two lines, leaving no stray carriage return.
    QTest::newRow("default") << true << QString() << QStringList{"", "Please enter your password"};
    QTest::newRow("none given") << false << QString() << QStringList{"", "Please enter your password"};
    QTest::newRow("opening a file") << false << QStringLiteral("Password required to open file\r\nmine.qly")
                                    << QStringList{"Password required to open file", "mine.qly"};
}

void TestPasswordDialogs::passwordRequiredPrompt()
{
    QFETCH(bool, useDefault);
    QFETCH(QString, prompt);
    QFETCH(QStringList, shownLines);

    const Settings settings;
    const auto dialog = useDefault ? std::make_unique<PasswordRequiredDialog>(settings)
                                   : std::make_unique<PasswordRequiredDialog>(settings, false, prompt);
    QCOMPARE(dialog->check(), useDefault);
    const QTextEdit* area = child<QTextEdit>(*dialog, "promptArea");
    QCOMPARE(lines(*area), shownLines);
    // Every block must be centred; the mask drops vertical alignment bits before the comparison.
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void TestPasswordDialogs::passwordRequiredOk_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<QByteArray>("expected"); // the unlock password when the dialog opens
    QTest::addColumn<QStringList>("attempts");
    // refusals is how many "Incorrect password entered" boxes the attempts must raise.
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QByteArray>("entered"); // after OK; empty when it stays open

    const QByteArray umlauts = QStringLiteral("Grüße").toUtf8();
    const QByteArray codePage = QByteArray::fromHex("4772fcdf65"); // "Grüße" in Windows-1252
    QTest::newRow("check, exact") << true << QByteArray("Secret") << QStringList{"Secret"} << 0
                                  << QByteArray("Secret");
    QTest::newRow("check, other case refused")
        << true << QByteArray("Secret") << QStringList{"secret"} << 1 << QByteArray();
    QTest::newRow("check, longer refused")
        << true << QByteArray("Secret") << QStringList{"Secret "} << 1 << QByteArray();
    // "x" and "" are both refused while a password is set, making two refusals; the third attempt
    // closes the dialog.
    QTest::newRow("check, retried") << true << QByteArray("Secret") << QStringList{"x", "", "Secret"} << 2
                                    << QByteArray("Secret");
    // With nothing stored, an empty attempt is accepted and entered() is empty.
    QTest::newRow("check, no password set") << true << QByteArray() << QStringList{""} << 0 << QByteArray();
    QTest::newRow("check, UTF-8 password") << true << umlauts << QStringList{"Grüße"} << 0 << umlauts;
    // Passwords read from files of earlier Quillory versions are in Windows-1252.
    QTest::newRow("check, code page password") << true << codePage << QStringList{"Grüße"} << 0 << umlauts;
    // Neither upper case nor lower case matches the stored code-page bytes, so both attempts are
    // refused and the dialog stays open.
    QTest::newRow("check, code page, other case")
        << true << codePage << QStringList{"GRÜSSE", "grüße"} << 2 << QByteArray();
    // With checking off, whatever is typed is accepted and returned as entered(), an empty text
    // included.
    QTest::newRow("no check, any text")
        << false << QByteArray("Secret") << QStringList{"whatever"} << 0 << QByteArray("whatever");
    QTest::newRow("no check, empty text")
        << false << QByteArray("Secret") << QStringList{""} << 0 << QByteArray();
}

void TestPasswordDialogs::passwordRequiredOk()
{
    QFETCH(bool, check);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, attempts);
    QFETCH(int, refusals);
    QFETCH(QByteArray, entered);

    ScriptedMessages messages;
    // One Ok answer is queued per expected refusal, so each "Incorrect password" box is answered.
    messages.answerNext(MessageAnswer::Ok, refusals);
    Settings settings;
    settings.unlockPassword = expected;
    PasswordRequiredDialog dialog(settings, check, QString());
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();

    QLineEdit* password = child<QLineEdit>(dialog, "passwordEdit");
    QPushButton* ok = child<QPushButton>(dialog, "okButton");
    // Once the dialog has closed, the remaining attempts are not typed.
    for (const QString& attempt : attempts) {
        if (!dialog.isVisible())
            break;
        typeText(password, attempt);
        QTest::mouseClick(ok, Qt::LeftButton);
        if (dialog.isVisible())
            QVERIFY2(password->text().isEmpty(), "a refused password must be emptied from the box");
    }

    QCOMPARE(messages.texts(), QStringList(refusals, QStringLiteral("Incorrect password entered")));
    for (const MessageRequest& request : messages.shown())
        QCOMPARE(request.icon, MessageIcon::Exclamation);
    // The dialog closes only if some attempt was not refused. For "check, retried", 3 attempts and
    // 2 refusals mean it closes; for the code page case row, 2 attempts and 2 refusals mean it
    // stays open.
    const bool closed = refusals < attempts.size();
    QCOMPARE(accepted.count(), closed ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !closed);
    if (closed) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // For the code-page row, entered() is the UTF-8 form of what was typed, not the stored
        // bytes.
        QCOMPARE(dialog.entered(), entered);
    }
    // The dialog never changes the unlock password.
    QCOMPARE(settings.unlockPassword, expected);
}

void TestPasswordDialogs::passwordRequiredComparesInConstantTime_data()
{
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("typed");
    // For a password stored in Windows-1252, the typed text must be compared with the stored value
    // after conversion to UTF-8, not with the raw stored bytes.
    QTest::addColumn<QByteArray>("comparedWith"); // the stored password as the typed text is compared

    const QByteArray umlauts = QStringLiteral("Grüße").toUtf8();
    QTest::newRow("right") << QByteArray("Secret") << "Secret" << QByteArray("Secret");
    QTest::newRow("wrong in the last byte") << QByteArray("Secret") << "Secres" << QByteArray("Secret");
    QTest::newRow("wrong in the first byte") << QByteArray("Secret") << "secret" << QByteArray("Secret");
    QTest::newRow("stored in Windows-1252") << QByteArray::fromHex("4772fcdf65") << "Grüße" << umlauts;
}

// A typed password is compared with the stored one in constant time, so that how long a wrong
// guess takes does not tell how much of it was right.
void TestPasswordDialogs::passwordRequiredComparesInConstantTime()
{
    QFETCH(QByteArray, expected);
    QFETCH(QString, typed);
    QFETCH(QByteArray, comparedWith);

    ScriptedMessages messages;
    // A refusal raises one message box, so an Ok answer is queued only when the typed text will
    // not match.
    const bool right = Texts::encode(typed) == comparedWith;
    messages.answerNext(MessageAnswer::Ok, right ? 0 : 1);
    Settings settings;
    settings.unlockPassword = expected;
    PasswordRequiredDialog dialog(settings);
    dialog.show();
    typeText(child<QLineEdit>(dialog, "passwordEdit"), typed);

    // Recording is cleared and switched on only around the click, so only comparisons made while
    // OK is handled are seen.
    g_comparisons.clear();
    g_recordComparisons = true;
    QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    g_recordComparisons = false;

    QCOMPARE(dialog.isVisible(), !right);
    const QByteArrayList typedAgainstStored{Texts::encode(typed), comparedWith};
    // The recorded pair must be exactly the typed bytes first and the stored bytes second.
    QVERIFY2(g_comparisons.contains(typedAgainstStored),
             "the typed password was not compared in constant time");
}

void TestPasswordDialogs::passwordRequiredCancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape key") << true;
}

void TestPasswordDialogs::passwordRequiredCancel()
{
    QFETCH(bool, escape);

    ScriptedMessages messages;
    Settings settings;
    settings.unlockPassword = "Secret";
    PasswordRequiredDialog dialog(settings);
    dialog.show();
    QLineEdit* password = child<QLineEdit>(dialog, "passwordEdit");
    QTest::keyClicks(password, "Secret");
    if (escape)
        QTest::keyClick(password, Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel and Escape close without any message, even with the right password typed.
    QVERIFY(messages.shown().isEmpty());
}

// ---- Unlock Password -----------------------------------------------------------------------------

void TestPasswordDialogs::unlockPasswordLayout()
{
    const Settings settings;
    UnlockPasswordDialog dialog(settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    const auto* intro = child<QLabel>(dialog, "introLabel");
    QCOMPARE(intro->text(),
             QStringLiteral("It is recommended that you create an unlock password.  This will prevent "
                            "others from opening your folders."));
    const auto* group = child<QGroupBox>(dialog, "unlockGroup");
    QCOMPARE(group->title(), QStringLiteral("Unlock Password"));
    QLineEdit* password = child<QLineEdit>(dialog, "passwordEdit");
    QLineEdit* verify = child<QLineEdit>(dialog, "verifyEdit");
    QVERIFY(group->isAncestorOf(password) && group->isAncestorOf(verify));
    QCOMPARE(child<QLabel>(dialog, "passwordLabel")->text(), QStringLiteral("Password:"));
    QCOMPARE(child<QLabel>(dialog, "verifyLabel")->text(), QStringLiteral("Verify:"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(verify->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QPushButton>(dialog, "cancelButton")->text(), QStringLiteral("Cancel"));

    QCOMPARE(QApplication::focusWidget(), password);
    // The strength line stays empty until something is typed.
    QVERIFY(child<StrengthLine>(dialog, "strengthLine")->text().isEmpty());
    for (const char* next : {"verifyEdit", "okButton", "cancelButton", "generateButton"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(dialog, next));
    }
}

void TestPasswordDialogs::unlockPasswordOk_data()
{
    // recommended means the short-password recommendation must be shown and is answered Accepted;
    // passwordLeft and verifyLeft are checked only when the dialog stays open.
    QTest::addColumn<bool>("recommendations");
    QTest::addColumn<bool>("withMainWindow");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("verify");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("recommended");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("passwordLeft"); // the boxes when it stays open
    QTest::addColumn<QString>("verifyLeft");

    const QStringList none;
    // The limit is six bytes: "abcde" raises the short-password recommendation and "abcdef" does
    // not. In both rows the dialog accepts.
    QTest::newRow("5 characters") << true << true << "abcde"
                                  << "abcde"
                                  << "" << none << true << true << ""
                                  << "";
    QTest::newRow("6 characters") << true << true << "abcdef"
                                  << "abcdef"
                                  << "" << none << false << true << ""
                                  << "";
    // A mismatch shows one Stop box, empties both boxes and keeps the dialog open.
    QTest::newRow("mismatch empties both") << true << true << "abcdef"
                                           << "abcdeF"
                                           << "ok" << QStringList{Mismatch} << false << false << ""
                                           << "";
    // Answering No to the blank question keeps the dialog open and leaves the verify box as it was
    // typed.
    QTest::newRow("blank, No stays") << true << true << ""
                                     << "xyz"
                                     << "no" << QStringList{BlankQuestion} << false << false << ""
                                     << "xyz";
    // After Yes, an empty password still counts as short, so the recommendation follows before the
    // dialog accepts.
    QTest::newRow("blank, Yes, blank verify") << true << true << ""
                                              << ""
                                              << "yes" << QStringList{BlankQuestion} << true << true << ""
                                              << "";
    // Yes to the blank question does not skip the verify check: "" against "xyz" still ends in the
    // mismatch box.
    QTest::newRow("blank, Yes, verify typed")
        << true << true << ""
        << "xyz"
        << "yes,ok" << QStringList{BlankQuestion, Mismatch} << false << false << ""
        << "";
    // With recommendations off, neither the blank question nor the short-password recommendation
    // is shown, but a mismatch still is.
    QTest::newRow("recommendations off, blank") << false << true << ""
                                                << ""
                                                << "" << none << false << true << ""
                                                << "";
    QTest::newRow("recommendations off, short") << false << true << "abc"
                                                << "abc"
                                                << "" << none << false << true << ""
                                                << "";
    QTest::newRow("recommendations off, mismatch") << false << true << "abc"
                                                   << "abd"
                                                   << "ok" << QStringList{Mismatch} << false << false << ""
                                                   << "";
    // Without a main window, no recommendation is shown, as showRecommendation below also expects.
    QTest::newRow("no main window, short") << true << false << "abc"
                                           << "abc"
                                           << "" << none << false << true << ""
                                           << "";
    // Counted in bytes: three umlauts are six.
    QTest::newRow("3 characters, 6 bytes") << true << true << "äöü"
                                           << "äöü"
                                           << "" << none << false << true << ""
                                           << "";
    QTest::newRow("2 characters, 4 bytes") << true << true << "äö"
                                           << "äö"
                                           << "" << none << true << true << ""
                                           << "";
}

void TestPasswordDialogs::unlockPasswordOk()
{
    QFETCH(bool, recommendations);
    QFETCH(bool, withMainWindow);
    QFETCH(QString, password);
    QFETCH(QString, verify);
    QFETCH(QString, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, recommended);
    QFETCH(bool, accepted);
    QFETCH(QString, passwordLeft);
    QFETCH(QString, verifyLeft);

    ScriptedMessages shown;
    queueAnswers(shown, answers);
    ScriptedPrompts prompts;
    if (recommended)
        prompts.answerRecommendation(QDialog::Accepted);
    Settings settings;
    settings.securityRecommendations = recommendations;
    QWidget mainWindow;
    // The second argument turns on the warning on cancel; the third is the main window, or none.
    UnlockPasswordDialog dialog(settings, true, withMainWindow ? &mainWindow : nullptr);
    dialog.show();

    QLineEdit* first = child<QLineEdit>(dialog, "passwordEdit");
    QLineEdit* second = child<QLineEdit>(dialog, "verifyEdit");
    typeText(first, password);
    typeText(second, verify);
    QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);

    QCOMPARE(shown.texts(), messages);
    for (const MessageRequest& request : shown.shown()) {
        // The mismatch box uses the Stop icon; the blank question uses the Question icon with Yes
        // and No buttons.
        if (request.text == Mismatch) {
            QCOMPARE(request.icon, MessageIcon::Stop);
        } else {
            QCOMPARE(request.icon, MessageIcon::Question);
            QCOMPARE(request.buttons, MessageButtons::YesNo);
        }
    }
    QCOMPARE(prompts.texts(ScriptedPrompts::Kind::Recommendation),
             recommended ? QStringList{ShortPassword} : QStringList());
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.password(), Texts::encode(password));
    } else {
        QCOMPARE(first->text(), passwordLeft);
        QCOMPARE(second->text(), verifyLeft);
    }
    // The dialog only returns the password; it never stores it in settings.
    QVERIFY(settings.unlockPassword.isEmpty());
}

void TestPasswordDialogs::unlockPasswordGenerate_data()
{
    QTest::addColumn<bool>("use");
    QTest::newRow("Use") << true;
    QTest::newRow("Cancel") << false;
}

// Generate... fills both boxes with what the generator showed; its Cancel leaves them alone.
void TestPasswordDialogs::unlockPasswordGenerate()
{
    QFETCH(bool, use);
    const Settings settings;
    UnlockPasswordDialog dialog(settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(child<QLineEdit>(dialog, "passwordEdit"), QStringLiteral("abc"));
    QVERIFY(child<StrengthLine>(dialog, "strengthLine")->text().startsWith(QStringLiteral("Strength: ")));

    QString generated;
    QStringList shown;
    // The callback gets the dialog that Generate opens, records its class name, reads the
    // generated password, clicks Use or Cancel, and returns the result it reached.
    const ScopedModalRunner runner([&](QDialog& opened) {
        shown << QString::fromLatin1(opened.metaObject()->className());
        opened.show();
        generated = opened.findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->text();
        QTest::mouseClick(opened.findChild<QPushButton*>(use ? QStringLiteral("useButton")
                                                             : QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        return opened.result();
    });
    QTest::mouseClick(child<QPushButton>(dialog, "generateButton"), Qt::LeftButton);
    QCOMPARE(shown, QStringList({"PasswordGeneratorDialog"}));
    // The generator's text has the default length from PasswordRules.
    QCOMPARE(generated.size(), PasswordRules::DefaultLength);
    const QString expected = use ? generated : QStringLiteral("abc");
    QCOMPARE(child<QLineEdit>(dialog, "passwordEdit")->text(), expected);
    QCOMPARE(child<QLineEdit>(dialog, "verifyEdit")->text(), use ? generated : QString());
    // A strength is shown either way: for "abc" after Cancel, for the generated text after Use.
    QCOMPARE(child<StrengthLine>(dialog, "strengthLine")->strength().has_value(), true);
    if (!use)
        return;
    // A generated password must rate above 60 bits, and OK then accepts it as its UTF-8 bytes.
    QVERIFY(child<StrengthLine>(dialog, "strengthLine")->strength()->entropyBits > 60);
    QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.password(), generated.toUtf8());
}

void TestPasswordDialogs::unlockPasswordCancel_data()
{
    // warnOnCancel is the constructor's second argument; asked means the cancel question must be
    // shown.
    QTest::addColumn<bool>("warnOnCancel");
    QTest::addColumn<bool>("recommendations");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");

    QTest::newRow("first password, No stays") << true << true << false << "no" << true << false;
    QTest::newRow("first password, Yes closes") << true << true << false << "yes" << true << true;
    QTest::newRow("first password, Escape asks too") << true << true << true << "no" << true << false;
    QTest::newRow("first password, recommendations off") << true << false << false << "" << false << true;
    // With warning off, as in the change form, Cancel closes at once even with recommendations on.
    QTest::newRow("change form never asks") << false << true << false << "" << false << true;
}

void TestPasswordDialogs::unlockPasswordCancel()
{
    QFETCH(bool, warnOnCancel);
    QFETCH(bool, recommendations);
    QFETCH(bool, escape);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);

    ScriptedMessages shown;
    queueAnswers(shown, answer);
    Settings settings;
    settings.securityRecommendations = recommendations;
    QWidget mainWindow;
    UnlockPasswordDialog dialog(settings, warnOnCancel, &mainWindow);
    dialog.show();
    QTest::keyClicks(child<QLineEdit>(dialog, "passwordEdit"), "typed");
    if (escape)
        QTest::keyClick(child<QLineEdit>(dialog, "passwordEdit"), Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);

    // When No keeps the dialog open, the typed text must survive in the password box.
    QCOMPARE(shown.texts(), asked ? QStringList{CancelQuestion} : QStringList());
    QCOMPARE(dialog.isVisible(), !closed);
    if (closed)
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    else
        QCOMPARE(child<QLineEdit>(dialog, "passwordEdit")->text(), QStringLiteral("typed"));
}

// ---- Recommendation ------------------------------------------------------------------------------

void TestPasswordDialogs::recommendationDialog()
{
    // The "\r\n" must split into two lines with no carriage return left over.
    RecommendationDialog dialog(QStringLiteral("First line.\r\nSecond line."));
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    const QTextEdit* area = child<QTextEdit>(dialog, "textArea");
    QVERIFY(area->isReadOnly());
    QCOMPARE(area->frameShape(), QFrame::NoFrame);
    QCOMPARE(lines(*area), (QStringList{"First line.", "Second line."}));
    QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), 1);
    // finished carries the result code as its first argument, which must be Accepted after OK.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
}

void TestPasswordDialogs::showRecommendation_data()
{
    QTest::addColumn<bool>("withMainWindow");
    QTest::addColumn<bool>("recommendations");
    QTest::addColumn<int>("result");
    QTest::newRow("shown") << true << true << int(QDialog::Accepted);
    // -1 means no prompt: showRecommendationDialog returns it without asking when there is no main
    // window or recommendations are off.
    QTest::newRow("no main window") << false << true << -1;
    QTest::newRow("recommendations off") << true << false << -1;
}

void TestPasswordDialogs::showRecommendation()
{
    QFETCH(bool, withMainWindow);
    QFETCH(bool, recommendations);
    QFETCH(int, result);

    ScriptedPrompts prompts;
    if (result != -1)
        prompts.answerRecommendation(result);
    Settings settings;
    settings.securityRecommendations = recommendations;
    QWidget mainWindow;
    QCOMPARE(showRecommendationDialog(QStringLiteral("Be careful."), settings,
                                      withMainWindow ? &mainWindow : nullptr),
             result);
    const auto asked = prompts.asked(ScriptedPrompts::Kind::Recommendation);
    QCOMPARE(asked.size(), result == -1 ? 0 : 1);
    if (!asked.isEmpty()) {
        QCOMPARE(asked.first().text, QStringLiteral("Be careful."));
        // The prompt must be parented to the main window that was passed in.
        QCOMPARE(asked.first().parent, &mainWindow);
    }
}

// ---- the idle lock timer -------------------------------------------------------------------------

void TestPasswordDialogs::passwordDialogsStopIdleTimer()
{
    // The signal must fire when each dialog is shown, not when it is built, so the count goes 0,
    // then 1, then 2.
    QSignalSpy stopped(&Activity::instance(), &Activity::stopIdleTimerRequested);
    const Settings settings;
    {
        PasswordRequiredDialog dialog(settings);
        QCOMPARE(stopped.count(), 0); // made, not yet open
        dialog.show();
        QCOMPARE(stopped.count(), 1);
    }
    {
        UnlockPasswordDialog dialog(settings);
        dialog.show();
        QCOMPARE(stopped.count(), 2);
    }
}

// ---- the program's prompt handler ----------------------------------------------------------------

namespace {

// Runs `act` on the modal dialog once it is up, from inside its own event loop.
void whenModal(std::function<void(QWidget*)> act)
{
    // A zero-delay timer runs once the modal dialog's own event loop is processing events, so act
    // sees the dialog while it is modal. Rejecting a dialog that is still visible afterwards lets
    // exec() return instead of hanging the test.
    QTimer::singleShot(0, qApp, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY2(modal, "no modal dialog came up");
        act(modal);
        if (modal->isVisible())
            qobject_cast<QDialog*>(modal)->reject();
    });
}

} // namespace

void TestPasswordDialogs::dialogHandlerPasswords()
{
    ScriptedMessages messages;
    DialogPromptHandler handler;
    Settings settings;
    settings.unlockPassword = "Secret";

    // With checking off, "typed" is returned even though "Secret" is stored.
    whenModal([](QWidget* dialog) {
        QTest::keyClicks(child<QLineEdit>(*dialog, "passwordEdit"), "typed");
        QTest::mouseClick(child<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    });
    QCOMPARE(handler.askPassword({&settings, false, QStringLiteral("prompt"), nullptr}),
             std::optional<QByteArray>("typed"));

    whenModal([](QWidget* dialog) {
        QTest::keyClicks(child<QLineEdit>(*dialog, "passwordEdit"), "Secret");
        QTest::mouseClick(child<QPushButton>(*dialog, "cancelButton"), Qt::LeftButton);
    });
    // With checking on, Cancel returns no value even when the right password was typed.
    QCOMPARE(handler.askPassword({&settings, true, QString(), nullptr}), std::nullopt);

    whenModal([](QWidget* dialog) {
        QTest::keyClicks(child<QLineEdit>(*dialog, "passwordEdit"), "longer one");
        QTest::keyClicks(child<QLineEdit>(*dialog, "verifyEdit"), "longer one");
        QTest::mouseClick(child<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    });
    // "longer one" has 10 bytes, so no short-password recommendation is raised and the typed text
    // comes back.
    QCOMPARE(handler.askUnlockPassword({&settings, false, nullptr}), std::optional<QByteArray>("longer one"));

    whenModal([](QWidget* dialog) {
        QTest::mouseClick(child<QPushButton>(*dialog, "cancelButton"), Qt::LeftButton);
    });
    QCOMPARE(handler.askUnlockPassword({&settings, false, nullptr}), std::nullopt);
    // None of the four calls may show a message box.
    QVERIFY(messages.shown().isEmpty());
}

void TestPasswordDialogs::dialogHandlerFileDialog_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("Open") << false;
    QTest::newRow("Save As") << true;
}

void TestPasswordDialogs::dialogHandlerFileDialog()
{
    QFETCH(bool, saveAs);

    // The directory gets an empty kept.qly, so Open has an existing file to select.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("kept.qly"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    DialogPromptHandler handler;
    QStringList filters;
    QString suffix;
    QString caption;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        caption = dialog->windowTitle();
        QCOMPARE(dialog->acceptMode(), saveAs ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A name typed without an extension gets ".qly".
        dialog->selectFile(saveAs ? QStringLiteral("fresh") : QStringLiteral("kept"));
        static_cast<QDialog*>(dialog)->accept();
    });
    // The request gives the mode, the start directory with a trailing slash, and no parent.
    const QString chosen =
        handler.askFileName({saveAs ? PromptService::FileDialog::SaveAs : PromptService::FileDialog::Open,
                             dir.path() + u'/', nullptr});
    QCOMPARE(filters, (QStringList{"Quillory Files (*.qly)", "All Files (*.*)"}));
    QCOMPARE(suffix, QStringLiteral("qly"));
    QCOMPARE(caption, saveAs ? QStringLiteral("Save As") : QStringLiteral("Open"));
    QCOMPARE(chosen, dir.filePath(saveAs ? QStringLiteral("fresh.qly") : QStringLiteral("kept.qly")));
}

QTEST_MAIN(TestPasswordDialogs)
#include "tst_passworddialogs.moc"
