/*
 * Routes one watched object's events to a handler through a Qt event filter, moving the filter
 * when the watched object changes.
 */
#include "bars/subclasswnd.h"

CSubclassWnd::CSubclassWnd(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{}

CSubclassWnd::~CSubclassWnd()
{
    // Removes the filter, so the object stops calling into this hook.
    watch(nullptr);
}

void CSubclassWnd::watch(QObject* watched)
{
    if (m_watched == watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = watched;
    if (m_watched)
        m_watched->installEventFilter(this);
}

bool CSubclassWnd::eventFilter(QObject* target, QEvent* event)
{
    // Nothing once the hook has stopped watching.
    return m_watched && m_handler(target, event);
}
