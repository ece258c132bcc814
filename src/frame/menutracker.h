#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

// Watches menus and reports what the status bar and the idle lock care about: a menu popping up,
// an item (or a menu-bar title) being highlighted, and the menus closing.
class CMenuTracker : public QObject
{
    Q_OBJECT

public:
    explicit CMenuTracker(QObject* parent = nullptr);

    void watch(QMenuBar* bar);
    void watch(QMenu* menu);

signals:
    void menuPopup();
    void itemSelected(QAction* item);
    void menusClosed();
};
