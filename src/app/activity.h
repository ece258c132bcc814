#pragma once

#include <QObject>

// Where user activity and the dialogs that pause the idle lock are announced. The main window
// listens and runs its idle lock timer; dialogs and views only announce, so none of them needs
// to know the main window.
class CActivity : public QObject
{
    Q_OBJECT

public:
    static CActivity& instance();

    void RestartIdleTimer() { emit restartIdleTimerRequested(); }
    void StopIdleTimer() { emit stopIdleTimerRequested(); }

signals:
    void restartIdleTimerRequested();
    void stopIdleTimerRequested();

private:
    CActivity() = default;
};
