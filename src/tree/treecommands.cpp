/*
 * Carries out the commands that edit the hierarchy on the tree's current item. Each command reads
 * the view's model as a HierarchyModel and the current index. Where the user must answer, it runs
 * a dialog or a yes/no question and then checks again that the records did not lock and the target
 * is still there before changing the model. It finally selects and scrolls to what it made. The
 * lock is reached only through the query given to setLockedQuery and dialogs only through the
 * runner, so menus, keys and tests take the same path. insertNew and deleteItem first make their
 * target current and then reuse the folder and record commands, which read that selection.
 */
#include "tree/treecommands.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "services/messageservice.h"
#include "services/settings.h"
#include "tree/addrecorddialog.h"
#include "tree/newfolderdialog.h"
#include "tree/recordlock.h"

#include <QPersistentModelIndex>
#include <QTreeView>

namespace {

// Reports a model change that returned an invalid index; the caption is read as Latin-1.
void showFailure(const char* text)
{
    MessageService::show(QString::fromLatin1(text), MessageIcon::Exclamation);
}

bool confirmed(const QString& text)
{
    // No is the preselected answer passed to ask, so only an explicit Yes lets a delete go ahead.
    return MessageService::ask(text, MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
}

} // namespace

// Keeps a pointer to the caller's settings, which must outlive the commands; the other constructor
// leaves m_settings on the built-in defaults.
TreeCommands::TreeCommands(QTreeView& view, const Settings& settings) : m_view(view), m_settings(&settings) {}

TreeCommands::TreeCommands(QTreeView& view) : m_view(view) {}

// ---- the tree -----------------------------------------------------------------------------------

HierarchyModel* TreeCommands::model() const
{
    return qobject_cast<HierarchyModel*>(m_view.model());
}

bool TreeCommands::locked() const
{
    // With no query installed the function is empty and the records count as unlocked; the test
    // first also avoids calling an empty std::function, which would throw.
    return m_isLocked && m_isLocked();
}

QModelIndex TreeCommands::selected() const
{
    return m_view.currentIndex();
}

bool TreeCommands::stillSelected(const QPersistentModelIndex& item) const
{
    // The question may have waited while the idle lock closed the tree, or the item went.
    return item.isValid() && selected() == item && !locked();
}

bool TreeCommands::lockedMeanwhile() const
{
    if (!locked())
        return false;
    RecordLock::tellLocked();
    return true;
}

bool TreeCommands::select(const QModelIndex& item)
{
    // Refuses an invalid index, an index from another model and a view without a selection model;
    // false tells the caller nothing was made current.
    if (!item.isValid() || item.model() != m_view.model() || !m_view.selectionModel())
        return false;
    // ClearAndSelect makes the item both current and the only selected one, which is what
    // selected() and the commands called next read.
    m_view.selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    return true;
}

void TreeCommands::showItem(const QModelIndex& item)
{
    select(item);
    // Scrolling to it opens its folder when that is closed.
    m_view.scrollTo(item);
}

// ---- create and add -----------------------------------------------------------------------------

void TreeCommands::createFolder()
{
    HierarchyModel* hierarchy = model();
    if (!hierarchy)
        return;
    if (locked()) {
        RecordLock::tellLocked();
        return;
    }
    NewFolderDialog dialog(m_view.window());
    // The lock is checked before the dialog and again after it, since the records may have locked
    // while the modal dialog was open; lockedMeanwhile also tells the user.
    if (m_runDialog(dialog) != QDialog::Accepted || lockedMeanwhile())
        return;
    // An invalid index means the model refused the folder, which is reported instead of shown.
    const QModelIndex folder = hierarchy->addFolder(dialog.folderName(), dialog.folderKind());
    if (!folder.isValid()) {
        showFailure("Failed to create folder");
        return;
    }
    showItem(folder);
}

void TreeCommands::addRecord()
{
    HierarchyModel* hierarchy = model();
    if (!hierarchy)
        return;
    if (locked()) {
        RecordLock::tellLocked();
        return;
    }
    AddRecordDialog dialog(*hierarchy, m_view.window());
    if (m_runDialog(dialog) != QDialog::Accepted || lockedMeanwhile())
        return;
    // Exactly as typed: a name in other letter case is another folder.
    const QModelIndex folder = hierarchy->findFolder(dialog.folderName(), true, true, 0);
    // A name that matches no existing folder is refused here; no folder is created for it.
    if (!folder.isValid()) {
        showFailure("Specified folder does not exist");
        return;
    }
    const QModelIndex record = hierarchy->addRecord(folder, dialog.recordName());
    if (!record.isValid()) {
        showFailure("Failed to add record");
        return;
    }
    showItem(record);
}

// Tries k = 1, 2, ... until the folder has no record of that name: with "New Password 1" and "New
// Password 2" present it returns "New Password 3". The loop ends because a folder holds finitely
// many records.
QByteArray TreeCommands::newRecordName(const HierarchyModel& model, const QModelIndex& folder)
{
    const QString& word = RecordKinds::of(model.folderKind(folder)).newRecordWord;
    for (int k = 1;; ++k) {
        const QByteArray name = QStringLiteral("New %1 %2").arg(word).arg(k).toLatin1();
        if (!model.findRecord(folder, name, true, true, 0).isValid())
            return name;
    }
}

void TreeCommands::newRecord()
{
    HierarchyModel* hierarchy = model();
    const QModelIndex folder = selected();
    // Needs a folder to be current; insertNew makes the folder current before calling.
    if (!hierarchy || !hierarchy->isFolder(folder))
        return;
    const QModelIndex record = hierarchy->addRecord(folder, newRecordName(*hierarchy, folder));
    if (!record.isValid()) {
        showFailure("Failed to add record");
        return;
    }
    // The row is selected and scrolled into view first, so the label editor opened next appears
    // over it.
    showItem(record);
    // The user names the record at once.
    m_view.edit(record);
}

// ---- rename -------------------------------------------------------------------------------------

void TreeCommands::renameSelected(bool folder)
{
    const HierarchyModel* hierarchy = model();
    const QModelIndex item = selected();
    // The flag picks the kind of item accepted, so Rename Folder does nothing while a record is
    // selected, and the other way round.
    if (!hierarchy || !(folder ? hierarchy->isFolder(item) : hierarchy->isRecord(item)))
        return;
    // The tree takes focus so that the label editor it opens gets the keystrokes, also when the
    // command came from a menu.
    m_view.setFocus();
    m_view.edit(item);
}

void TreeCommands::renameFolder()
{
    renameSelected(true);
}

void TreeCommands::renameRecord()
{
    renameSelected(false);
}

// ---- delete -------------------------------------------------------------------------------------

void TreeCommands::deleteFolder()
{
    HierarchyModel* hierarchy = model();
    // Held across the question, whatever moves meanwhile.
    const QPersistentModelIndex folder = selected();
    if (!hierarchy || !hierarchy->isFolder(folder))
        return;
    // The question is skipped when the settings turn confirmation off; the label is decoded from
    // the model's bytes for display.
    if (m_settings->confirmDeleteFolder &&
        !confirmed(QStringLiteral("This will remove entire folder \"%1\"\nAre you sure?")
                       .arg(Texts::decode(hierarchy->label(folder)))))
        return;
    // A persistent index turns invalid if the folder was removed while the question was open, so
    // this check catches that case too.
    if (!stillSelected(folder))
        return;
    hierarchy->deleteFolder(folder);
}

void TreeCommands::deleteRecord()
{
    HierarchyModel* hierarchy = model();
    const QPersistentModelIndex record = selected();
    if (!hierarchy || !hierarchy->isRecord(record))
        return;
    // Same order as for a folder: an optional question, then a fresh check, then the delete.
    if (m_settings->confirmDeleteRecord && !confirmed(QStringLiteral("This will remove \"%1\"\nAre you sure?")
                                                          .arg(Texts::decode(hierarchy->label(record)))))
        return;
    if (!stillSelected(record))
        return;
    hierarchy->deleteRecord(record);
}

// ---- the keys -----------------------------------------------------------------------------------

void TreeCommands::insertNew()
{
    const HierarchyModel* hierarchy = model();
    // Focus is taken first, so the tree holds it afterwards whichever branch runs, even when
    // nothing is selected.
    m_view.setFocus();
    const QModelIndex item = selected();
    if (!hierarchy || !item.isValid())
        return;
    // On the root the key creates a folder; on a folder or record it adds a record to that folder
    // or to the record's parent.
    if (hierarchy->isRoot(item)) {
        createFolder();
        return;
    }
    const QModelIndex folder = hierarchy->isFolder(item) ? item : item.parent();
    // newRecord reads the selection, so the folder must become current first; if select refuses,
    // nothing is added.
    if (select(folder))
        newRecord();
}

void TreeCommands::deleteItem()
{
    const HierarchyModel* hierarchy = model();
    m_view.setFocus();
    const QModelIndex item = selected();
    // The root cannot be deleted, so Alt+Del on it does nothing.
    if (!hierarchy || !item.isValid() || hierarchy->isRoot(item))
        return;
    // Makes the item the only selection before the delete commands read it back through
    // selected().
    if (!select(item))
        return;
    if (hierarchy->isFolder(item))
        deleteFolder();
    else
        deleteRecord();
}

// ---- commands -----------------------------------------------------------------------------------

bool TreeCommands::handleCommand(CommandId id)
{
    // Returns false for any command not listed, so the caller can route it to another target; true
    // means it was handled, even when the command found nothing to act on.
    switch (id) {
    case CommandId::CreateFolder:
        createFolder();
        return true;
    case CommandId::AddRecord:
        addRecord();
        return true;
    case CommandId::NewRecord:
        newRecord();
        return true;
    case CommandId::RenameFolder:
        renameFolder();
        return true;
    case CommandId::RenameRecord:
        renameRecord();
        return true;
    case CommandId::DeleteFolder:
        deleteFolder();
        return true;
    case CommandId::DeleteRecord:
        deleteRecord();
        return true;
    case CommandId::InsertNew:
        insertNew();
        return true;
    case CommandId::DeleteItem:
        deleteItem();
        return true;
    default:
        return false;
    }
}
