#pragma once

#include "services/command.h"
#include "services/settings.h"
#include "widgets/dialogrunner.h"

#include <QByteArray>
#include <QModelIndex>
#include <QPersistentModelIndex>

#include <functional>

class HierarchyModel;
class QTreeView;

// The user's commands that change the hierarchy: create a folder, add a record through a dialog,
// insert a new automatically named record, rename, and delete, with the Alt+Ins and Alt+Del keys.
// They work on the tree's model and selection, whichever way they were chosen; those that must
// not run while the records are locked ask the lock themselves.
class TreeCommands : public CommandTarget
{
public:
    // The view's model must be the document's hierarchy. The settings are the main window's; until
    // they are given, the commands keep their own defaults.
    TreeCommands(QTreeView& view, const Settings& settings);
    explicit TreeCommands(QTreeView& view);

    // The main window's settings; not owned. None brings back the defaults.
    void setSettings(const Settings* settings) { m_settings = settings ? settings : &m_ownSettings; }

    // Whether the records are locked now; without it they never are.
    void setLockedQuery(std::function<bool()> isLocked) { m_isLocked = std::move(isLocked); }
    // How the two dialogs are shown; exec() unless a test drives them.
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void createFolder();
    void addRecord();
    void newRecord();
    void renameFolder();
    void renameRecord();
    void deleteFolder();
    void deleteRecord();
    // Alt+Ins: a folder on the root, else a new record in the selected folder or the record's.
    void insertNew();
    // Alt+Del: the selected folder or record.
    void deleteItem();

    // "New Password 1", "New Misc 3", ...: the first such name no record of the folder bears.
    static QByteArray newRecordName(const HierarchyModel& model, const QModelIndex& folder);

    // CommandTarget: the editing commands by their identifiers.
    bool handleCommand(CommandId id) override;

private:
    HierarchyModel* model() const;
    bool locked() const;
    QModelIndex selected() const;
    // After a question or a dialog, before acting: whether the item still exists, is still the
    // selected one and the records are not locked.
    bool stillSelected(const QPersistentModelIndex& item) const;
    // After a dialog: true, and said, when the records locked while it was open.
    bool lockedMeanwhile() const;
    bool select(const QModelIndex& item);
    void showItem(const QModelIndex& item);
    void renameSelected(bool folder);

    QTreeView& m_view;
    Settings m_ownSettings;
    const Settings* m_settings = &m_ownSettings;
    std::function<bool()> m_isLocked;
    DialogRunner m_runDialog = execDialog;
};
