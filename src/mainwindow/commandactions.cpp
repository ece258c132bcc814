/*
 * Builds the main window's menus, toolbar buttons and extra keyboard shortcuts from static tables
 * of items, each giving a caption, command id, status prompt, tooltip, shortcut and optional
 * picture. Every action, when triggered, hands its command id to the router, and whenever a menu
 * is about to show, updateStates() asks the router for each command's enabled and checked state.
 * The File menu holds a block of recent-file actions that sits just before a separator and is
 * rebuilt when the attached list changes. The order of construction matters: the toolbar reuses
 * menu actions, and the recent block needs the File menu and its anchor separator.
 */
#include "mainwindow/commandactions.h"

#include "bars/toolbarpictures.h"
#include "mainwindow/commandrouter.h"
#include "services/recentfilelist.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QToolBar>

#include <optional>

// One row of an action table. A null caption marks a separator, whose other fields are not used. A
// picture gives the action an icon that toolbar buttons show and menus hide.
struct CommandActions::Item
{
    const char* caption; // nullptr: a separator
    CommandId id;
    const char* prompt;
    const char* tip;
    QKeySequence shortcut;
    std::optional<ToolbarPictures::Command> picture = std::nullopt; // on the toolbar
};

namespace {

using Item = CommandActions::Item;
using Picture = ToolbarPictures::Command;

// A top-level menu's caption and its rows, in the order shown.
struct Menu
{
    const char* caption;
    std::initializer_list<Item> items;
};

// Where the recent-file list goes in the File menu.
constexpr CommandId RecentFilesPlace = CommandId::FileMru1;

// Only the null caption matters here. Separators make no action, so the id is never read.
const Item Separator{nullptr, CommandId::AppExit, nullptr, nullptr, {}};

const QString RecentFileCaption = QStringLiteral("Recent File");
const QString RecentFilePrompt = QStringLiteral("Open this document");

// "&Open...\tCtrl+O" as said aloud: "Open".
QString commandName(const QString& caption)
{
    QString name = caption.section(u'\t', 0, 0).remove(u'&');
    // Only a trailing "..." is chopped. "Find &Next...\tF3" gives "Find Next".
    if (name.endsWith(QLatin1String("...")))
        name.chop(3);
    return name;
}

} // namespace

// The menus and this object are children of the window; every action is a child of this object.
CommandActions::CommandActions(const CommandRouter& router, QWidget& window, QToolBar& toolBar)
    : QObject(&window), m_router(router), m_toolBar(&toolBar)
{
    buildMenus(window);
    buildToolBar();
    buildShortcuts(window);
    // Runs once so the File menu shows the list's state from the start. With no list attached, the
    // block is the disabled "Recent File" entry.
    rebuildRecentFiles();
}

QAction* CommandActions::makeAction(const Item& item)
{
    auto* action = new QAction(QString::fromLatin1(item.caption), this);
    // The id travels with the action so updateStates() can ask the router about it.
    action->setData(QVariant::fromValue(item.id));
    if (item.prompt)
        action->setStatusTip(QString::fromLatin1(item.prompt));
    if (item.tip)
        action->setToolTip(QString::fromLatin1(item.tip));
    if (!item.shortcut.isEmpty())
        action->setShortcut(item.shortcut);
    if (item.picture) {
        action->setIcon(ToolbarPictures::icon(*item.picture));
        // The picture is for toolbar buttons; menus show the caption alone.
        action->setIconVisibleInMenu(false);
    }
    const CommandId id = item.id;
    // The id is captured by value because the item is a row of a local table that is gone once
    // building ends.
    connect(action, &QAction::triggered, this, [this, id] { m_router.execute(id); });
    return action;
}

