#pragma once

#include "services/command.h"
#include "services/settings.h"

#include <QObject>

#include <functional>

class HierarchyModel;
class QTreeView;

// The lock over the records of the open document, held for the tree. While the records are locked
// the tree shows only its root, collapsed; unlocking asks for the unlock password when one is set.
// The tree forwards its lock operations here, asks mayExpandRoot() before the user opens the
// root and calls rootCollapsing() before the user closes it.
class RecordLock : public QObject, public CommandTarget
{
    Q_OBJECT

public:
    static constexpr const char* LockedMessage = "Sorry, records are locked";
    static constexpr const char* PasswordChangedMessage = "Password has been changed";
    // Asked when an unlock password is set while the file is keyed by the built-in pass phrase.
    static constexpr const char* EncipherQuestion =
        "Anyone who has Quillory can open this file and read your records, this password included."
        "\nEncipher the file with this password?";

    // Works on the view's model, which must be the document's hierarchy. Until settings are
    // given, the lock keeps its own defaults.
    explicit RecordLock(QTreeView& view, QObject* parent = nullptr);
    ~RecordLock() override;

    // The main window's settings: the unlock password and the options read here. Not owned.
    void setSettings(Settings* settings);
    // Run at the end of each lock while "Use sound effects" is on; the tree plays its lock sound.
    void setLockSound(std::function<void()> play) { m_playLockSound = std::move(play); }

    // Locked while the flag is on or while the root, having folders, is collapsed. An empty
    // document is never locked: the flag goes off.
    bool isLocked();
    // Selects the root and locks, asking for a first password where the options say so; false
    // on a document without folders.
    bool lockRecords(bool collapse);
    // Asks for the unlock password when there is one; true (and the flag off) when unlocking may go
    // ahead.
    bool confirmUnlock();
    // Locks or unlocks without asking the user anything.
    void setLockState(bool locked);

    // The Lock and Unlock commands.
    void lockCommand();
    void unlockCommand();
    // The lock of the idle timer: nobody is there to answer, so the records are hidden at once and
    // the first-password question waits for the next unlock.
    void idleLock();
    // An idle lock left the first-password question for the next unlock.
    bool firstPasswordDeferred() const { return m_firstPasswordDeferred; }
    // The Change Password command; it works whether or not the records are locked.
    void changePassword();

    // The user is about to expand the root: false when the expansion must be refused.
    bool mayExpandRoot();
    // The user is about to collapse the root: the records lock.
    void rootCollapsing();

    bool lockedFlag() const { return m_locked; }

    // "Sorry, records are locked", for every command that refuses.
    static void tellLocked();

    // CommandTarget: Lock, Unlock and Change Password; Lock and Unlock enabled by the state.
    bool handleCommand(CommandId id) override;
    bool updateCommand(CommandId id, CommandState& state) override;

signals:
    // The locked flag changed.
    void lockedChanged(bool locked);
    // The unlock password or "Encrypt file with password" changed, and maybe the file's key.
    void keyChanged();

private:
    HierarchyModel* model() const;
    QModelIndex rootItem() const;
    bool hasFolders() const;
    void setLocked(bool locked);
    void selectRoot();
    bool lock(bool collapse, bool offerPassword);
    bool runLockCommand(bool offerPassword);
    // The first-password question of a lock; the lock or unlock goes ahead whatever the answer.
    void askFirstPassword();
    // A new, non-empty unlock password: offers to key the file with it when it is not.
    void adoptPassword(const QByteArray& password);
    QWidget* dialogParent() const;

    QTreeView& m_view;
    Settings m_ownSettings;
    Settings* m_settings = &m_ownSettings;
    std::function<void()> m_playLockSound;
    bool m_locked = false;
    bool m_firstPasswordDeferred = false;
};
