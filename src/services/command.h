#pragma once

#include <QMetaType>

// The program's commands. Menus, the toolbar, the shortcuts and the tree's context menus all
// name a command; the main window hands it along a chain of targets (the tree, the document, the
// main window, the application) until one handles it.
enum class CommandId {
    // File
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    FileImport,
    FileExport,
    FileMru1,
    FileMru2,
    FileMru3,
    FileMru4,
    AppExit,
    // Edit
    EditFind,
    EditFindNext,
    ChangePassword,
    // Edit: copying a record's texts to the clipboard
    CopyUserName,
    CopyPassword,
    CopyNotes,
    CopyName,
    CopyKey,
    // New (and the toolbar's Add folder / Add record)
    CreateFolder,
    AddRecord,
    // View
    ViewStatusBar,
    ViewOptions,
    // Help
    HelpContents,
    HelpIndex,
    TipOfTheDay,
    ViewLicense,
    AppAbout,
    // Locking
    Lock,
    Unlock,
    // The tree's context menus
    NewRecord,
    RenameFolder,
    RenameRecord,
    DeleteFolder,
    DeleteRecord,
    // Shortcuts without a menu item
    InsertNew,
    DeleteItem,
    NextPane,
    PreviousPane,
};

constexpr int MruCommandCount = 4;

constexpr CommandId mruCommand(int index)
{
    return static_cast<CommandId>(static_cast<int>(CommandId::FileMru1) + index);
}

constexpr int mruIndex(CommandId id)
{
    const int index = static_cast<int>(id) - static_cast<int>(CommandId::FileMru1);
    return (index >= 0 && index < MruCommandCount) ? index : -1;
}

// How a command shows in the menus and on the toolbar. Every command is enabled unless a target
// says otherwise.
struct CommandState
{
    bool enabled = true;
    bool checked = false;
};

// One link of the command chain.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;

    // True when this target handled the command; the chain then stops.
    virtual bool handleCommand(CommandId id) = 0;
    // True when this target decides the command's state; the chain then stops.
    virtual bool updateCommand(CommandId id, CommandState& state)
    {
        (void)id;
        (void)state;
        return false;
    }
};

Q_DECLARE_METATYPE(CommandId)