void CommandActions::buildMenus(QWidget& window)
{
    const Menu menus[] = {
        {"&File",
         {
             {"&New\tCtrl+N", CommandId::FileNew, "Create a new document", "New",
              QKeySequence(Qt::CTRL | Qt::Key_N), Picture::New},
             {"&Open...\tCtrl+O", CommandId::FileOpen, "Open an existing document", "Open",
              QKeySequence(Qt::CTRL | Qt::Key_O), Picture::Open},
             {"&Save\tCtrl+S", CommandId::FileSave, "Save the active document", "Save",
              QKeySequence(Qt::CTRL | Qt::Key_S), Picture::Save},
             {"Save &As...",
              CommandId::FileSaveAs,
              "Save the active document with a new name",
              "Save As",
              {}},
             Separator,
             {"&Import...",
              CommandId::FileImport,
              "Add the folders and records of a JSON or CSV file to the document",
              "Import",
              {}},
             {"&Export...",
              CommandId::FileExport,
              "Write the document to a JSON, CSV or KeePass XML file",
              "Export",
              {}},
             Separator,
             {"", RecentFilesPlace, nullptr, nullptr, {}},
             Separator,
             {"E&xit", CommandId::AppExit, "Quit the application; prompts to save documents", "Exit", {}},
         }},
        {"&Edit",
         {
             {"&Find...\tAlt+F3, Ctrl+F", CommandId::EditFind, "Find record or folder", "Find",
              QKeySequence(Qt::ALT | Qt::Key_F3), Picture::Find},
             {"Find &Next...\tF3", CommandId::EditFindNext, "Find next", "Find next",
              QKeySequence(Qt::Key_F3), Picture::FindNext},
             Separator,
             {"&Change Password ...", CommandId::ChangePassword, "Change password", "Change password", {}},
             Separator,
             {"Copy &User Name\tCtrl+B", CommandId::CopyUserName,
              "Copy the user name of the selected record to the clipboard", "Copy User Name",
              QKeySequence(Qt::CTRL | Qt::Key_B)},
             // Ctrl+C is the tree's own key: in a text field it copies the selection.
             {"Copy &Password\tCtrl+C",
              CommandId::CopyPassword,
              "Copy the password of the selected record to the clipboard",
              "Copy Password",
              {}},
             {"Copy N&otes",
              CommandId::CopyNotes,
              "Copy the notes of the selected record to the clipboard",
              "Copy Notes",
              {}},
             {"Copy Na&me",
              CommandId::CopyName,
              "Copy the registration name of the selected record to the clipboard",
              "Copy Name",
              {}},
             {"Copy &Key",
              CommandId::CopyKey,
              "Copy the registration code of the selected record to the clipboard",
              "Copy Key",
              {}},
         }},
        {"&New",
         {
             {"&Folder...", CommandId::CreateFolder, "Create a new folder", "Create a new folder", {}},
             {"&Record...", CommandId::AddRecord, "Add a new record to folder", "Add a new record", {}},
         }},
        {"&View",
         {
             {"&Status Bar", CommandId::ViewStatusBar, "Show or hide the status bar", "Toggle StatusBar", {}},
             Separator,
             {"&Options", CommandId::ViewOptions, "Program options", "Options", {}},
         }},
        {"&Help",
         {
             {"&Contents", CommandId::HelpContents, "Help topics", "Help topics", {}},
             {"&Index", CommandId::HelpIndex, "Help Index", "Help Index", {}},
             Separator,
             {"&Tip of the day...",
              CommandId::TipOfTheDay,
              "Display the tip of the day",
              "Tip of the day",
              {}},
             {"&View License", CommandId::ViewLicense, "View License", "View License", {}},
             Separator,
             {"&About ...",
              CommandId::AppAbout,
              "Display program information, version number and copyright",
              "About",
              {}},
         }},
    };

    for (const Menu& each : menus) {
        auto* menu = new QMenu(QString::fromLatin1(each.caption), &window);
        m_menus << menu;
        for (const Item& item : each.items) {
            // The first separator in the File menu after the placeholder becomes m_recentEnd, the
            // anchor that recent entries are inserted before.
            if (!item.caption) {
                QAction* separator = menu->addSeparator();
                if (menu == m_fileMenu && !m_recentEnd && !m_recentActions.isEmpty())
                    m_recentEnd = separator;
                continue;
            }
            // The placeholder row gets no command action; it is how the File menu is recognised.
            if (item.id == RecentFilesPlace) {
                m_fileMenu = menu;
                // A stand-in until the list is filled: the separator after it marks the place.
                m_recentActions << menu->addAction(RecentFileCaption);
                continue;
            }
            QAction* action = makeAction(item);
            menu->addAction(action);
            // The shortcuts work wherever the focus is in the window.
            window.addAction(action);
            // Kept by id so single actions can be adjusted below and updateStates() can reach
            // every one.
            m_actions[item.id] = action;
        }
        // States are refreshed only just before a menu opens; toolbar buttons get the same refresh
        // then.
        connect(menu, &QMenu::aboutToShow, this, &CommandActions::updateStates);
    }
    // Ctrl+F finds as well, the key most programs use for it.
    m_actions[CommandId::EditFind]->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_F)});
    // F1 opens the help's contents, as in most programs.
    m_actions[CommandId::HelpContents]->setShortcut(QKeySequence(Qt::Key_F1));
    // Starts checked, matching a shown status bar. updateStates() then follows the router's
    // checked state.
    m_actions[CommandId::ViewStatusBar]->setCheckable(true);
    m_actions[CommandId::ViewStatusBar]->setChecked(true);
}

