#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Hands the events of another object (a window, or the whole application) to a handler before
// that object sees them. The handler returns true to swallow an event. The hook can be moved to
// another object or stopped at any time, also from inside its handler, and it removes itself when
// it is destroyed.
class EventHook : public QObject
{
public:
    using Handler = std::function<bool(QObject* target, QEvent* event)>;

    explicit EventHook(Handler handler, QObject* parent = nullptr);
    ~EventHook() override;
    EventHook(const EventHook&) = delete;
    EventHook& operator=(const EventHook&) = delete;

    // Starts watching `watched` (none stops watching).
    void watch(QObject* watched);
    QObject* watched() const { return m_watched; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    QPointer<QObject> m_watched;
    Handler m_handler;
};
