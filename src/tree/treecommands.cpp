#include "tree/treecommands.h"

#include "app/messageservice.h"
#include "app/settings.h"
#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "tree/addrecorddlg.h"
#include "tree/newfolderdlg.h"
#include "tree/recordlock.h"

#include <QPersistentModelIndex>
#include <QTreeView>

namespace {

const char* kindWord(qint32 kind)
{
    switch (kind) {
    case KindPassword:
        return "Password";
    case KindRegistration:
        return "Registration";
    case KindMiscellaneous:
        return "Misc";
    default:
        return "Record";
    }
}

void showFailure(const char* text)
{
    CMessageService::show(QString::fromLatin1(text), MessageIcon::Exclamation);
}

bool confirmed(const QString& text)
{
    return CMessageService::ask(text, MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
}

} // namespace

CTreeCommands::CTreeCommands(QTreeView& view, const CSettings& settings) : m_view(view), m_settings(&settings)
{}

CTreeCommands::CTreeCommands(QTreeView& view) : m_view(view) {}

// ---- the tree -----------------------------------------------------------------------------------

CHierarchyModel* CTreeCommands::model() const
{
    return qobject_cast<CHierarchyModel*>(m_view.model());
}

bool CTreeCommands::locked() const
{
    return m_isLocked && m_isLocked();
}

QModelIndex CTreeCommands::selected() const
{
    return m_view.currentIndex();
}

bool CTreeCommands::stillSelected(const QPersistentModelIndex& item) const
{
    // The question may have waited while the idle lock closed the tree, or the item went.
    return item.isValid() && selected() == item && !locked();
}

bool CTreeCommands::lockedMeanwhile() const
{
    if (!locked())
        return false;
    CRecordLock::tellLocked();
    return true;
}

bool CTreeCommands::select(const QModelIndex& item)
{
    if (!item.isValid() || item.model() != m_view.model() || !m_view.selectionModel())
        return false;
    m_view.selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    return true;
}

void CTreeCommands::showItem(const QModelIndex& item)
{
    select(item);
    // Scrolling to it opens its folder when that is closed.
    m_view.scrollTo(item);
}

// ---- create and add -----------------------------------------------------------------------------

void CTreeCommands::createFolder()
{
    CHierarchyModel* hierarchy = model();
    if (!hierarchy)
        return;
    if (locked()) {
        CRecordLock::tellLocked();
        return;
    }
    CNewFolderDlg dialog(m_view.window());
    if (m_runDialog(dialog) != QDialog::Accepted || lockedMeanwhile())
        return;
    const QModelIndex folder = hierarchy->AddFolder(dialog.folderName(), dialog.folderKind());
    if (!folder.isValid()) {
        showFailure("Failed to create folder");
        return;
    }
    showItem(folder);
}

void CTreeCommands::addRecord()
{
    CHierarchyModel* hierarchy = model();
    if (!hierarchy)
        return;
    if (locked()) {
        CRecordLock::tellLocked();
        return;
    }
    CAddRecordDlg dialog(*hierarchy, m_view.window());
    if (m_runDialog(dialog) != QDialog::Accepted || lockedMeanwhile())
        return;
    // Exactly as typed: a name in other letter case is another folder.
    const QModelIndex folder = hierarchy->FindFolder(dialog.folderName(), true, true, 0);
    if (!folder.isValid()) {
        showFailure("Specified folder does not exist");
        return;
    }
    const QModelIndex record = hierarchy->AddRecord(folder, dialog.recordName());
    if (!record.isValid()) {
        showFailure("Failed to add record");
        return;
    }
    showItem(record);
}

QByteArray CTreeCommands::newRecordName(const CHierarchyModel& model, const QModelIndex& folder)
{
    const QString word = QString::fromLatin1(kindWord(model.folderKind(folder)));
    for (int k = 1;; ++k) {
        const QByteArray name = QStringLiteral("New %1 %2").arg(word).arg(k).toLatin1();
        if (!model.FindRecord(folder, name, true, true, 0).isValid())
            return name;
    }
}

void CTreeCommands::newRecord()
{
    CHierarchyModel* hierarchy = model();
    const QModelIndex folder = selected();
    if (!hierarchy || !hierarchy->IsFolder(folder))
        return;
    const QModelIndex record = hierarchy->AddRecord(folder, newRecordName(*hierarchy, folder));
    if (!record.isValid()) {
        showFailure("Failed to add record");
        return;
    }
    showItem(record);
    // The user names the record at once.
    m_view.edit(record);
}

// ---- rename -------------------------------------------------------------------------------------

void CTreeCommands::renameSelected(bool folder)
{
    const CHierarchyModel* hierarchy = model();
    const QModelIndex item = selected();
    if (!hierarchy || !(folder ? hierarchy->IsFolder(item) : hierarchy->IsRecord(item)))
        return;
    m_view.setFocus();
    m_view.edit(item);
}

void CTreeCommands::renameFolder()
{
    renameSelected(true);
}

void CTreeCommands::renameRecord()
{
    renameSelected(false);
}

// ---- delete -------------------------------------------------------------------------------------

void CTreeCommands::deleteFolder()
{
    CHierarchyModel* hierarchy = model();
    // Held across the question, whatever moves meanwhile.
    const QPersistentModelIndex folder = selected();
    if (!hierarchy || !hierarchy->IsFolder(folder))
        return;
    if (m_settings->confirmDeleteFolder &&
        !confirmed(QStringLiteral("This will remove entire folder \"%1\"\nAre you sure?")
                       .arg(Texts::decode(hierarchy->label(folder)))))
        return;
    if (!stillSelected(folder))
        return;
    hierarchy->DeleteFolder(folder);
}

void CTreeCommands::deleteRecord()
{
    CHierarchyModel* hierarchy = model();
    const QPersistentModelIndex record = selected();
    if (!hierarchy || !hierarchy->IsRecord(record))
        return;
    if (m_settings->confirmDeleteRecord && !confirmed(QStringLiteral("This will remove \"%1\"\nAre you sure?")
                                                          .arg(Texts::decode(hierarchy->label(record)))))
        return;
    if (!stillSelected(record))
        return;
    hierarchy->DeleteRecord(record);
}

// ---- the keys -----------------------------------------------------------------------------------

void CTreeCommands::insertNew()
{
    const CHierarchyModel* hierarchy = model();
    m_view.setFocus();
    const QModelIndex item = selected();
    if (!hierarchy || !item.isValid())
        return;
    if (hierarchy->IsRoot(item)) {
        createFolder();
        return;
    }
    const QModelIndex folder = hierarchy->IsFolder(item) ? item : item.parent();
    if (select(folder))
        newRecord();
}

void CTreeCommands::deleteItem()
{
    const CHierarchyModel* hierarchy = model();
    m_view.setFocus();
    const QModelIndex item = selected();
    if (!hierarchy || !item.isValid() || hierarchy->IsRoot(item))
        return;
    if (!select(item))
        return;
    if (hierarchy->IsFolder(item))
        deleteFolder();
    else
        deleteRecord();
}

// ---- commands -----------------------------------------------------------------------------------

bool CTreeCommands::handleCommand(CommandId id)
{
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
