// The session lock watcher on a private session bus (the test runs under dbus-run-session), which
// stands in for the system bus as well: a second connection plays the screen savers and logind and
// sends their signals. Without any bus, nothing fails and nothing speaks.
#include "sessionlock/sessionlockwatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

using Trigger = SessionLockWatcher::Trigger;

namespace {

// The path FakeLogind returns for the session id "c3".
const QString OwnSession = QStringLiteral("/org/freedesktop/login1/session/_3");
// The path returned for every other id, used for a lock aimed at some other session.
const QString OtherSession = QStringLiteral("/org/freedesktop/login1/session/_7");

// logind's manager as far as the watcher asks it: the path of a session by its id.
class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // Each id the watcher asked for, in order; locksOnEachSignal expects exactly one request, for
    // "c3".
    QStringList askedFor;

public slots:
    // Exported as a D-Bus method through ExportAllSlots on the sender's connection.
    QDBusObjectPath GetSession(const QString& id)
    {
        askedFor.append(id);
        return QDBusObjectPath(id == QLatin1String("c3") ? OwnSession : OtherSession);
    }
};

// One D-Bus signal for the sender to emit: object path, interface, member name and arguments.
struct Signal
{
    QString path;
    QString interface;
    QString name;
    QVariantList arguments;
};

} // namespace

// Lets Signal travel in a QTest data column.
Q_DECLARE_METATYPE(Signal)

class TestSessionLockWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void locksOnEachSignal_data();
    void locksOnEachSignal();
    void switchedOffStaysQuiet();
    void sessionLockWithoutLogind();
    void withoutAnyBus();

private:
    // Both bus roles get the watcher's one connection, so the private session bus plays the system
    // bus as well. The id "c3" maps to OwnSession.
    SessionLockWatcher::Buses privateBuses(const QString& sessionId = QStringLiteral("c3")) const;
    bool send(const Signal& signal);
    // Lets the bus deliver what was sent, then a ping round trip proves the queue has drained.
    void settle();

    // False when no session bus exists; then init() skips every test except withoutAnyBus.
    bool m_haveBus = false;
    // Unconnected until initTestCase connects it.
    QDBusConnection m_sender{QString()};
    QDBusConnection m_watcherBus{QString()};
    // Exported on the sender's connection at /org/freedesktop/login1.
    FakeLogind m_logind;
};

