#pragma once

#include <QByteArray>
#include <QString>

class SettingsStore;

// The options of the Options dialog and the unlock password of the open document.
struct Settings
{
    bool useSoundEffects = true;
    bool confirmDeleteFolder = true;
    bool confirmDeleteRecord = true;
    bool reloadLastFile = true;
    bool loadDefaultFile = false;
    QString defaultFileName;
    bool tipOfTheDay = true;
    bool showToolbarBitmap = true;
    qint32 lockInterval = DefaultLockInterval; // milliseconds
    bool lockAfter = false;
    bool securityRecommendations = true;
    bool encryptFileWithPassword = true;
    bool promptForUnlockPassword = true;
    // Seconds a copied password or key stays on the clipboard; 0 leaves it there.
    qint32 clearClipboardSeconds = DefaultClearClipboardSeconds;
    bool lockOnScreenLock = true;
    bool lockWhenMinimised = false;
    // New documents are saved in the strong format, which earlier Quillory versions cannot open.
    bool useStrongEncryption = false;

    // Kept inside the document file only; never written to the store.
    QByteArray unlockPassword;

    static constexpr qint32 DefaultLockInterval = 600000;
    static constexpr qint32 DefaultClearClipboardSeconds = 10;
    static constexpr qint32 MaximumClearClipboardSeconds = 3600;
    static constexpr qint32 MillisecondsPerMinute = 60000;
    // The shortest lock interval: less would lock the records again right after each unlock.
    static constexpr qint32 MinimumLockInterval = MillisecondsPerMinute;

    // A lock interval as it may be used: at least a minute; a negative one is the default.
    static qint32 usableLockInterval(qint32 interval);

    Settings() = default;
    // Wipes the unlock password, so it does not linger in freed memory.
    ~Settings();
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;
    Settings(Settings&&) = default;
    Settings& operator=(Settings&&) = default;

    // Takes each stored option over the value held; missing ones keep theirs.
    void load(const SettingsStore& store);
    // Writes every option.
    void save(SettingsStore& store) const;

    // Wipes the password bytes before dropping them.
    void clearUnlockPassword();
};
