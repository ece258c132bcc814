#pragma once

#include <QObject>

// Where user activity and the dialogs that pause the idle lock are announced. The main window
// listens and runs its idle lock timer; dialogs and views only announce, so none of them needs
// to know the main window.
class Activity : public QObject
{
    Q_OBJECT

public:
    static Activity& instance();

    void restartIdleTimer() { emit restartIdleTimerRequested(); }
    void stopIdleTimer() { emit stopIdleTimerRequested(); }

signals:
    void restartIdleTimerRequested();
    void stopIdleTimerRequested();

private:
    Activity() = default;
};