void TestSessionLockWatcher::initTestCase()
{
    m_haveBus = QDBusConnection::sessionBus().isConnected();
    if (!m_haveBus)
        return;
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // Two separate connections, so each signal crosses the bus from sender to watcher like one
    // from another process.
    m_sender = QDBusConnection::connectToBus(address, QStringLiteral("sender"));
    m_watcherBus = QDBusConnection::connectToBus(address, QStringLiteral("watcher"));
    QVERIFY(m_sender.isConnected());
    QVERIFY(m_watcherBus.isConnected());
    // Owning these names makes the watcher find the screen savers and logind on the bus.
    for (const char* name :
         {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver", "org.freedesktop.login1"})
        QVERIFY(m_sender.registerService(QLatin1String(name)));
    QVERIFY(m_sender.registerObject(QStringLiteral("/org/freedesktop/login1"), &m_logind,
                                    QDBusConnection::ExportAllSlots));
}

void TestSessionLockWatcher::init()
{
    if (!m_haveBus && QTest::currentTestFunction() != QLatin1String("withoutAnyBus"))
        QSKIP("no session bus: this part runs under dbus-run-session");
}

void TestSessionLockWatcher::cleanupTestCase()
{
    // Closes the two named connections opened in initTestCase.
    QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
}

SessionLockWatcher::Buses TestSessionLockWatcher::privateBuses(const QString& sessionId) const
{
    return {m_watcherBus, m_watcherBus, sessionId};
}

bool TestSessionLockWatcher::send(const Signal& signal)
{
    QDBusMessage message = QDBusMessage::createSignal(signal.path, signal.interface, signal.name);
    message.setArguments(signal.arguments);
    return m_sender.send(message);
}

void TestSessionLockWatcher::settle()
{
    // Asks the sender's unique name to answer a Ping through the standard Peer interface.
    const QDBusMessage ping =
        QDBusMessage::createMethodCall(m_sender.baseService(), QStringLiteral("/"),
                                       QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    // Signals sent before the ping reach the watcher's connection before its reply does.
    m_watcherBus.call(ping);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void TestSessionLockWatcher::locksOnEachSignal_data()
{
    QTest::addColumn<Signal>("signal");
    QTest::addColumn<bool>("locks");
    QTest::addColumn<Trigger>("trigger");

    // Each row names the signal to send, whether it must request a lock, and which trigger must be
    // reported.
    const auto row = [](const char* name, Signal signal, bool locks, Trigger trigger) {
        QTest::newRow(name) << signal << locks << trigger;
    };
    const QString freedesktop = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString gnome = QStringLiteral("org.gnome.ScreenSaver");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    const QString session = QStringLiteral("org.freedesktop.login1.Session");
    row("screen saver starts",
        {QStringLiteral("/org/freedesktop/ScreenSaver"),
         freedesktop,
         QStringLiteral("ActiveChanged"),
         {true}},
        true, Trigger::ScreenSaver);
    row("screen saver stops",
        {QStringLiteral("/org/freedesktop/ScreenSaver"),
         freedesktop,
         QStringLiteral("ActiveChanged"),
         {false}},
        false, Trigger::ScreenSaver);
    row("GNOME screen lock",
        {QStringLiteral("/org/gnome/ScreenSaver"), gnome, QStringLiteral("ActiveChanged"), {true}}, true,
        Trigger::GnomeScreenSaver);
    row("GNOME unlock",
        {QStringLiteral("/org/gnome/ScreenSaver"), gnome, QStringLiteral("ActiveChanged"), {false}}, false,
        Trigger::GnomeScreenSaver);
    row("going to sleep",
        {QStringLiteral("/org/freedesktop/login1"), manager, QStringLiteral("PrepareForSleep"), {true}}, true,
        Trigger::Sleep);
    row("waking up",
        {QStringLiteral("/org/freedesktop/login1"), manager, QStringLiteral("PrepareForSleep"), {false}},
        false, Trigger::Sleep);
    // A Lock on this watcher's own session requests a lock.
    row("this session locked", {OwnSession, session, QStringLiteral("Lock"), {}}, true, Trigger::SessionLock);
    // A Lock on any other session must be ignored.
    row("another session locked", {OtherSession, session, QStringLiteral("Lock"), {}}, false,
        Trigger::SessionLock);
    // Unlock never requests a lock.
    row("session unlocked", {OwnSession, session, QStringLiteral("Unlock"), {}}, false, Trigger::SessionLock);
    // A string "true" where a bool is expected must be ignored.
    row("wrong argument type",
        {QStringLiteral("/org/freedesktop/ScreenSaver"),
         freedesktop,
         QStringLiteral("ActiveChanged"),
         {QStringLiteral("true")}},
        false, Trigger::ScreenSaver);
}

void TestSessionLockWatcher::locksOnEachSignal()
{
    QFETCH(Signal, signal);
    QFETCH(bool, locks);
    QFETCH(Trigger, trigger);

    // Cleared, so the requests counted below belong to this row's watcher only.
    m_logind.askedFor.clear();
    SessionLockWatcher watcher(privateBuses());
    QSignalSpy spy(&watcher, &SessionLockWatcher::lockRequested);
    // The session path comes from an asynchronous GetSession reply, so the test waits for it.
    QTRY_COMPARE(watcher.sessionPath(), OwnSession);
    QCOMPARE(m_logind.askedFor, QStringList{QStringLiteral("c3")});
    // Every trigger must be subscribed before the signal is sent.
    for (const Trigger each : SessionLockWatcher::Triggers)
        QVERIFY(watcher.isListening(each));
    settle(); // the bus has taken the subscriptions

    QVERIFY(send(signal));
    settle();
    if (locks) {
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<Trigger>(), trigger);
    } else {
        QCOMPARE(spy.size(), 0);
    }
}

void TestSessionLockWatcher::switchedOffStaysQuiet()
{
    SessionLockWatcher watcher(privateBuses());
    QSignalSpy spy(&watcher, &SessionLockWatcher::lockRequested);
    // Waits for the asynchronous logind lookup that the session lock depends on.
    QTRY_VERIFY(watcher.isListening(Trigger::SessionLock));
    for (const Trigger each : SessionLockWatcher::Triggers)
        watcher.setWatching(each, false);
    QVERIFY(!watcher.isListening(Trigger::Sleep));
    settle();
    const Signal everyKind[] = {
        {QStringLiteral("/org/freedesktop/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver"),
         QStringLiteral("ActiveChanged"),
         {true}},
        {QStringLiteral("/org/gnome/ScreenSaver"),
         QStringLiteral("org.gnome.ScreenSaver"),
         QStringLiteral("ActiveChanged"),
         {true}},
        {QStringLiteral("/org/freedesktop/login1"),
         QStringLiteral("org.freedesktop.login1.Manager"),
         QStringLiteral("PrepareForSleep"),
         {true}},
        {OwnSession, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), {}},
    };
    for (const Signal& signal : everyKind)
        QVERIFY(send(signal));
    settle();
    QCOMPARE(spy.size(), 0);

    // Switched on again, one at a time.
    watcher.setWatching(Trigger::Sleep, true);
    // isWatching reports the switch; isListening reports the subscription actually made.
    QVERIFY(watcher.isWatching(Trigger::Sleep));
    QVERIFY(!watcher.isWatching(Trigger::ScreenSaver));
    watcher.setWatching(Trigger::SessionLock, true);
    settle();
    for (const Signal& signal : everyKind)
        QVERIFY(send(signal));
    settle();
    // Only the two triggers switched back on fire, in the order their signals were sent: Sleep
    // before SessionLock.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).value<Trigger>(), Trigger::Sleep);
    QCOMPARE(spy.at(1).at(0).value<Trigger>(), Trigger::SessionLock);
}

// logind absent from the bus: the screen savers still speak, the session lock stays silent until
// it is switched on again with logind back.
void TestSessionLockWatcher::sessionLockWithoutLogind()
{
    // Drops logind's name, so the watcher's GetSession call finds nobody to answer.
    QVERIFY(m_sender.unregisterService(QStringLiteral("org.freedesktop.login1")));
    SessionLockWatcher watcher(privateBuses());
    QSignalSpy spy(&watcher, &SessionLockWatcher::lockRequested);
    settle(); // the bus's answer that nobody is there has come
    QVERIFY(watcher.sessionPath().isEmpty());
    QVERIFY(!watcher.isListening(Trigger::SessionLock));
    QVERIFY(watcher.isListening(Trigger::ScreenSaver));
    const Signal lock{
        OwnSession, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), {}};
    QVERIFY(send(lock));
    QVERIFY(send({QStringLiteral("/org/freedesktop/ScreenSaver"),
                  QStringLiteral("org.freedesktop.ScreenSaver"),
                  QStringLiteral("ActiveChanged"),
                  {true}}));
    settle();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<Trigger>(), Trigger::ScreenSaver);

    QVERIFY(m_sender.registerService(QStringLiteral("org.freedesktop.login1")));
    // Switching off and on again repeats the logind lookup, now with logind back on the bus.
    watcher.setWatching(Trigger::SessionLock, false);
    watcher.setWatching(Trigger::SessionLock, true);
    QTRY_COMPARE(watcher.sessionPath(), OwnSession);
    settle();
    QVERIFY(send(lock));
    settle();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).value<Trigger>(), Trigger::SessionLock);
}

// Run on its own with no bus at all (see tests/CMakeLists.txt): the standard buses are absent.
void TestSessionLockWatcher::withoutAnyBus()
{
    if (QDBusConnection::sessionBus().isConnected())
        QSKIP("a session bus is present; the test without a bus covers this");
    // The default constructor uses the standard buses, none of which exist here.
    SessionLockWatcher watcher;
    QSignalSpy spy(&watcher, &SessionLockWatcher::lockRequested);
    for (const Trigger each : SessionLockWatcher::Triggers) {
        // Watching is on by default, but with no bus nothing can be listened to, even after
        // switching it off and on again.
        QVERIFY(watcher.isWatching(each));
        QVERIFY(!watcher.isListening(each));
        watcher.setWatching(each, false);
        watcher.setWatching(each, true);
        QVERIFY(!watcher.isListening(each));
    }
    // Lets any queued work run before the test checks that nothing was reported.
    QCoreApplication::processEvents();
    QVERIFY(watcher.sessionPath().isEmpty());
    QCOMPARE(spy.size(), 0);
}

QTEST_GUILESS_MAIN(TestSessionLockWatcher)
#include "tst_sessionlockwatcher.moc"
