#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

struct Settings;

// Locks the records after the lock interval without user activity, while "Lock after" is on.
// Every sign of activity restarts it and the dialogs that would otherwise be locked under stop it;
// both arrive through Activity. It is not running until the first sign of activity. It keeps
// ticking once the records are locked: later ticks find them locked and do nothing.
class IdleLockTimer : public QObject
{
    Q_OBJECT

public:
    // The running timer's identifier; 0 while none runs.
    static constexpr int TimerId = 1;
    // The shortest period: a smaller stored interval would spin without pause.
    static constexpr int MinimumInterval = 10;

    // Listens to Activity from now on. The settings are the main window's and must outlive it.
    explicit IdleLockTimer(const Settings& settings, QObject* parent = nullptr);
    ~IdleLockTimer() override;

    // Whether the records are locked now; without it there is no tree, and nothing locks.
    void setLockedQuery(std::function<bool()> isLocked) { m_isLocked = std::move(isLocked); }

    void restartIdleTimer();
    void stopIdleTimer();

    int timerId() const { return m_timer.isActive() ? TimerId : 0; }
    bool isRunning() const { return m_timer.isActive(); }
    // The period the timer runs with.
    int interval() const { return m_timer.interval(); }

public slots:
    // What the timer does when it fires; tests call it instead of waiting.
    void tick();

signals:
    // The records should lock now: the main window runs the Lock command.
    void lockRequested();

private:
    const Settings& m_settings;
    std::function<bool()> m_isLocked;
    QTimer m_timer;
};
