// Locking with the session through the real main window: the screen or session locking, the
// machine going to sleep and the window minimised lock the records as the idle lock does (hidden at
// once, no question first), each only while its option is on. One screen-saver signal travels a
// real bus: the test runs under a private session bus of its own.
#include "forms/passwordform.h"
#include "forms/promptedit.h"
#include "forms/recordpane.h"
#include "mainwindow/document.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/sessionlocktriggers.h"
#include "services/settings.h"
#include "sessionlock/sessionlockwatcher.h"
#include "tree/foldertree.h"
#include "tree/recordlock.h"
#include "widgets/secretclipboard.h"

#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Trigger = SessionLockWatcher::Trigger;

const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

class TestSessionLocking : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lockSignalsLock_data();
    void lockSignalsLock();
    void minimisedLocks_data();
    void minimisedLocks();
    void screenSaverOnTheBus();

private:
    MainWindow& frame() { return *m_frame; }
    FolderTree& tree() { return *m_frame->folderTree(); }
    HierarchyModel& model() { return m_frame->document().model(); }
    void makeWindow();
    // Mail (Password) with Bank, shown in the form; unlocked, no unlock password yet.
    void fillDocument();

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_frame;
};

void TestSessionLocking::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestSessionLocking::makeWindow()
{
    m_frame = std::make_unique<MainWindow>();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QApplication::setActiveWindow(m_frame.get());
}

void TestSessionLocking::cleanup()
{
    if (m_frame)
        m_frame->document().setModified(false);
    m_frame.reset();
    m_dialogs.reset();
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    QCOMPARE(m_messages->pendingAnswers(), 0);
    m_prompts.reset();
    m_messages.reset();
    m_settings.reset();
}

void TestSessionLocking::fillDocument()
{
    const QModelIndex bank = model().addRecord(model().addFolder("Mail", KindPassword), "Bank");
    model().setRecordText(bank, 1, "alice");
    model().setRecordText(bank, 2, "s3cret");
    tree().setLockState(false);
    model().setModified(false);
    QVERIFY(tree().selectItem(bank));
    QCOMPARE(frame().recordPane()->formNumber(), int(FormPass));
}

void TestSessionLocking::lockSignalsLock_data()
{
    QTest::addColumn<int>("trigger");
    QTest::addColumn<bool>("optionOn");
    for (const Trigger trigger : SessionLockWatcher::Triggers) {
        const QByteArray name = QMetaEnum::fromType<Trigger>().valueToKey(int(trigger));
        QTest::addRow("%s, option on", name.constData()) << int(trigger) << true;
        QTest::addRow("%s, option off", name.constData()) << int(trigger) << false;
    }
}

void TestSessionLocking::lockSignalsLock()
{
    QFETCH(int, trigger);
    QFETCH(bool, optionOn);
    makeWindow();
    fillDocument();
    frame().settings().lockOnScreenLock = optionOn;
    QVERIFY(frame().settings().promptForUnlockPassword);
    tree().setFocus();
    QTest::keyClick(&tree(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(frame().clipboard().holdsSecret());

    // No question may wait before the records hide: nobody is there to answer.
    emit frame().sessionLockTriggers().watcher().lockRequested(Trigger(trigger));
    QCOMPARE(tree().isLocked(), optionOn);
    QVERIFY(m_prompts->asked().isEmpty());
    QVERIFY(m_messages->shown().isEmpty());
    if (optionOn) {
        QVERIFY(frame().folderTree()->recordLock().firstPasswordDeferred());
        QCOMPARE(frame().recordPane()->formNumber(), int(FormMain));
        auto* form = qobject_cast<PasswordForm*>(frame().recordPane()->form(FormPass));
        QVERIFY(form->field(PasswordForm::UserName)->text().isEmpty());
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    } else {
        QCOMPARE(tree().currentIndex(),
                 model().findRecord(model().findFolder("Mail", true, true, 0), "Bank", true, true, 0));
        QVERIFY(frame().clipboard().holdsSecret());
    }
}

void TestSessionLocking::minimisedLocks_data()
{
    QTest::addColumn<bool>("optionOn");
    QTest::newRow("Lock when minimised on") << true;
    QTest::newRow("off, as by default") << false;
}

void TestSessionLocking::minimisedLocks()
{
    QFETCH(bool, optionOn);
    makeWindow();
    QVERIFY(!frame().settings().lockWhenMinimised);
    fillDocument();
    frame().settings().unlockPassword = "pw";
    frame().settings().lockWhenMinimised = optionOn;
    frame().showMinimized();
    QVERIFY(frame().isMinimized());
    QCOMPARE(tree().isLocked(), optionOn);
    QVERIFY(m_prompts->asked().isEmpty());
    // Shown again, the window does not lock a second time nor unlock by itself.
    frame().showNormal();
    QCOMPARE(tree().isLocked(), optionOn);
}

void TestSessionLocking::screenSaverOnTheBus()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus: run under dbus-run-session");
    QDBusConnection sender =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("saver"));
    QVERIFY(sender.isConnected());
    QVERIFY(sender.registerService(ScreenSaverService));
    makeWindow();
    fillDocument();
    QTRY_VERIFY(frame().sessionLockTriggers().watcher().isListening(Trigger::ScreenSaver));

    // The screen saver stopping locks nothing; starting, it does.
    const auto send = [&sender](bool active) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                         ScreenSaverService, QStringLiteral("ActiveChanged"));
        signal << active;
        QVERIFY(sender.send(signal));
    };
    QSignalSpy requests(&frame().sessionLockTriggers(), &SessionLockTriggers::lockRequested);
    send(false);
    send(true);
    // In order on the bus: by the time the second has come, the first has asked for nothing.
    QTRY_COMPARE(requests.size(), 1);
    QVERIFY(tree().isLocked());
    QVERIFY(m_prompts->asked().isEmpty());

    sender.unregisterService(ScreenSaverService);
    QDBusConnection::disconnectFromBus(QStringLiteral("saver"));
}

QTEST_MAIN(TestSessionLocking)
#include "tst_sessionlocking.moc"
