#pragma once

#include "services/command.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <map>

class CommandRouter;
class RecentFileList;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

// The main menu, the toolbar and the shortcuts without a menu item, all as actions that hand their
// command to the router. Captions, status-bar prompts, tooltips and shortcuts are the program's
// own texts. The menus are the window's, for whatever menu bar shows them.
class CommandActions : public QObject
{
    Q_OBJECT

public:
    // Makes the menus, fills the toolbar, and gives the window every shortcut: a menu that is
    // never shown does not run its items' shortcuts, the window does.
    CommandActions(const CommandRouter& router, QWidget& window, QToolBar& toolBar);

    QList<QMenu*> menus() const { return m_menus; }
    QMenu* menu(const QString& caption) const;
    QToolBar* toolBar() const { return m_toolBar; }

    // The action of a main-menu command or a shortcut; none for the toolbar-only buttons.
    QAction* action(CommandId id) const;
    // The toolbar button's action for a command; none when the toolbar has no such button.
    QAction* toolbarAction(CommandId id) const;
    QList<QAction*> recentFileActions() const { return m_recentActions; }

    // The files listed in the File menu; not owned, may be none.
    void setRecentFiles(RecentFileList* list);

    // Asks the router how each command shows, as the idle-time update does.
    void updateStates();

    // One menu item, toolbar button or shortcut: caption, command, prompt, tooltip, keys, picture.
    struct Item;

private:
    QAction* makeAction(const Item& item);
    void buildMenus(QWidget& window);
    void buildToolBar();
    void buildShortcuts(QWidget& window);
    void rebuildRecentFiles();

    const CommandRouter& m_router;
    QList<QMenu*> m_menus;
    QToolBar* m_toolBar;
    std::map<CommandId, QAction*> m_actions;
    std::map<CommandId, QAction*> m_toolbarActions;
    QList<QAction*> m_recentActions;
    QAction* m_recentEnd = nullptr; // the separator after the recent-file list
    QMenu* m_fileMenu = nullptr;
    QPointer<RecentFileList> m_recentFiles;
};
