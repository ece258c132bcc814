#include "tree/recordlock.h"

#include "app/messageservice.h"
#include "app/promptservice.h"
#include "document/hierarchymodel.h"
#include "security/secretwipe.h"

#include <QTreeView>

#include <utility>

CRecordLock::CRecordLock(QTreeView& view, QObject* parent) : QObject(parent), m_view(view)
{
    // The Lock and Unlock commands tell a reported change of the root from none at all.
    connect(&view, &QTreeView::expanded, this, [this] { m_expandNotified = true; });
    connect(&view, &QTreeView::collapsed, this, [this] { m_expandNotified = true; });
}

CRecordLock::~CRecordLock() = default;

void CRecordLock::setSettings(CSettings* settings)
{
    m_settings = settings ? settings : &m_ownSettings;
}

// ---- the tree -----------------------------------------------------------------------------------

CHierarchyModel* CRecordLock::model() const
{
    return qobject_cast<CHierarchyModel*>(m_view.model());
}

QModelIndex CRecordLock::rootItem() const
{
    const CHierarchyModel* hierarchy = model();
    return hierarchy ? hierarchy->root() : QModelIndex();
}

bool CRecordLock::hasFolders() const
{
    const CHierarchyModel* hierarchy = model();
    return hierarchy && hierarchy->folderCount() > 0;
}

void CRecordLock::selectRoot()
{
    const QModelIndex root = rootItem();
    if (root.isValid() && m_view.selectionModel())
        m_view.selectionModel()->setCurrentIndex(root, QItemSelectionModel::ClearAndSelect);
}

QWidget* CRecordLock::dialogParent() const
{
    return m_view.window();
}

void CRecordLock::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit lockedChanged(locked);
}

// ---- the lock -----------------------------------------------------------------------------------

bool CRecordLock::IsLocked()
{
    if (!hasFolders()) {
        m_firstPasswordDeferred = false;
        setLocked(false);
        return false;
    }
    return m_locked || !m_view.isExpanded(rootItem());
}

bool CRecordLock::LockRecords(bool collapse)
{
    return lock(collapse, true);
}

bool CRecordLock::lock(bool collapse, bool offerPassword)
{
    m_view.setFocus();
    selectRoot();
    if (!hasFolders())
        return false;

    CSettings& settings = *m_settings;
    // The first lock offers to set a password; without one the lock still goes ahead.
    if (offerPassword && settings.promptForUnlockPassword && settings.unlockPassword.isEmpty())
        askFirstPassword();

    setLocked(true);
    if (collapse)
        m_view.collapse(rootItem());
    if (settings.useSoundEffects && m_playLockSound)
        m_playLockSound();
    return true;
}

void CRecordLock::askFirstPassword()
{
    std::optional<QByteArray> typed =
        CPromptService::askUnlockPassword({m_settings, /*warnOnCancel=*/true, dialogParent()});
    if (!typed)
        return;
    if (!typed->isEmpty())
        adoptPassword(*typed);
    wipeSecret(*typed);
}

void CRecordLock::adoptPassword(const QByteArray& password)
{
    CSettings& settings = *m_settings;
    settings.unlockPassword = password;
    // A password on its own guards the running program only; the file stays readable by anyone
    // with the program unless it is keyed with the password too.
    if (!settings.encryptFileWithPassword &&
        CMessageService::ask(QString::fromLatin1(EncipherQuestion)) == MessageAnswer::Yes)
        settings.encryptFileWithPassword = true;
    // The file is keyed with the password, so it needs saving anew.
    if (settings.encryptFileWithPassword && model())
        model()->setModified(true);
    emit keyChanged();
}

bool CRecordLock::ConfirmUnlock()
{
    if (!hasFolders())
        return false;
    CSettings& settings = *m_settings;
    const bool deferred = std::exchange(m_firstPasswordDeferred, false);
    if (deferred && settings.promptForUnlockPassword && settings.unlockPassword.isEmpty()) {
        // The question an idle lock held back; as at a lock, the answer does not stop the unlock.
        askFirstPassword();
    } else if (!settings.unlockPassword.isEmpty()) {
        // The dialog itself refuses a wrong password; only OK with the right one comes back.
        std::optional<QByteArray> typed =
            CPromptService::askPassword({&settings, /*check=*/true, QString(), dialogParent()});
        if (!typed)
            return false;
        wipeSecret(*typed);
    }
    setLocked(false);
    return true;
}

