#pragma once

#include <QObject>

class ButtonMenuBar;
class QAction;
class QMenu;

// Watches menus and reports what the status bar and the idle lock care about: a menu popping up,
// an item being highlighted, and the menus closing.
class MenuWatcher : public QObject
{
    Q_OBJECT

public:
    explicit MenuWatcher(QObject* parent = nullptr);

    // The menu bar's own menus must be watched as well.
    void watch(ButtonMenuBar* bar);
    void watch(QMenu* menu);

signals:
    void menuPopup();
    void itemSelected(QAction* item);
    void menusClosed();
};
