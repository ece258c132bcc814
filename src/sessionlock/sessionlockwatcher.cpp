/*
 * Turns four D-Bus sources into the single lockRequested signal, keeping one LockSignals proxy per
 * trigger in m_signals and one on/off flag per trigger in m_watching, both indexed by
 * slot(trigger). The constructor subscribes every trigger. subscribe always drops the trigger's
 * old proxy first, and makes a new one only while the trigger is watched and its bus is connected.
 * The session lock also needs logind's object path for this session. askForSessionPath asks for it
 * without waiting, and sessionPathFound stores the path and calls subscribe again.
 */
#include "sessionlock/sessionlockwatcher.h"

#include "sessionlock/locksignals.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString Login1Service = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString Login1Manager = QStringLiteral("org.freedesktop.login1.Manager");

// The question is asked without waiting; a logind that has not answered by then counts as absent.
constexpr int SessionLookupTimeoutMs = 5000;

} // namespace

SessionLockWatcher::Buses SessionLockWatcher::Buses::standard()
{
    // sessionId is left empty, so the session followed is XDG_SESSION_ID's or "auto".
    return {QDBusConnection::sessionBus(), QDBusConnection::systemBus(), {}};
}

SessionLockWatcher::SessionLockWatcher(QObject* parent) : SessionLockWatcher(Buses::standard(), parent) {}

SessionLockWatcher::SessionLockWatcher(const Buses& buses, QObject* parent) : QObject(parent), m_buses(buses)
{
    // m_watching starts all true, so each trigger with a connected bus is subscribed here; for
    // SessionLock this only starts the path lookup.
    for (const Trigger trigger : Triggers)
        subscribe(trigger);
}

SessionLockWatcher::~SessionLockWatcher() = default;

void SessionLockWatcher::setWatching(Trigger trigger, bool on)
{
    // Setting the same value again returns here, so a working proxy is not torn down and rebuilt.
    if (m_watching[slot(trigger)] == on)
        return;
    m_watching[slot(trigger)] = on;
    // subscribe reads m_watching, so the flag must be stored before the call.
    subscribe(trigger);
}

bool SessionLockWatcher::isWatching(Trigger trigger) const
{
    return m_watching[slot(trigger)];
}

bool SessionLockWatcher::isListening(Trigger trigger) const
{
    return m_signals[slot(trigger)] != nullptr;
}

void SessionLockWatcher::subscribe(Trigger trigger)
{
    std::unique_ptr<LockSignals>& source = m_signals[slot(trigger)];
    // Dropping the old proxy first means that resubscribing never leaves two objects delivering
    // the same signal, and switching a trigger off leaves none.
    source.reset();
    if (!m_watching[slot(trigger)])
        return;

    // Only true locks: ActiveChanged(false) when the saver stops and PrepareForSleep(false) after
    // waking are ignored.
    const auto lockWhen = [this, trigger](bool on) {
        if (on)
            emit lockRequested(trigger);
    };
    switch (trigger) {
    case Trigger::ScreenSaver:
    case Trigger::GnomeScreenSaver: {
        // With no bus the slot stays null, so isListening is false; nothing retries until
        // setWatching switches the trigger off and on.
        if (!m_buses.session.isConnected())
            return;
        const bool gnome = trigger == Trigger::GnomeScreenSaver;
        // The two screen savers differ only in service, path and interface name; the signal is the
        // same.
        source = std::make_unique<LockSignals>(
            gnome ? QStringLiteral("org.gnome.ScreenSaver") : QStringLiteral("org.freedesktop.ScreenSaver"),
            gnome ? QStringLiteral("/org/gnome/ScreenSaver") : QStringLiteral("/org/freedesktop/ScreenSaver"),
            gnome ? "org.gnome.ScreenSaver" : "org.freedesktop.ScreenSaver", m_buses.session);
        connect(source.get(), &LockSignals::ActiveChanged, this, lockWhen);
        break;
    }
    case Trigger::Sleep:
        if (!m_buses.system.isConnected())
            return;
        source = std::make_unique<LockSignals>(Login1Service, Login1Path, "org.freedesktop.login1.Manager",
                                               m_buses.system);
        connect(source.get(), &LockSignals::PrepareForSleep, this, lockWhen);
        break;
    case Trigger::SessionLock:
        if (!m_buses.system.isConnected())
            return;
        // Until logind has named the session nothing is subscribed; the reply's handler calls
        // subscribe again.
        if (m_sessionPath.isEmpty()) {
            askForSessionPath();
            return;
        }
        source = std::make_unique<LockSignals>(Login1Service, m_sessionPath, "org.freedesktop.login1.Session",
                                               m_buses.system);
        // Lock carries no argument, so it is passed on as a true.
        connect(source.get(), &LockSignals::Lock, this, [lockWhen] { lockWhen(true); });
        break;
    }
}

// logind sends Lock on every session it locks; only this program's session counts, and its path
// comes from logind.
void SessionLockWatcher::askForSessionPath()
{
    // The flag keeps a second subscribe from sending another GetSession while one is still
    // pending.
    if (m_askedForSessionPath)
        return;
    m_askedForSessionPath = true;
    QString id = m_buses.sessionId;
    if (id.isEmpty())
        id = qEnvironmentVariable("XDG_SESSION_ID", QStringLiteral("auto"));
    QDBusMessage call = QDBusMessage::createMethodCall(Login1Service, Login1Path, Login1Manager,
                                                       QStringLiteral("GetSession"));
    call << id;
    // The pending watcher is parented to this object, so it goes away with the lock watcher and no
    // reply reaches a destroyed one.
    auto* pending = new QDBusPendingCallWatcher(m_buses.system.asyncCall(call, SessionLookupTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, &SessionLockWatcher::sessionPathFound);
}

void SessionLockWatcher::sessionPathFound(QDBusPendingCallWatcher* call)
{
    // deleteLater, not delete, because the watcher is still inside its own finished signal.
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    // No logind, or no session for this program: the session lock stays silent, and is looked up
    // again should it be switched off and on.
    if (reply.isError() || reply.value().path().isEmpty()) {
        // Clearing the flag lets a later subscribe, after switching the trigger off and on, ask
        // again.
        m_askedForSessionPath = false;
        return;
    }
    m_sessionPath = reply.value().path();
    // subscribe checks m_watching again, so if the trigger was switched off while the call was
    // pending, it stays unsubscribed.
    subscribe(Trigger::SessionLock);
}