void CRecordLock::lockCommand()
{
    runLockCommand(true);
}

bool CRecordLock::runLockCommand(bool offerPassword)
{
    m_expandNotified = false;
    if (!lock(true, offerPassword))
        return false;
    // Collapsing a root that was already closed reports nothing; its picture is set here instead.
    if (!m_expandNotified)
        model()->setImage(rootItem(), CHierarchyModel::ImageRootClosed);
    return true;
}

void CRecordLock::idleLock()
{
    const bool wouldAsk = m_settings->promptForUnlockPassword && m_settings->unlockPassword.isEmpty();
    if (runLockCommand(false) && wouldAsk)
        m_firstPasswordDeferred = true;
}

void CRecordLock::unlockCommand()
{
    m_expandNotified = false;
    if (!ConfirmUnlock())
        return;
    m_view.expand(rootItem());
    if (!m_expandNotified)
        model()->setImage(rootItem(), CHierarchyModel::ImageRootOpen);
}

void CRecordLock::SetLockState(bool locked)
{
    // A question held back for the document that was open goes with it.
    m_firstPasswordDeferred = false;
    if (locked) {
        // Locked without the first-password question, and otherwise exactly as the Lock command.
        runLockCommand(false);
    } else {
        // Unlocked without asking for the password, which is put back afterwards untouched.
        QByteArray password = std::exchange(m_settings->unlockPassword, QByteArray());
        unlockCommand();
        m_settings->unlockPassword = std::move(password);
    }
    setLocked(locked);
}

bool CRecordLock::mayExpandRoot()
{
    return ConfirmUnlock();
}

void CRecordLock::rootCollapsing()
{
    // The root is closing already: no collapse of its own.
    LockRecords(false);
}

// ---- Change Password ----------------------------------------------------------------------------

void CRecordLock::changePassword()
{
    CSettings& settings = *m_settings;
    if (!settings.unlockPassword.isEmpty()) {
        std::optional<QByteArray> typed =
            CPromptService::askPassword({&settings, /*check=*/true, QString(), dialogParent()});
        if (!typed)
            return;
        wipeSecret(*typed);
    }
    std::optional<QByteArray> chosen =
        CPromptService::askUnlockPassword({&settings, /*warnOnCancel=*/false, dialogParent()});
    if (!chosen)
        return;

    CHierarchyModel* hierarchy = model();
    if (!chosen->isEmpty()) {
        adoptPassword(*chosen);
        wipeSecret(*chosen);
        CMessageService::show(QString::fromLatin1(PasswordChangedMessage), MessageIcon::Information);
        return;
    }
    // Removing the password changes the file's key just as much as setting one, so a file keyed
    // with it needs saving too; only the message is left out.
    const bool hadPassword = !settings.unlockPassword.isEmpty();
    settings.clearUnlockPassword();
    if (hadPassword && settings.encryptFileWithPassword && hierarchy)
        hierarchy->setModified(true);
    emit keyChanged();
}

void CRecordLock::tellLocked()
{
    CMessageService::show(QString::fromLatin1(LockedMessage), MessageIcon::Stop);
}

// ---- commands -----------------------------------------------------------------------------------

bool CRecordLock::handleCommand(CommandId id)
{
    switch (id) {
    case CommandId::Lock:
        lockCommand();
        return true;
    case CommandId::Unlock:
        unlockCommand();
        return true;
    case CommandId::ChangePassword:
        changePassword();
        return true;
    default:
        return false;
    }
}

bool CRecordLock::updateCommand(CommandId id, CCommandState& state)
{
    switch (id) {
    case CommandId::Lock:
        state.enabled = !IsLocked();
        return true;
    case CommandId::Unlock:
        state.enabled = IsLocked();
        return true;
    default:
        return false;
    }
}
