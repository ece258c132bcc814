#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

class LockSignals;
class QDBusPendingCallWatcher;

// Tells when the records should lock because the session is leaving the user's hands: the screen
// saver or screen lock starts, logind locks the session, or the machine is about to sleep. Each
// source can be switched off, and one whose bus or service is absent simply never speaks.
class SessionLockWatcher : public QObject
{
    Q_OBJECT

public:
    enum class Trigger {
        ScreenSaver,      // org.freedesktop.ScreenSaver ActiveChanged(true), session bus
        GnomeScreenSaver, // org.gnome.ScreenSaver ActiveChanged(true), session bus
        Sleep,            // org.freedesktop.login1.Manager PrepareForSleep(true), system bus
        SessionLock,      // org.freedesktop.login1.Session Lock of this session, system bus
    };
    Q_ENUM(Trigger)
    static constexpr std::array<Trigger, 4> Triggers{Trigger::ScreenSaver, Trigger::GnomeScreenSaver,
                                                     Trigger::Sleep, Trigger::SessionLock};

    // Where the signals come from. Tests put a private bus in place of both.
    struct Buses
    {
        QDBusConnection session;
        QDBusConnection system;
        // The logind session to follow; empty follows XDG_SESSION_ID's, or without it the one
        // logind finds for this program ("auto").
        QString sessionId;

        static Buses standard();
    };

    explicit SessionLockWatcher(QObject* parent = nullptr);
    explicit SessionLockWatcher(const Buses& buses, QObject* parent = nullptr);
    ~SessionLockWatcher() override;

    // Every trigger is on at first.
    void setWatching(Trigger trigger, bool on);
    bool isWatching(Trigger trigger) const;
    // Whether the trigger is subscribed to on its bus: false where the bus is absent, and for the
    // session lock until logind has named the session.
    bool isListening(Trigger trigger) const;
    // The object path of the logind session followed, once logind has named it.
    QString sessionPath() const { return m_sessionPath; }

signals:
    // Lock now; the trigger says why.
    void lockRequested(SessionLockWatcher::Trigger trigger);

private:
    static std::size_t slot(Trigger trigger) { return static_cast<std::size_t>(trigger); }
    void subscribe(Trigger trigger);
    void askForSessionPath();
    void sessionPathFound(QDBusPendingCallWatcher* call);

    Buses m_buses;
    QString m_sessionPath;
    bool m_askedForSessionPath = false;
    std::array<bool, 4> m_watching{true, true, true, true};
    std::array<std::unique_ptr<LockSignals>, 4> m_signals;
};
