/*
 * Builds the tree's three pop-up menus from caption and command pairs. Each action is tagged with
 * its CommandId, and triggering it emits commandChosen, so the menus hold no logic of their own.
 * action() finds an item again by that tag, which lets the owner set tips on items or hide them.
 */
#include "tree/treecontextmenus.h"

#include <QAction>
#include <QMenu>

namespace {

// Marks a separator in a menu's item list.
constexpr const char* Separator = nullptr;

} // namespace

TreeContextMenus::TreeContextMenus(QWidget* owner) : QObject(owner)
{
    // The id paired with a separator is never used; only the null caption marks it.
    m_root = build(owner, {{"&Unlock", CommandId::Unlock},
                           {"&Lock", CommandId::Lock},
                           {Separator, CommandId::Lock},
                           {"&Create Folder...", CommandId::CreateFolder}});
    m_folder = build(owner, {{"&New Record\t Alt+INS", CommandId::NewRecord},
                             {"&Rename\tF2", CommandId::RenameFolder},
                             {"&Delete\tAlt+DEL", CommandId::DeleteFolder}});
    // The copy commands of the other kind of record are hidden when the menu pops up.
    m_record = build(owner, {{"&Rename\tF2", CommandId::RenameRecord},
                             {"&Delete\tAlt+DEL", CommandId::DeleteRecord},
                             {Separator, CommandId::RenameRecord},
                             {"Copy &User Name\tCtrl+B", CommandId::CopyUserName},
                             {"Copy &Password\tCtrl+C", CommandId::CopyPassword},
                             {"Copy N&otes", CommandId::CopyNotes},
                             {"Copy Na&me", CommandId::CopyName},
                             {"Copy &Key", CommandId::CopyKey}});
    // Found by its data tag, so CreateFolder must stay in the root menu, since action returns null
    // otherwise.
    action(Level::Root, CommandId::CreateFolder)->setStatusTip(QStringLiteral("Create a new folder"));
}

QMenu* TreeContextMenus::build(QWidget* owner, std::initializer_list<std::pair<const char*, CommandId>> items)
{
    auto* menu = new QMenu(owner);
    for (const auto& [caption, id] : items) {
        // Compared as a pointer: only a null caption is a separator.
        if (caption == Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(QString::fromLatin1(caption));
        // The command is stored in the action so that action() can find it by id; the captions
        // carry & marks and tab-separated shortcut text and cannot serve as keys.
        item->setData(QVariant::fromValue(id));
        const CommandId command = id;
        // The id is copied into the lambda, so each action announces its own command after the
        // loop has ended.
        connect(item, &QAction::triggered, this, [this, command] { emit commandChosen(command); });
    }
    return menu;
}

QMenu* TreeContextMenus::menu(Level level) const
{
    switch (level) {
    case Level::Folder:
        return m_folder;
    case Level::Record:
        return m_record;
    case Level::Root:
        break;
    }
    // Root is also the fallback for any other Level value.
    return m_root;
}

QAction* TreeContextMenus::action(Level level, CommandId id) const
{
    // Separators are skipped because their data holds no command; the first match wins, and null
    // comes back when the menu lacks the id.
    for (QAction* each : menu(level)->actions()) {
        if (!each->isSeparator() && each->data().value<CommandId>() == id)
            return each;
    }
    return nullptr;
}
