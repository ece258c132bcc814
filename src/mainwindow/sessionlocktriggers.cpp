#include "mainwindow/sessionlocktriggers.h"

#include "services/settings.h"
#include "sessionlock/sessionlockwatcher.h"

#include <QEvent>
#include <QWidget>

SessionLockTriggers::SessionLockTriggers(const Settings& settings, QWidget& window)
    : QObject(&window), m_settings(settings), m_window(window), m_watcher(new SessionLockWatcher(this))
{
    connect(m_watcher, &SessionLockWatcher::lockRequested, this, [this] {
        // Read at the moment of the lock: Options may have changed it since.
        if (m_settings.lockOnScreenLock)
            emit lockRequested();
    });
    window.installEventFilter(this);
}

// The window forgets the filter by itself when this goes.
SessionLockTriggers::~SessionLockTriggers() = default;

bool SessionLockTriggers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::WindowStateChange && m_window.isMinimized() &&
        m_settings.lockWhenMinimised)
        emit lockRequested();
    return QObject::eventFilter(watched, event);
}
