#include "tree/rootexpansionguard.h"

#include "document/hierarchymodel.h"
#include "services/activity.h"
#include "tree/recordlock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

namespace {

QModelIndex rootOf(const QTreeView& view)
{
    const auto* model = qobject_cast<const HierarchyModel*>(view.model());
    return model ? model->root() : QModelIndex();
}

} // namespace

RootExpansionGuard::RootExpansionGuard(QTreeView& view, RecordLock& lock)
    : QObject(&view), m_view(view), m_lock(lock)
{
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
}

bool RootExpansionGuard::rootHasChildren() const
{
    const QModelIndex root = rootOf(m_view);
    return root.isValid() && m_view.model()->rowCount(root) > 0;
}

QRect RootExpansionGuard::rootButtonArea() const
{
    // The branch column left of a top-level item holds its plus or minus button.
    const QModelIndex root = rootOf(m_view);
    if (!root.isValid() || !m_view.rootIsDecorated())
        return {};
    const QRect item = m_view.visualRect(root);
    if (!item.isValid())
        return {};
    return QRect(item.left() - m_view.indentation(), item.top(), m_view.indentation(), item.height());
}

void RootExpansionGuard::toggleRoot()
{
    const QModelIndex root = rootOf(m_view);
    if (m_view.isExpanded(root)) {
        m_lock.rootCollapsing();
        m_view.collapse(root);
    } else if (m_lock.mayExpandRoot()) {
        m_view.expand(root);
    }
}

bool RootExpansionGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Only the user's keys and clicks concern the root: every other event goes by without a word
    // to the view or its model.
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == &m_view && isGuarding())
            return onKey(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (watched == m_view.viewport() && isGuarding())
            return onMouse(static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool RootExpansionGuard::isGuarding() const
{
    return !m_forwarding && m_view.itemsExpandable() && rootHasChildren();
}

bool RootExpansionGuard::onKey(QKeyEvent* event)
{
    const QModelIndex root = rootOf(m_view);
    if (m_view.currentIndex() != root)
        return false;
    const bool expanded = m_view.isExpanded(root);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Asterisk:
    case Qt::Key_Right:
        // Unlocked, the key goes on to the tree and opens the root its own way.
        return !expanded && !m_lock.mayExpandRoot();
    case Qt::Key_Minus:
    case Qt::Key_Left:
        if (expanded)
            m_lock.rootCollapsing();
        return false;
    default:
        return false;
    }
}

bool RootExpansionGuard::onMouse(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint at = event->position().toPoint();
    const QRect button = rootButtonArea();
    const bool onButton = button.contains(at);
    const bool onRootRow = m_view.indexAt(at) == rootOf(m_view) && !onButton;

    if (onButton) {
        // The tree opens or closes on the press or on the release, as its style says: both are
        // kept from it, and the press does the work. A password prompt may run in between.
        if (event->type() == QEvent::MouseButtonPress) {
            Activity::instance().restartIdleTimer();
            toggleRoot();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            toggleRoot();
        }
        return true;
    }
    if (onRootRow && event->type() == QEvent::MouseButtonDblClick && m_view.expandsOnDoubleClick()) {
        // The tree handles the double click in every other respect, but without opening or
        // closing the root itself; then the root opens or closes through the lock, unless the
        // double click went into a label edit.
        m_view.setExpandsOnDoubleClick(false);
        m_forwarding = true;
        QCoreApplication::sendEvent(m_view.viewport(), event);
        m_forwarding = false;
        m_view.setExpandsOnDoubleClick(true);
        if (!m_view.indexWidget(rootOf(m_view)))
            toggleRoot();
        return true;
    }
    return false;
}
