#include "services/settings.h"

#include "services/settingsstore.h"

#include <openssl/crypto.h>

#include <algorithm>

// Where each option lives in the store. These names are part of the stored format: renaming one
// loses the users' choice, so never rename them.
//
//   section    value                      stored as                      option
//   "Options"  "UseSoundEffects"          integer, 0 off, non-zero on    useSoundEffects
//   "Options"  "ConfirmDeleteFolder"      integer, 0 off, non-zero on    confirmDeleteFolder
//   "Options"  "ConfirmDeleteRecord"      integer, 0 off, non-zero on    confirmDeleteRecord
//   "Options"  "ReloadLastFile"           integer, 0 off, non-zero on    reloadLastFile
//   "Options"  "LoadDefaultFile"          integer, 0 off, non-zero on    loadDefaultFile
//   "Options"  "DefaultFileName"          string                         defaultFileName
//   "Options"  "ShowToolbarBitmap"        integer, 0 off, non-zero on    showToolbarBitmap
//   "Options"  "LockInterval"             integer, milliseconds; read    lockInterval
//                                         as at least a minute, the
//                                         default when negative
//   "Options"  "LockAfter"                integer, 0 off, non-zero on    lockAfter
//   "Options"  "SecurityRecommendations"  integer, 0 off, non-zero on    securityRecommendations
//   "Options"  "EncryptFileWithPassword"  integer, 0 off, non-zero on    encryptFileWithPassword
//   "Options"  "PromptForUnlockPassword"  integer, 0 off, non-zero on    promptForUnlockPassword
//   "Options"  "ClearClipboardSeconds"    integer, seconds, 0 off; read  clearClipboardSeconds
//                                         as 0 to an hour
//   "Options"  "LockOnScreenLock"         integer, 0 off, non-zero on    lockOnScreenLock
//   "Options"  "LockWhenMinimised"        integer, 0 off, non-zero on    lockWhenMinimised
//   "Options"  "UseStrongEncryption"      integer, 0 off, non-zero on    useStrongEncryption
//   "Tip"      "StartUp"                  integer, 0 on, non-zero off    tipOfTheDay (shared with the
//                                                                        tip dialog, hence inverted)
//
// The unlock password is never stored here.
namespace {

const QString OptionsSection = QStringLiteral("Options");
const QString TipSection = QStringLiteral("Tip");
const QString TipStartUpValue = QStringLiteral("StartUp");
const QString DefaultFileNameValue = QStringLiteral("DefaultFileName");
const QString LockIntervalValue = QStringLiteral("LockInterval");
const QString ClearClipboardValue = QStringLiteral("ClearClipboardSeconds");

struct FlagKey
{
    const char* value;
    bool Settings::*member;
};

constexpr FlagKey FlagKeys[] = {
    {"UseSoundEffects", &Settings::useSoundEffects},
    {"ConfirmDeleteFolder", &Settings::confirmDeleteFolder},
    {"ConfirmDeleteRecord", &Settings::confirmDeleteRecord},
    {"ReloadLastFile", &Settings::reloadLastFile},
    {"LoadDefaultFile", &Settings::loadDefaultFile},
    {"ShowToolbarBitmap", &Settings::showToolbarBitmap},
    {"LockAfter", &Settings::lockAfter},
    {"SecurityRecommendations", &Settings::securityRecommendations},
    {"EncryptFileWithPassword", &Settings::encryptFileWithPassword},
    {"PromptForUnlockPassword", &Settings::promptForUnlockPassword},
    {"LockOnScreenLock", &Settings::lockOnScreenLock},
    {"LockWhenMinimised", &Settings::lockWhenMinimised},
    {"UseStrongEncryption", &Settings::useStrongEncryption},
};

} // namespace

Settings::~Settings()
{
    clearUnlockPassword();
}

void Settings::load(const SettingsStore& store)
{
    for (const FlagKey& flag : FlagKeys) {
        bool& option = this->*flag.member;
        option = store.readInt(OptionsSection, QString::fromLatin1(flag.value), option ? 1 : 0) != 0;
    }
    defaultFileName = store.readString(OptionsSection, DefaultFileNameValue, defaultFileName);
    lockInterval = usableLockInterval(store.readInt(OptionsSection, LockIntervalValue, lockInterval));
    clearClipboardSeconds =
        std::clamp(store.readInt(OptionsSection, ClearClipboardValue, clearClipboardSeconds), 0,
                   MaximumClearClipboardSeconds);
    tipOfTheDay = store.readInt(TipSection, TipStartUpValue, tipOfTheDay ? 0 : 1) == 0;
}

qint32 Settings::usableLockInterval(qint32 interval)
{
    if (interval < 0)
        return DefaultLockInterval;
    return std::max(interval, MinimumLockInterval);
}

void Settings::save(SettingsStore& store) const
{
    for (const FlagKey& flag : FlagKeys)
        store.writeInt(OptionsSection, QString::fromLatin1(flag.value), this->*flag.member ? 1 : 0);
    store.writeString(OptionsSection, DefaultFileNameValue, defaultFileName);
    store.writeInt(OptionsSection, LockIntervalValue, lockInterval);
    store.writeInt(OptionsSection, ClearClipboardValue, clearClipboardSeconds);
    store.writeInt(TipSection, TipStartUpValue, tipOfTheDay ? 0 : 1);
    // Options take effect the moment they are applied, so they reach the disk at once too.
    store.sync();
}

void Settings::clearUnlockPassword()
{
    // Detach first: a copy that shares the buffer keeps its bytes, and ours are the ones wiped.
    if (!unlockPassword.isEmpty()) {
        unlockPassword.detach();
        OPENSSL_cleanse(unlockPassword.data(), static_cast<size_t>(unlockPassword.size()));
    }
    unlockPassword.clear();
}
