/*
 * Runs a repeating timer that asks for the idle lock. CActivity's requests start or stop it, and
 * each restart begins the countdown anew. The settings are read again at every restart and tick,
 * so turning the lock off stops the timer at its next tick.
 */
#include "frame/idlelocktimer.h"

#include "app/activity.h"
#include "app/settings.h"

#include <algorithm>

CIdleLockTimer::CIdleLockTimer(const CSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &CIdleLockTimer::tick);
    CActivity& activity = CActivity::instance();
    connect(&activity, &CActivity::restartIdleTimerRequested, this, &CIdleLockTimer::RestartIdleTimer);
    connect(&activity, &CActivity::stopIdleTimerRequested, this, &CIdleLockTimer::StopIdleTimer);
}

CIdleLockTimer::~CIdleLockTimer() = default;

void CIdleLockTimer::RestartIdleTimer()
{
    if (!m_settings.lockAfter) {
        StopIdleTimer();
        return;
    }
    m_timer.start(std::max(m_settings.lockInterval, MinimumInterval));
}

void CIdleLockTimer::StopIdleTimer()
{
    m_timer.stop();
}

void CIdleLockTimer::tick()
{
    if (!m_settings.lockAfter) {
        StopIdleTimer();
        return;
    }
    // With no locked query set, or with the records already locked, nothing is emitted.
    if (m_isLocked && !m_isLocked())
        emit lockRequested();
}
