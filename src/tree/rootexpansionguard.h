#pragma once

#include <QObject>

class RecordLock;
class QKeyEvent;
class QMouseEvent;
class QTreeView;

// Stands between the user and the tree's root: the tree has no veto on an expansion, so the
// gestures that would open or close the root (its plus or minus button, a double click on it, and
// the + - * Right and Left keys while it is current) are caught before the tree sees them. Opening
// asks the lock first and is refused when unlocking is; closing locks first. Programmatic
// expanding and collapsing are not affected.
class RootExpansionGuard : public QObject
{
    Q_OBJECT

public:
    // Watches the view and its viewport from now on; a child of the view. Its owner destroys it
    // before the view's own destructor starts (a member of the view's class, or an object declared
    // after the view): a view being torn down still sends events, and is no longer a tree view.
    RootExpansionGuard(QTreeView& view, RecordLock& lock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onKey(QKeyEvent* event);
    bool onMouse(QMouseEvent* event);
    // Opens or closes the root as the user asked, through the lock.
    void toggleRoot();
    // Whether the root's gestures are caught now: not while one is handed on to the tree, and only
    // while the tree may expand and the root has something to show.
    bool isGuarding() const;
    bool rootHasChildren() const;
    QRect rootButtonArea() const;

    QTreeView& m_view;
    RecordLock& m_lock;
    // Set while a double click is handed on to the tree.
    bool m_forwarding = false;
};