void CommandActions::buildToolBar()
{
    // The buttons whose commands are not in the menus under the same tip have actions of their own.
    const Item ownButtons[] = {
        {"Add folder", CommandId::CreateFolder, "Create a new folder", "Add folder", {}, Picture::AddFolder},
        {"Add record",
         CommandId::AddRecord,
         "Add a new record to folder",
         "Add record",
         {},
         Picture::AddRecord},
        {"Lock", CommandId::Lock, "Lock", "Lock", {}, Picture::Lock},
    };
    // These actions are not added to the window or to m_actions, so they have no shortcuts and
    // live only on the toolbar.
    for (const Item& item : ownButtons)
        m_toolbarActions[item.id] = makeAction(item);
    // These buttons share the menu's action, so one enabled state and icon serve both. at() needs
    // buildMenus() to have run first.
    for (const CommandId id : {CommandId::FileNew, CommandId::FileOpen, CommandId::FileSave,
                               CommandId::EditFind, CommandId::EditFindNext})
        m_toolbarActions[id] = m_actions.at(id);

    const auto add = [this](CommandId id) {
        QAction* action = m_toolbarActions.at(id);
        m_toolBar->addAction(action);
        // A picture button is named after its command, without the menu's mnemonic and shortcut.
        m_toolBar->widgetForAction(action)->setAccessibleName(commandName(action->text()));
    };
    add(CommandId::FileNew);
    add(CommandId::FileOpen);
    add(CommandId::FileSave);
    m_toolBar->addSeparator();
    add(CommandId::CreateFolder);
    add(CommandId::AddRecord);
    add(CommandId::Lock);
    m_toolBar->addSeparator();
    add(CommandId::EditFind);
    add(CommandId::EditFindNext);
}

void CommandActions::buildShortcuts(QWidget& window)
{
    // Commands with no menu row or button. They are added to the window only so their keys work
    // anywhere in it, and kept in m_actions so updateStates() covers them.
    const Item shortcuts[] = {
        {"Insert new", CommandId::InsertNew, "Insert new", nullptr, QKeySequence(Qt::ALT | Qt::Key_Insert)},
        {"Delete", CommandId::DeleteItem, "Delete", nullptr, QKeySequence(Qt::ALT | Qt::Key_Delete)},
        {"Next pane", CommandId::NextPane, "Switch to the next window pane", nullptr,
         QKeySequence(Qt::Key_F6)},
        {"Previous pane", CommandId::PreviousPane, "Switch back to the previous window pane", nullptr,
         QKeySequence(Qt::SHIFT | Qt::Key_F6)},
    };
    for (const Item& item : shortcuts) {
        QAction* action = makeAction(item);
        window.addAction(action);
        m_actions[item.id] = action;
    }
}

// Matches the full title including its ampersand, such as "&File"; no match gives null.
QMenu* CommandActions::menu(const QString& caption) const
{
    for (QMenu* each : m_menus) {
        if (each->title() == caption)
            return each;
    }
    return nullptr;
}

QAction* CommandActions::action(CommandId id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QAction* CommandActions::toolbarAction(CommandId id) const
{
    const auto found = m_toolbarActions.find(id);
    return found == m_toolbarActions.end() ? nullptr : found->second;
}

void CommandActions::setRecentFiles(RecentFileList* list)
{
    // Drops every connection from the old list to this object before the new list is attached.
    if (m_recentFiles)
        disconnect(m_recentFiles, nullptr, this, nullptr);
    m_recentFiles = list;
    if (list)
        connect(list, &RecentFileList::changed, this, &CommandActions::rebuildRecentFiles);
    rebuildRecentFiles();
}

void CommandActions::rebuildRecentFiles()
{
    // Every earlier entry goes, the placeholder included; each is taken off the menu now and
    // deleted later from the event loop.
    for (QAction* old : std::as_const(m_recentActions)) {
        m_fileMenu->removeAction(old);
        old->deleteLater();
    }
    m_recentActions.clear();

    // No attached list counts as an empty list.
    const QStringList entries = m_recentFiles ? m_recentFiles->entries() : QStringList();
    if (entries.isEmpty()) {
        // As the list is shown when there is nothing in it.
        auto* none = new QAction(RecentFileCaption, this);
        none->setEnabled(false);
        // Inserting before m_recentEnd keeps the block above its separator. A null anchor would
        // append the entry at the menu's end.
        m_fileMenu->insertAction(m_recentEnd, none);
        m_recentActions << none;
        return;
    }
    // At most MruCommandCount entries are shown, each bound to its own command id from
    // mruCommand(i).
    for (int i = 0; i < entries.size() && i < MruCommandCount; ++i) {
        QString shown = QDir::toNativeSeparators(entries.at(i));
        // Ampersands are doubled so a path's "&" shows instead of making a mnemonic. The second
        // entry "/a/R&D.qly" reads "&2 /a/R&&D.qly", with 2 as its mnemonic.
        shown.replace(u'&', QStringLiteral("&&"));
        // The empty caption is replaced just below.
        const Item item{"", mruCommand(i), nullptr, nullptr, {}};
        QAction* action = makeAction(item);
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setStatusTip(RecentFilePrompt);
        m_fileMenu->insertAction(m_recentEnd, action);
        m_recentActions << action;
    }
}

void CommandActions::updateStates()
{
    const auto update = [this](QAction* action) {
        const auto id = action->data().value<CommandId>();
        // Recent-file actions are in neither map, so their states are not refreshed here.
        const CommandState state = m_router.state(id);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
    };
    // Actions shared by both maps are updated twice, with the same result.
    for (const auto& [id, action] : m_actions)
        update(action);
    for (const auto& [id, action] : m_toolbarActions)
        update(action);
}
