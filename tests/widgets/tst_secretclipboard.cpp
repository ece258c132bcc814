// The clipboard for secrets: what it puts there, the clearing after a settable time, on demand and
// on exit, and that it never clears what the user copied since.
#include "widgets/secretclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QClipboard& board()
{
    return *QGuiApplication::clipboard();
}

QString clipboardText()
{
    return board().text(QClipboard::Clipboard);
}

// Finds the timer by its object name; the tests dereference the result, so a SecretClipboard must
// own a child timer named "clearTimer".
QTimer* clearTimer(SecretClipboard& clipboard)
{
    return clipboard.findChild<QTimer*>(QStringLiteral("clearTimer"));
}

} // namespace

class TestSecretClipboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copiesMarkedAsSecret();
    void saysWhenItClears_data();
    void saysWhenItClears();
    void clearsWhenTheTimeIsUp();
    void leavesWhatTheUserCopiedSince();
    void clearNowAndOnExit();
    void aNewCopyStartsTheTimeAgain();
};

// Runs before every test, so clipboard text left by one test cannot satisfy or break the checks of
// the next.
void TestSecretClipboard::init()
{
    board().clear(QClipboard::Clipboard);
}

void TestSecretClipboard::copiesMarkedAsSecret()
{
    // Text is put in the selection clipboard first so the test can show that copying writes only
    // to the Clipboard mode and leaves Selection as it was.
    if (board().supportsSelection())
        board().setText(QStringLiteral("selected"), QClipboard::Selection);
    SecretClipboard clipboard;
    clipboard.copy(QStringLiteral("s3cr\u00e9t"));
    const QMimeData* data = board().mimeData(QClipboard::Clipboard);
    QVERIFY(data);
    QCOMPARE(data->text(), QStringLiteral("s3cr\u00e9t"));
    // Besides the text, the copy carries this extra MIME entry with the value "secret". The later
    // tests treat this mark as what tells the secret apart from the same text copied elsewhere.
    QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    QVERIFY(clipboard.holdsSecret());
    if (board().supportsSelection())
        QCOMPARE(board().text(QClipboard::Selection), QStringLiteral("selected"));
}

void TestSecretClipboard::saysWhenItClears_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("timed");

    // The default case expects "10 seconds", so DefaultClearSeconds must be 10. Zero or any
    // negative value means no timer and the short message.
    QTest::newRow("default") << SecretClipboard::DefaultClearSeconds
                             << QStringLiteral("Copied; the clipboard clears in 10 seconds") << true;
    QTest::newRow("one second") << 1 << QStringLiteral("Copied; the clipboard clears in 1 second") << true;
    QTest::newRow("never") << 0 << QStringLiteral("Copied") << false;
    QTest::newRow("below zero is never") << -5 << QStringLiteral("Copied") << false;
}

void TestSecretClipboard::saysWhenItClears()
{
    QFETCH(int, seconds);
    QFETCH(QString, message);
    QFETCH(bool, timed);

    SecretClipboard clipboard;
    clipboard.setClearAfterSeconds(seconds);
    QSignalSpy copied(&clipboard, &SecretClipboard::copied);
    clipboard.copy(QStringLiteral("pw"));
    QCOMPARE(copied.size(), 1);
    QCOMPARE(copied.at(0).at(0).toString(), message);
    QCOMPARE(clipboard.copiedMessage(), message);
    QTimer* timer = clearTimer(clipboard);
    QCOMPARE(timer->isActive(), timed);
    // The interval is in milliseconds: 1 second gives 1000.
    if (timed)
        QCOMPARE(timer->interval(), seconds * 1000);
}

void TestSecretClipboard::clearsWhenTheTimeIsUp()
{
    SecretClipboard clipboard;
    QSignalSpy cleared(&clipboard, &SecretClipboard::cleared);
    clipboard.copy(QStringLiteral("pw"));
    // The real timer, brought forward rather than waited for.
    clearTimer(clipboard)->start(0);
    QTRY_COMPARE(cleared.size(), 1);
    QVERIFY(clipboardText().isEmpty());
    QVERIFY(!clipboard.holdsSecret());
}

void TestSecretClipboard::leavesWhatTheUserCopiedSince()
{
    SecretClipboard clipboard;
    QSignalSpy cleared(&clipboard, &SecretClipboard::cleared);
    clipboard.copy(QStringLiteral("pw"));
    // Once the user copies something else, the secret counts as gone: the timer stops, and
    // clearNow neither empties the clipboard nor emits cleared.
    board().setText(QStringLiteral("the user's own"), QClipboard::Clipboard);
    QVERIFY(!clipboard.holdsSecret());
    QVERIFY(!clearTimer(clipboard)->isActive());
    clipboard.clearNow();
    QCOMPARE(clipboardText(), QStringLiteral("the user's own"));
    QCOMPARE(cleared.size(), 0);

    // The same text copied from elsewhere lacks the secret's mark, and stays too.
    clipboard.copy(QStringLiteral("pw"));
    board().setText(QStringLiteral("pw"), QClipboard::Clipboard);
    clipboard.clearNow();
    QCOMPARE(clipboardText(), QStringLiteral("pw"));
    QCOMPARE(cleared.size(), 0);
}

void TestSecretClipboard::clearNowAndOnExit()
{
    {
        SecretClipboard clipboard;
        // With no timer running, clearNow still empties the clipboard. Destroying the object at
        // the closing brace empties it as well.
        clipboard.setClearAfterSeconds(0);
        clipboard.copy(QStringLiteral("on lock"));
        clipboard.clearNow();
        QVERIFY(clipboardText().isEmpty());
        clipboard.copy(QStringLiteral("on exit"));
        QCOMPARE(clipboardText(), QStringLiteral("on exit"));
    }
    QVERIFY(clipboardText().isEmpty());
}

void TestSecretClipboard::aNewCopyStartsTheTimeAgain()
{
    SecretClipboard clipboard;
    clipboard.copy(QStringLiteral("first"));
    // The new time takes effect on the next copy, which restarts the timer at 30 * 1000 = 30000
    // ms.
    clipboard.setClearAfterSeconds(30);
    clipboard.copy(QStringLiteral("second"));
    QCOMPARE(clearTimer(clipboard)->interval(), 30000);
    QVERIFY(clipboard.holdsSecret());
    clipboard.clearNow();
    QVERIFY(clipboardText().isEmpty());
}

QTEST_MAIN(TestSecretClipboard)
#include "tst_secretclipboard.moc"
