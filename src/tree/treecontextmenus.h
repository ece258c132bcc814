#pragma once

#include "services/command.h"

#include <QObject>

class QAction;
class QMenu;
class QWidget;

// The tree's three pop-up menus, one per level. Choosing an item announces its command; the main
// window routes it, the tree first.
class TreeContextMenus : public QObject
{
    Q_OBJECT

public:
    enum class Level { Root, Folder, Record };

    // The menus are children of the given widget.
    explicit TreeContextMenus(QWidget* owner);

    QMenu* menu(Level level) const;
    // The action of a command in one level's menu, or none.
    QAction* action(Level level, CommandId id) const;

signals:
    void commandChosen(CommandId id);

private:
    QMenu* build(QWidget* owner, std::initializer_list<std::pair<const char*, CommandId>> items);

    QMenu* m_root;
    QMenu* m_folder;
    QMenu* m_record;
};
