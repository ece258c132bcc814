#pragma once

#include <QObject>

class QWidget;
class SessionLockWatcher;
struct Settings;

// The locks that come from outside the program: the screen or the session locks, the machine
// goes to sleep ("Lock when the screen locks"), or the window is minimised ("Lock when
// minimised"). Like the idle lock they may find nobody there, so the main window hides the records
// at once and asks nothing.
class SessionLockTriggers : public QObject
{
    Q_OBJECT

public:
    // The settings are the main window's and must outlive this; the window is watched for being
    // minimised. The watcher listens on the standard buses.
    SessionLockTriggers(const Settings& settings, QWidget& window);
    ~SessionLockTriggers() override;

    SessionLockWatcher& watcher() const { return *m_watcher; }

signals:
    // The records should lock now.
    void lockRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Settings& m_settings;
    QWidget& m_window;
    SessionLockWatcher* m_watcher;
};
