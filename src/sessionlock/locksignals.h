#pragma once

#include <QDBusAbstractInterface>

// A remote object's lock-related D-Bus signals as Qt signals, so they connect like any other.
// Only the signals that are connected are asked of the bus.
class LockSignals : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    LockSignals(const QString& service, const QString& path, const char* interface,
                const QDBusConnection& bus, QObject* parent = nullptr);

signals:
    // The screen savers' (org.freedesktop.ScreenSaver, org.gnome.ScreenSaver).
    void ActiveChanged(bool active);
    // logind's manager: true before the machine sleeps, false after it wakes.
    void PrepareForSleep(bool start);
    // logind's session: lock the screen now.
    void Lock();
};
