#include "tree/recordlock.h"

#include "document/hierarchymodel.h"
#include "security/secretwipe.h"
#include "services/messageservice.h"
#include "services/promptservice.h"

#include <QTreeView>

#include <utility>

RecordLock::RecordLock(QTreeView& view, QObject* parent) : QObject(parent), m_view(view) {}

RecordLock::~RecordLock() = default;

void RecordLock::setSettings(Settings* settings)
{
    m_settings = settings ? settings : &m_ownSettings;
}

// ---- the tree -----------------------------------------------------------------------------------

HierarchyModel* RecordLock::model() const
{
    return qobject_cast<HierarchyModel*>(m_view.model());
}

QModelIndex RecordLock::rootItem() const
{
    const HierarchyModel* hierarchy = model();
    return hierarchy ? hierarchy->root() : QModelIndex();
}

bool RecordLock::hasFolders() const
{
    const HierarchyModel* hierarchy = model();
    return hierarchy && hierarchy->folderCount() > 0;
}

void RecordLock::selectRoot()
{
    const QModelIndex root = rootItem();
    if (root.isValid() && m_view.selectionModel())
        m_view.selectionModel()->setCurrentIndex(root, QItemSelectionModel::ClearAndSelect);
}

QWidget* RecordLock::dialogParent() const
{
    return m_view.window();
}

void RecordLock::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit lockedChanged(locked);
}

// ---- the lock -----------------------------------------------------------------------------------

bool RecordLock::isLocked()
{
    if (!hasFolders()) {
        m_firstPasswordDeferred = false;
        setLocked(false);
        return false;
    }
    return m_locked || !m_view.isExpanded(rootItem());
}

bool RecordLock::lockRecords(bool collapse)
{
    return lock(collapse, true);
}

bool RecordLock::lock(bool collapse, bool offerPassword)
{
    m_view.setFocus();
    selectRoot();
    if (!hasFolders())
        return false;

    Settings& settings = *m_settings;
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

void RecordLock::askFirstPassword()
{
    std::optional<QByteArray> typed =
        PromptService::askUnlockPassword({m_settings, /*warnOnCancel=*/true, dialogParent()});
    if (!typed)
        return;
    if (!typed->isEmpty())
        adoptPassword(*typed);
    wipeSecret(*typed);
}

void RecordLock::adoptPassword(const QByteArray& password)
{
    Settings& settings = *m_settings;
    settings.unlockPassword = password;
    // A password on its own guards the running program only; the file stays readable by anyone
    // with the program unless it is keyed with the password too.
    if (!settings.encryptFileWithPassword &&
        MessageService::ask(QString::fromLatin1(EncipherQuestion)) == MessageAnswer::Yes)
        settings.encryptFileWithPassword = true;
    // The file is keyed with the password, so it needs saving anew.
    if (settings.encryptFileWithPassword && model())
        model()->setModified(true);
    emit keyChanged();
}

bool RecordLock::confirmUnlock()
{
    if (!hasFolders())
        return false;
    Settings& settings = *m_settings;
    const bool deferred = std::exchange(m_firstPasswordDeferred, false);
    if (deferred && settings.promptForUnlockPassword && settings.unlockPassword.isEmpty()) {
        // The question an idle lock held back; as at a lock, the answer does not stop the unlock.
        askFirstPassword();
    } else if (!settings.unlockPassword.isEmpty()) {
        // The dialog itself refuses a wrong password; only OK with the right one comes back.
        std::optional<QByteArray> typed =
            PromptService::askPassword({&settings, /*check=*/true, QString(), dialogParent()});
        if (!typed)
            return false;
        wipeSecret(*typed);
    }
    setLocked(false);
    return true;
}

void RecordLock::lockCommand()
{
    runLockCommand(true);
}

bool RecordLock::runLockCommand(bool offerPassword)
{
    return lock(true, offerPassword);
}

void RecordLock::idleLock()
{
    const bool wouldAsk = m_settings->promptForUnlockPassword && m_settings->unlockPassword.isEmpty();
    if (runLockCommand(false) && wouldAsk)
        m_firstPasswordDeferred = true;
}

void RecordLock::unlockCommand()
{
    if (!confirmUnlock())
        return;
    m_view.expand(rootItem());
}

void RecordLock::setLockState(bool locked)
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

bool RecordLock::mayExpandRoot()
{
    return confirmUnlock();
}

void RecordLock::rootCollapsing()
{
    // The root is closing already: no collapse of its own.
    lockRecords(false);
}

// ---- Change Password ----------------------------------------------------------------------------

void RecordLock::changePassword()
{
    Settings& settings = *m_settings;
    if (!settings.unlockPassword.isEmpty()) {
        std::optional<QByteArray> typed =
            PromptService::askPassword({&settings, /*check=*/true, QString(), dialogParent()});
        if (!typed)
            return;
        wipeSecret(*typed);
    }
    std::optional<QByteArray> chosen =
        PromptService::askUnlockPassword({&settings, /*warnOnCancel=*/false, dialogParent()});
    if (!chosen)
        return;

    HierarchyModel* hierarchy = model();
    if (!chosen->isEmpty()) {
        adoptPassword(*chosen);
        wipeSecret(*chosen);
        MessageService::show(QString::fromLatin1(PasswordChangedMessage), MessageIcon::Information);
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

void RecordLock::tellLocked()
{
    MessageService::show(QString::fromLatin1(LockedMessage), MessageIcon::Stop);
}

// ---- commands -----------------------------------------------------------------------------------

bool RecordLock::handleCommand(CommandId id)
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

bool RecordLock::updateCommand(CommandId id, CommandState& state)
{
    switch (id) {
    case CommandId::Lock:
        state.enabled = !isLocked();
        return true;
    case CommandId::Unlock:
        state.enabled = isLocked();
        return true;
    default:
        return false;
    }
}
