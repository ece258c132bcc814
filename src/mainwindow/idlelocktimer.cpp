/*
 * Runs a repeating timer that Activity restarts and stops, and on each tick asks for a lock when
 * the settings still want one and the records are not locked.
 */
#include "mainwindow/idlelocktimer.h"

#include "services/activity.h"
#include "services/settings.h"

#include <algorithm>

IdleLockTimer::IdleLockTimer(const Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &IdleLockTimer::tick);
    Activity& activity = Activity::instance();
    connect(&activity, &Activity::restartIdleTimerRequested, this, &IdleLockTimer::restartIdleTimer);
    connect(&activity, &Activity::stopIdleTimerRequested, this, &IdleLockTimer::stopIdleTimer);
}

IdleLockTimer::~IdleLockTimer() = default;

void IdleLockTimer::restartIdleTimer()
{
    if (!m_settings.lockAfter) {
        stopIdleTimer();
        return;
    }
    // Stored intervals below the minimum are raised to it: an interval of 0 runs every 10
    // milliseconds.
    m_timer.start(std::max(m_settings.lockInterval, MinimumInterval));
}

void IdleLockTimer::stopIdleTimer()
{
    m_timer.stop();
}

void IdleLockTimer::tick()
{
    if (!m_settings.lockAfter) {
        stopIdleTimer();
        return;
    }
    if (m_isLocked && !m_isLocked())
        emit lockRequested();
}
