/*
 * Puts itself as an event filter on one object at a time and passes each filtered event to the
 * handler; watch moves the filter or takes it away.
 */
#include "bars/eventhook.h"

EventHook::EventHook(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

EventHook::~EventHook()
{
    watch(nullptr);
}

void EventHook::watch(QObject* watched)
{
    // Watching the same object again does nothing, so the filter is never installed twice.
    if (m_watched == watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = watched;
    if (m_watched)
        m_watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* target, QEvent* event)
{
    // Nothing once the hook has stopped watching.
    return m_watched && m_handler(target, event);
}
