/*
 * Tests the INI-backed SettingsStore and the Settings options that load from and save to it, each
 * test in a fresh temporary settings folder made in init() and dropped in cleanup(). Raw reads and
 * writes are checked by writing exact file bytes with writeFile() or by reopening a copy of the
 * file with reopened(). Options are checked through the AllFlags table, which lets one loop flip,
 * compare or name every bool member. nonDefaultOptions() and compareOptions() give most tests a
 * known state that differs from the defaults in every field, and a way to check it.
 */
#include "services/settings.h"
#include "services/settingsstore.h"

#include "testsettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

// Lets Settings travel in a QTest data column, as optionsRoundTrip_data does.
Q_DECLARE_METATYPE(Settings)

namespace {

// The qint32 limits are the edge rows for reading, writing and the stored intervals.
constexpr qint32 IntMax = std::numeric_limits<qint32>::max();
constexpr qint32 IntMin = std::numeric_limits<qint32>::min();

// Pairs a printable name with a pointer to a bool member, so a loop can reach each flag with
// options.*flag.member.
struct NamedFlag
{
    // Used as the failure message in compareOptions and in the row names of optionsRoundTrip_data.
    const char* name;
    bool Settings::*member;
};

// Every flag of Settings, "Tip of the day" included.
constexpr NamedFlag AllFlags[] = {
    {"useSoundEffects", &Settings::useSoundEffects},
    {"confirmDeleteFolder", &Settings::confirmDeleteFolder},
    {"confirmDeleteRecord", &Settings::confirmDeleteRecord},
    {"reloadLastFile", &Settings::reloadLastFile},
    {"loadDefaultFile", &Settings::loadDefaultFile},
    {"tipOfTheDay", &Settings::tipOfTheDay},
    {"showToolbarBitmap", &Settings::showToolbarBitmap},
    {"lockAfter", &Settings::lockAfter},
    {"securityRecommendations", &Settings::securityRecommendations},
    {"encryptFileWithPassword", &Settings::encryptFileWithPassword},
    {"promptForUnlockPassword", &Settings::promptForUnlockPassword},
    {"lockOnScreenLock", &Settings::lockOnScreenLock},
    {"lockWhenMinimised", &Settings::lockWhenMinimised},
    {"useStrongEncryption", &Settings::useStrongEncryption},
};

// Every option away from its default.
Settings nonDefaultOptions()
{
    // Starts from the defaults of a default-constructed Settings, so each flag below ends up at
    // the opposite of its default.
    Settings options;
    for (const NamedFlag& flag : AllFlags)
        options.*flag.member = !(options.*flag.member);
    // Holds spaces, a comma, a semicolon, an equals sign and non-ASCII letters, so saving and
    // loading must survive INI quoting and escaping.
    options.defaultFileName = QStringLiteral("/home/me/My Files/pass, words;1=2 Grüße.qly");
    // Three minutes is above the one-minute floor that load applies, so it loads back unchanged.
    options.lockInterval = 3 * Settings::MillisecondsPerMinute;
    // Zero means clearing is off, which load keeps, and it differs from the default of 10 seconds.
    options.clearClipboardSeconds = 0;
    return options;
}

// Compares every flag, the file name and both numbers, but not unlockPassword. A failed check
// returns only from this helper, so callers that go on afterwards test QTest::currentTestFailed()
// first.
void compareOptions(const Settings& actual, const Settings& expected)
{
    for (const NamedFlag& flag : AllFlags)
        QVERIFY2(actual.*flag.member == expected.*flag.member, flag.name);
    QCOMPARE(actual.defaultFileName, expected.defaultFileName);
    QCOMPARE(actual.lockInterval, expected.lockInterval);
    QCOMPARE(actual.clearClipboardSeconds, expected.clearClipboardSeconds);
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void userStoreIsTheTemporaryOne();
    void readInt_data();
    void readInt();
    void readString_data();
    void readString();
    void readValuesOfOtherTypes_data();
    void readValuesOfOtherTypes();
    void writeRoundTrip_data();
    void writeRoundTrip();
    void removeSection();
    void removeAll();
    void removeAllOfUserStore();
    void unwritableStore_data();
    void unwritableStore();
    void garbledFileReadsDefaults();

    void defaultsOfEmptyStore();
    void optionsRoundTrip_data();
    void optionsRoundTrip();
    void storedLockIntervalIsUsable_data();
    void storedLockIntervalIsUsable();
    void storedClipboardSecondsAreUsable_data();
    void storedClipboardSecondsAreUsable();
    void loadKeepsOptionsThatAreMissing();
    void storedNamesAreStable();
    void wronglyTypedOptionsKeepTheirValues();
    void nonZeroFlagIsOn();
    void tipStartUp_data();
    void tipStartUp();
    void tipSavedAsInverse();
    void unlockPasswordNeverStored();
    void clearUnlockPassword();

private:
    // Joins a file name to the temporary folder, for example "store.conf" becomes
    // "<folder>/store.conf".
    QString pathOf(const QString& name) const { return m_settings->path() + u'/' + name; }
    // Writes the exact bytes to a file in the temporary folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& content) const;
    // A store on a copy of the file, so that its values come from the bytes on disk and not from the
    // cache QSettings shares between objects on the same file. Null when there is no file to copy.
    std::unique_ptr<SettingsStore> reopened(const QString& fileName);

    // Optional so that init() and cleanup() can make and drop the temporary folder around each
    // test.
    std::optional<TemporarySettings> m_settings;
    // Never reset, so every copy made by reopened() gets a new name. QFile::copy refuses to
    // overwrite an existing file, so a reused name would make reopened() return null.
    int m_copies = 0;
};

void TestSettings::init()
{
    // Replaces any earlier temporary settings with a new one before the test runs.
    m_settings.emplace();
}

void TestSettings::cleanup()
{
    m_settings.reset();
}

QString TestSettings::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = pathOf(name);
    QFile file(path);
    // QVERIFY cannot be used in a function that returns a value, so a failed or short write aborts
    // the whole run.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

std::unique_ptr<SettingsStore> TestSettings::reopened(const QString& fileName)
{
    // The first call makes "copy1.conf", the next "copy2.conf", and so on.
    const QString copy = pathOf(QStringLiteral("copy%1.conf").arg(++m_copies));
    // Fails when the source file does not exist yet, for example when nothing was synced; callers
    // QVERIFY the result.
    if (!QFile::copy(fileName, copy))
        return nullptr;
    return std::make_unique<SettingsStore>(copy);
}

void TestSettings::userStoreIsTheTemporaryOne()
{
    // A default-constructed store is the user store, and the test requires it to live under the
    // temporary folder at that relative path.
    SettingsStore store;
    QCOMPARE(QFileInfo(store.fileName()).absoluteFilePath(),
             QFileInfo(pathOf(QStringLiteral("Tarnwick/Quillory.conf"))).absoluteFilePath());

    store.writeInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 0);
    // Without the sync the file may not exist yet and reopened() would return null.
    store.sync();
    const auto fromDisk = reopened(store.fileName());
    QVERIFY(fromDisk);
    QCOMPARE(fromDisk->readInt(QStringLiteral("Settings"), QStringLiteral("FirstRun"), 1), 0);
}

void TestSettings::readInt_data()
{
    // The row's line goes into the file under "[Window]". An empty line leaves the section without
    // the value x1.
    QTest::addColumn<QByteArray>("line"); // the value's line in section [Window]; empty for none
    QTest::addColumn<qint32>("expected");

    // Sits outside every valid expected value, so a row that falls back to it cannot pass by
    // chance.
    const qint32 dflt = -77;
    QTest::newRow("missing") << QByteArray() << dflt;
    QTest::newRow("zero") << QByteArray("x1=0") << 0;
    QTest::newRow("positive") << QByteArray("x1=600000") << 600000;
    QTest::newRow("minus one") << QByteArray("x1=-1") << -1;
    QTest::newRow("largest") << QByteArray("x1=2147483647") << IntMax;
    QTest::newRow("smallest") << QByteArray("x1=-2147483648") << IntMin;
    // One past the range must give the default rather than a wrapped or clipped number.
    QTest::newRow("one above largest") << QByteArray("x1=2147483648") << dflt;
    QTest::newRow("one below smallest") << QByteArray("x1=-2147483649") << dflt;
    QTest::newRow("far out of range") << QByteArray("x1=99999999999999999999") << dflt;
    QTest::newRow("text") << QByteArray("x1=abc") << dflt;
    QTest::newRow("quoted text") << QByteArray("x1=\"abc\"") << dflt;
    QTest::newRow("number then text") << QByteArray("x1=12abc") << dflt;
    QTest::newRow("fraction") << QByteArray("x1=1.5") << dflt;
    // Only plain decimal is accepted, so "0x10" gives the default, not 16.
    QTest::newRow("hexadecimal") << QByteArray("x1=0x10") << dflt;
    QTest::newRow("empty") << QByteArray("x1=") << dflt;
    // Unquoted, the comma makes QSettings read a list, which readInt rejects.
    QTest::newRow("list") << QByteArray("x1=1, 2") << dflt;
    // QSettings reads @ByteArray(...) as bytes, and readInt converts their decimal text, so this
    // gives 17.
    QTest::newRow("byte array") << QByteArray("x1=@ByteArray(17)") << 17;
    // A value under another name must not be read in place of x1.
    QTest::newRow("other value's name") << QByteArray("x2=5") << dflt;
}

void TestSettings::readInt()
{
    QFETCH(QByteArray, line);
    QFETCH(qint32, expected);

    // The file holds "[Window]\n", the row's line and a newline, then a store is opened on it.
    const QString path = writeFile(QStringLiteral("store.conf"), "[Window]\n" + line + "\n");
    const SettingsStore store(path);
    QCOMPARE(store.readInt(QStringLiteral("Window"), QStringLiteral("x1"), -77), expected);
}

void TestSettings::readString_data()
{
    QTest::addColumn<QByteArray>("line"); // the value's line in section [Tip]; empty for none
    QTest::addColumn<QString>("expected");

    const QString dflt = QStringLiteral("the default");
    QTest::newRow("missing") << QByteArray() << dflt;
    QTest::newRow("text") << QByteArray("TimeStamp=Mon Jan  1 10:00:00 2024")
                          << u"Mon Jan  1 10:00:00 2024"_qs;
    // An empty value counts as present: the result is an empty string, not the default.
    QTest::newRow("empty is present") << QByteArray("TimeStamp=") << QString();
    QTest::newRow("digits") << QByteArray("TimeStamp=42") << u"42"_qs;
    // Quotes keep the comma as part of the text rather than making a list.
    QTest::newRow("quoted with comma") << QByteArray("TimeStamp=\"a, b\"") << u"a, b"_qs;
    QTest::newRow("utf-8") << QByteArray("TimeStamp=Gr\xc3\xbc\xc3\x9f\x65") << u"Grüße"_qs;
    // Byte-array values are read as their text.
    QTest::newRow("byte array") << QByteArray("TimeStamp=@ByteArray(bytes)") << u"bytes"_qs;
    // Unquoted "a, b" is read as a list, and a list is not a string to readString.
    QTest::newRow("list") << QByteArray("TimeStamp=a, b") << dflt;
    // A @Point value is a QPoint, not text, so the default comes back.
    QTest::newRow("point") << QByteArray("TimeStamp=@Point(1 2)") << dflt;
}

void TestSettings::readString()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);

    const QString path = writeFile(QStringLiteral("store.conf"), "[Tip]\n" + line + "\n");
    const SettingsStore store(path);
    QCOMPARE(
        store.readString(QStringLiteral("Tip"), QStringLiteral("TimeStamp"), QStringLiteral("the default")),
        expected);
}

// Values another QSettings object in the program put into the cache it shares with the store.
void TestSettings::readValuesOfOtherTypes_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint32>("expectedInt");
    QTest::addColumn<QString>("expectedString");

    const qint32 dflt = -77;
    const QString dfltText = QStringLiteral("the default");
    QTest::newRow("int") << QVariant(12) << 12 << dfltText;
    QTest::newRow("negative long long") << QVariant(qlonglong(-5)) << -5 << dfltText;
    // 2^40 is far outside qint32, so the default is returned instead of a truncated value.
    QTest::newRow("long long too large") << QVariant(qlonglong(1) << 40) << dflt << dfltText;
    QTest::newRow("long long too small") << QVariant(-(qlonglong(1) << 40)) << dflt << dfltText;
    // Four billion fits in uint but exceeds IntMax, so it is rejected.
    QTest::newRow("unsigned too large") << QVariant(uint(4000000000u)) << dflt << dfltText;
    // An unsigned value up to IntMax is accepted.
    QTest::newRow("unsigned largest") << QVariant(uint(IntMax)) << IntMax << dfltText;
    // A bool is not taken as a number even though QVariant could convert it.
    QTest::newRow("bool") << QVariant(true) << dflt << dfltText;
    QTest::newRow("double") << QVariant(2.0) << dflt << dfltText;
    QTest::newRow("point") << QVariant(QPoint(1, 2)) << dflt << dfltText;
    QTest::newRow("list") << QVariant(QStringList{u"1"_qs}) << dflt << dfltText;
    // Text that is all digits is read both as the int 34 and as the string "34".
    QTest::newRow("text") << QVariant(u"34"_qs) << 34 << u"34"_qs;
}

void TestSettings::readValuesOfOtherTypes()
{
    QFETCH(QVariant, stored);
    QFETCH(qint32, expectedInt);
    QFETCH(QString, expectedString);

    const QString path = pathOf(QStringLiteral("store.conf"));
    // This second QSettings object on the same path sets the value without syncing, so the store
    // can only see it through the shared cache.
    QSettings other(path, QSettings::IniFormat);
    other.setValue(QStringLiteral("Window/x1"), stored);
    const SettingsStore store(path);
    QCOMPARE(store.readInt(QStringLiteral("Window"), QStringLiteral("x1"), -77), expectedInt);
    QCOMPARE(store.readString(QStringLiteral("Window"), QStringLiteral("x1"), QStringLiteral("the default")),
             expectedString);
}

void TestSettings::writeRoundTrip_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("number");

    // Each row pairs a section and value name with text for writeString and a number for writeInt,
    // chosen to strain INI escaping.
    QTest::newRow("recent file with spaces and separators")
        << u"Recent File List"_qs << u"File1"_qs << u"/home/a b/c,d;e=f#g.qly"_qs << 1;
    QTest::newRow("windows path") << u"Recent File List"_qs << u"File4"_qs << u"C:\\Docs\\My File.qly"_qs
                                  << 4;
    QTest::newRow("empty text, smallest number") << u"Settings"_qs << u"FirstRun"_qs << QString() << IntMin;
    QTest::newRow("surrounding spaces, largest number")
        << u"Window"_qs << u"showCmd"_qs << u"  padded  "_qs << IntMax;
    QTest::newRow("quotes and backslashes") << u"Tip"_qs << u"TimeStamp"_qs << u"say \"hi\" \\ \\\\"_qs << -1;
    // A leading "@" would otherwise be taken as a typed value on reading, so the store must write
    // it so that it comes back as plain text.
    QTest::newRow("starts with at") << u"Tip"_qs << u"FilePos"_qs << u"@Variant(x)"_qs << 0;
    QTest::newRow("line breaks and tab") << u"Options"_qs << u"Name"_qs << u"a\nb\r\nc\td"_qs << 7;
    QTest::newRow("non-ascii section and text") << u"Réglages Ω"_qs << u"Wert"_qs << u"Tür Ω 鍵"_qs << 8;
    // Brackets, an equals sign and a semicolon in a section name must still make exactly one group
    // of that name.
    QTest::newRow("odd section name") << u"[a] = b; c"_qs << u"value name"_qs << u"x"_qs << 9;
}

void TestSettings::writeRoundTrip()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(qint32, number);

    // The number is stored next to the text under a suffixed name, for example "File1Number".
    const QString numberValue = value + u"Number"_qs;
    const QString path = pathOf(QStringLiteral("store.conf"));
    {
        // The store's scope ends before the copy is taken, so the file on disk holds what it
        // wrote.
        SettingsStore store(path);
        store.writeString(section, value, text);
        store.writeInt(section, numberValue, number);
        QCOMPARE(store.readString(section, value, u"default"_qs), text);
        QCOMPARE(store.readInt(section, numberValue, 12345), number);
    }

    const auto fromDisk = reopened(path);
    QVERIFY(fromDisk);
    QCOMPARE(fromDisk->readString(section, value, u"default"_qs), text);
    QCOMPARE(fromDisk->readInt(section, numberValue, 12345), number);

    // The section is one group of exactly that name, holding the values by their names.
    const QSettings raw(fromDisk->fileName(), QSettings::IniFormat);
    // Exactly one group, so escaping did not split or rename the section.
    QCOMPARE(raw.childGroups(), QStringList{section});
    // Keys are "section/value", for example "Recent File List/File1" and "Recent File
    // List/File1Number".
    QStringList expectedKeys{section + u'/' + value, section + u'/' + numberValue};
    expectedKeys.sort();
    QStringList keys = raw.allKeys();
    keys.sort();
    QCOMPARE(keys, expectedKeys);
}

void TestSettings::removeSection()
{
    const QString recent = QStringLiteral("Recent File List");
    const QString window = QStringLiteral("Window");
    const QString path = pathOf(QStringLiteral("store.conf"));
    {
        SettingsStore store(path);
        for (int i = 1; i <= 4; ++i)
            store.writeString(recent, QStringLiteral("File%1").arg(i), QStringLiteral("/f%1.qly").arg(i));
        store.writeInt(window, QStringLiteral("x1"), 10);
        // Synced first, so the removal must act on values already on disk and not only on pending
        // writes.
        store.sync();

        store.removeSection(recent);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(store.readString(recent, QStringLiteral("File%1").arg(i), u"none"_qs), u"none"_qs);
        QCOMPARE(store.readInt(window, QStringLiteral("x1"), -1), 10);

        // An empty name is no section: nothing goes.
        store.removeSection(QString());
        QCOMPARE(store.readInt(window, QStringLiteral("x1"), -1), 10);

        // The shutdown pattern: the section is written anew after it was removed.
        store.writeString(recent, QStringLiteral("File1"), QStringLiteral("/new.qly"));
    }

    const auto fromDisk = reopened(path);
    QVERIFY(fromDisk);
    // Called without a default, while File2 passes "none", which the old removed value must not
    // replace.
    QCOMPARE(fromDisk->readString(recent, QStringLiteral("File1")), u"/new.qly"_qs);
    QCOMPARE(fromDisk->readString(recent, QStringLiteral("File2"), u"none"_qs), u"none"_qs);
    QCOMPARE(fromDisk->readInt(window, QStringLiteral("x1"), -1), 10);
}

void TestSettings::removeAll()
{
    const QString path = pathOf(QStringLiteral("store.conf"));
    {
        SettingsStore store(path);
        store.writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                          QStringLiteral("/a.qly"));
        store.writeInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), 300);
        nonDefaultOptions().save(store);
        // The store wrote a non-empty file before the removal.
        QVERIFY(QFileInfo(path).size() > 0);

        store.removeAll();
        // Right after removeAll, before any sync, reads already give their defaults.
        QCOMPARE(store.readInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), 0), 0);
        QCOMPARE(store.readString(QStringLiteral("Recent File List"), QStringLiteral("File1")), QString());
        store.sync();
        // After the sync the file itself is gone, not just emptied.
        QVERIFY(!QFileInfo::exists(path));
    }
    // Destroying the store does not bring the file back.
    QVERIFY(!QFileInfo::exists(path));

    SettingsStore fresh(path);
    Settings loaded;
    loaded.load(fresh);
    compareOptions(loaded, Settings());
    // compareOptions only returns from itself on failure, so this stops the test.
    if (QTest::currentTestFailed())
        return;

    // Nothing to remove: still no file.
    fresh.removeAll();
    QVERIFY(!QFileInfo::exists(path));
}

void TestSettings::removeAllOfUserStore()
{
    QString path;
    {
        SettingsStore store;
        path = store.fileName();
        nonDefaultOptions().save(store);
        // save() syncs, so the user store's file exists at once.
        QVERIFY(QFileInfo::exists(path));
        store.removeAll();
    }
    // The store was destroyed after removeAll, and its file must stay gone.
    QVERIFY(!QFileInfo::exists(path));

    SettingsStore store;
    Settings loaded;
    loaded.load(store);
    compareOptions(loaded, Settings());
}

void TestSettings::unwritableStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("path is a directory") << u"directory"_qs;
    QTest::newRow("parent is a file") << u"under file"_qs;
    QTest::newRow("read-only directory") << u"read-only directory"_qs;
}

void TestSettings::unwritableStore()
{
    QFETCH(QString, kind);

    QString path;
    // Empty except in the read-only case. std::function gives one nameable type for the lambda's
    // guard.
    std::optional<QScopeGuard<std::function<void()>>> unlock;
    if (kind == u"directory"_qs) {
        path = pathOf(QStringLiteral("store.conf"));
        // A directory stands where the store's file would go.
        QVERIFY(QDir().mkdir(path));
    } else if (kind == u"under file"_qs) {
        // The store's path goes under a regular file, so its parent folder can never be created.
        path = writeFile(QStringLiteral("plain"), "not a folder") + u"/store.conf"_qs;
    } else {
        const QString folder = pathOf(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        // Read and execute only for the owner, so no file can be created inside.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Writable again afterwards, so that the temporary folder can go.
        unlock.emplace([folder] {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        path = folder + u"/store.conf"_qs;
        QFile probe(folder + u"/probe"_qs);
        // Some users, such as root, and some file systems ignore these bits; then the case cannot
        // be tested and is skipped.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("directory permissions do not stop this user from writing");
        }
    }

    {
        // Every read, write, save, removal and sync must run without failing the test and must
        // leave nothing readable behind.
        SettingsStore store(path);
        QCOMPARE(store.readInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), 5), 5);
        store.writeInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), 300);
        store.writeString(QStringLiteral("Tip"), QStringLiteral("TimeStamp"), QStringLiteral("now"));
        nonDefaultOptions().save(store);
        store.sync();
        store.removeSection(QStringLiteral("Tip"));
        store.removeAll();
        store.sync();
    }

    const SettingsStore fresh(path);
    // A new store on the same path sees none of the writes.
    QCOMPARE(fresh.readInt(QStringLiteral("Tip"), QStringLiteral("FilePos"), 5), 5);
    Settings loaded;
    loaded.load(fresh);
    compareOptions(loaded, Settings());

    if (kind == u"directory"_qs)
        QVERIFY(QFileInfo(path).isDir());
}

void TestSettings::garbledFileReadsDefaults()
{
    static const char raw[] = "\xff\xfe\x00\x01[[[==\n]]]\n=\n[\n\x80\x81";
    // Builds the array from an explicit length so that embedded NUL bytes are kept; sizeof raw - 1
    // leaves out the literal's terminating NUL.
    QByteArray garbage(raw, sizeof raw - 1);
    // A thousand NUL bytes follow, so the store reads past data that is not INI at all.
    garbage += QByteArray(1000, '\0');
    const SettingsStore store(writeFile(QStringLiteral("store.conf"), garbage));
    Settings loaded;
    loaded.load(store);
    compareOptions(loaded, Settings());
}

void TestSettings::defaultsOfEmptyStore()
{
    // The user store with no file yet: every option must come out at its default.
    const SettingsStore store;
    Settings options;
    options.load(store);

    QVERIFY(options.useSoundEffects);
    QVERIFY(options.confirmDeleteFolder);
    QVERIFY(options.confirmDeleteRecord);
    QVERIFY(options.reloadLastFile);
    QVERIFY(!options.loadDefaultFile);
    QVERIFY(options.defaultFileName.isEmpty());
    QVERIFY(options.tipOfTheDay);
    QVERIFY(options.showToolbarBitmap);
    QVERIFY(!options.lockAfter);
    // Ten minutes in milliseconds, 600000, the value storedNamesAreStable expects on disk.
    QCOMPARE(options.lockInterval, 10 * 60000);
    QVERIFY(options.securityRecommendations);
    QVERIFY(options.encryptFileWithPassword);
    QVERIFY(options.promptForUnlockPassword);
    QCOMPARE(options.clearClipboardSeconds, 10);
    QVERIFY(options.lockOnScreenLock);
    QVERIFY(!options.lockWhenMinimised);
    QVERIFY(!options.useStrongEncryption);
    QVERIFY(options.unlockPassword.isEmpty());

    // Reading leaves no file behind.
    QVERIFY(!QFileInfo::exists(store.fileName()));
}

void TestSettings::optionsRoundTrip_data()
{
    QTest::addColumn<Settings>("options");

    QTest::newRow("defaults") << Settings();
    QTest::newRow("all changed") << nonDefaultOptions();
    // One flag at a time shows that no two options share a stored value.
    for (const NamedFlag& flag : AllFlags) {
        Settings options;
        options.*flag.member = !(options.*flag.member);
        QTest::addRow("only %s changed", flag.name) << options;
    }
    // The one-minute floor, one above it, and the largest qint32.
    const qint32 intervals[] = {Settings::MillisecondsPerMinute, Settings::MillisecondsPerMinute + 1, IntMax};
    for (const qint32 interval : intervals) {
        Settings options = nonDefaultOptions();
        options.lockInterval = interval;
        QTest::addRow("lock interval %d", interval) << options;
    }
    // The smallest non-zero time, the default, and the largest allowed.
    for (const qint32 seconds : {1, 10, Settings::MaximumClearClipboardSeconds}) {
        Settings options = nonDefaultOptions();
        options.clearClipboardSeconds = seconds;
        QTest::addRow("clipboard cleared after %d s", seconds) << options;
    }
    // An emptied name must overwrite a non-empty one that was stored before.
    Settings noFile = nonDefaultOptions();
    noFile.defaultFileName.clear();
    QTest::newRow("default file name emptied") << noFile;
}

void TestSettings::optionsRoundTrip()
{
    QFETCH(Settings, options);

    const QString path = pathOf(QStringLiteral("store.conf"));
    {
        SettingsStore store(path);
        // What was there before must not leak through: start from the opposite of every option.
        nonDefaultOptions().save(store);
        Settings opposite = options;
        for (const NamedFlag& flag : AllFlags)
            opposite.*flag.member = !(opposite.*flag.member);
        opposite.defaultFileName = options.defaultFileName + u"-old"_qs;
        // XOR with 0x5555 always changes the number, for example 60000 becomes 48949.
        opposite.lockInterval = options.lockInterval ^ 0x5555;
        // Adding 7 always changes the number, so the stored value differs from the one saved last.
        opposite.clearClipboardSeconds = options.clearClipboardSeconds + 7;
        opposite.save(store);
        options.save(store);
    }
    // save() syncs: the file on disk already holds the options.
    const auto fromDisk = reopened(path);
    QVERIFY(fromDisk);
    Settings loaded;
    loaded.load(*fromDisk);
    compareOptions(loaded, options);
    if (QTest::currentTestFailed())
        return;

    // The user store behaves the same.
    {
        SettingsStore store;
        options.save(store);
    }
    // Starts from values unlike options, including a lock interval of 17, so load must set every
    // field.
    Settings fromUserStore = nonDefaultOptions();
    fromUserStore.lockInterval = 17;
    // A new user store reads the file that the store above saved.
    fromUserStore.load(SettingsStore());
    compareOptions(fromUserStore, options);
}

void TestSettings::storedLockIntervalIsUsable_data()
{
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<qint32>("loaded");
    // One minute in milliseconds, the floor that load applies to stored intervals.
    constexpr qint32 Minute = Settings::MillisecondsPerMinute;
    // Less than a minute would lock again right after every click.
    QTest::newRow("0") << 0 << Minute;
    QTest::newRow("1 ms") << 1 << Minute;
    QTest::newRow("just under a minute") << Minute - 1 << Minute;
    QTest::newRow("a minute") << Minute << Minute;
    QTest::newRow("just over a minute") << Minute + 1 << Minute + 1;
    QTest::newRow("largest") << IntMax << IntMax;
    // Negative intervals fall back to the default interval rather than being raised to the floor.
    QTest::newRow("-1: the default") << -1 << Settings::DefaultLockInterval;
    QTest::newRow("smallest: the default") << IntMin << Settings::DefaultLockInterval;
}

void TestSettings::storedLockIntervalIsUsable()
{
    QFETCH(qint32, stored);
    QFETCH(qint32, loaded);
    SettingsStore store;
    // Writes the raw stored value under the option's stored name, skipping save's own handling.
    store.writeInt(QStringLiteral("Options"), QStringLiteral("LockInterval"), stored);
    Settings options;
    options.load(store);
    QCOMPARE(options.lockInterval, loaded);
}

void TestSettings::storedClipboardSecondsAreUsable_data()
{
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<qint32>("loaded");
    QTest::newRow("off") << 0 << 0;
    // Negative values load as zero, which means off.
    QTest::newRow("negative: off") << -5 << 0;
    QTest::newRow("an hour") << 3600 << 3600;
    // A timer of days is no clearing at all; an hour is the most.
    QTest::newRow("largest: an hour") << IntMax << 3600;
}

void TestSettings::storedClipboardSecondsAreUsable()
{
    QFETCH(qint32, stored);
    QFETCH(qint32, loaded);
    SettingsStore store;
    store.writeInt(QStringLiteral("Options"), QStringLiteral("ClearClipboardSeconds"), stored);
    Settings options;
    options.load(store);
    QCOMPARE(options.clearClipboardSeconds, loaded);
}

void TestSettings::loadKeepsOptionsThatAreMissing()
{
    const Settings expected = nonDefaultOptions();
    Settings options = expected;
    // An empty user store leaves every option as it was, including the non-default ones.
    options.load(SettingsStore());
    compareOptions(options, expected);
    if (QTest::currentTestFailed())
        return;

    // Only one option stored: only that one changes.
    SettingsStore store;
    // Tip/StartUp holds the inverse of tipOfTheDay, so 0 turns the tip on.
    store.writeInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 0);
    options.load(store);
    QVERIFY(options.tipOfTheDay);
    // Only tipOfTheDay may differ from expected.
    Settings rest = expected;
    rest.tipOfTheDay = true;
    compareOptions(options, rest);
}

// The names are the stored format: a rename would silently drop every user's choices.
void TestSettings::storedNamesAreStable()
{
    const QString path = pathOf(QStringLiteral("store.conf"));
    {
        SettingsStore store(path);
        // The defaults are saved, so every key is written even when it holds its default value.
        Settings().save(store);
    }
    const QSettings raw(path, QSettings::IniFormat);
    QStringList keys = raw.allKeys();
    // allKeys() has no fixed order, so both lists are compared sorted.
    keys.sort();
    // Sixteen keys under Options and one under Tip. tipOfTheDay is stored as Tip/StartUp, and the
    // unlock password has no key.
    const QStringList expected{
        u"Options/ClearClipboardSeconds"_qs,
        u"Options/ConfirmDeleteFolder"_qs,
        u"Options/ConfirmDeleteRecord"_qs,
        u"Options/DefaultFileName"_qs,
        u"Options/EncryptFileWithPassword"_qs,
        u"Options/LoadDefaultFile"_qs,
        u"Options/LockAfter"_qs,
        u"Options/LockInterval"_qs,
        u"Options/LockOnScreenLock"_qs,
        u"Options/LockWhenMinimised"_qs,
        u"Options/PromptForUnlockPassword"_qs,
        u"Options/ReloadLastFile"_qs,
        u"Options/SecurityRecommendations"_qs,
        u"Options/ShowToolbarBitmap"_qs,
        u"Options/UseSoundEffects"_qs,
        u"Options/UseStrongEncryption"_qs,
        u"Tip/StartUp"_qs,
    };
    QCOMPARE(keys, expected);
    QCOMPARE(raw.value(u"Options/LockInterval"_qs).toString(), u"600000"_qs);
    // Flags are stored as the integers 1 and 0, not as "true" and "false".
    QCOMPARE(raw.value(u"Options/UseSoundEffects"_qs).toString(), u"1"_qs);
    QCOMPARE(raw.value(u"Options/LoadDefaultFile"_qs).toString(), u"0"_qs);
    // The tip is on by default, so its inverse stored in StartUp is 0.
    QCOMPARE(raw.value(u"Tip/StartUp"_qs).toString(), u"0"_qs);
}

void TestSettings::wronglyTypedOptionsKeepTheirValues()
{
    QByteArray content = "[Options]\n";
    // The thirteen flags stored under Options; tipOfTheDay is covered by "StartUp=on" in [Tip].
    const char* const flagValues[] = {"UseSoundEffects",
                                      "ConfirmDeleteFolder",
                                      "ConfirmDeleteRecord",
                                      "ReloadLastFile",
                                      "LoadDefaultFile",
                                      "ShowToolbarBitmap",
                                      "LockAfter",
                                      "SecurityRecommendations",
                                      "EncryptFileWithPassword",
                                      "PromptForUnlockPassword",
                                      "LockOnScreenLock",
                                      "LockWhenMinimised",
                                      "UseStrongEncryption"};
    for (const char* value : flagValues)
        content += QByteArray(value) + "=abc\n";
    // 4294967296 is 2^32, outside qint32; "x" is not a number; "a, b" reads as a list. Each must
    // be rejected and leave its option unchanged.
    content += "LockInterval=4294967296\nClearClipboardSeconds=x\nDefaultFileName=a, b\n[Tip]\nStartUp=on\n";

    const SettingsStore store(writeFile(QStringLiteral("store.conf"), content));
    const Settings expected = nonDefaultOptions();
    Settings options = expected;
    options.load(store);
    compareOptions(options, expected);
}

void TestSettings::nonZeroFlagIsOn()
{
    // Any non-zero number, including -1, turns a flag on, and 0 turns it off.
    const SettingsStore store(writeFile(QStringLiteral("store.conf"),
                                        "[Options]\nLockAfter=5\nLoadDefaultFile=-1\nUseSoundEffects=0\n"));
    Settings options;
    options.load(store);
    QVERIFY(options.lockAfter);
    QVERIFY(options.loadDefaultFile);
    QVERIFY(!options.useSoundEffects);
}

void TestSettings::tipStartUp_data()
{
    QTest::addColumn<QByteArray>("line"); // in section [Tip]; empty for none
    QTest::addColumn<bool>("tipOfTheDay");

    QTest::newRow("absent") << QByteArray() << true;
    QTest::newRow("zero") << QByteArray("StartUp=0") << true;
    QTest::newRow("one") << QByteArray("StartUp=1") << false;
    QTest::newRow("other non-zero") << QByteArray("StartUp=-3") << false;
    QTest::newRow("not a number") << QByteArray("StartUp=abc") << true;
}

void TestSettings::tipStartUp()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, tipOfTheDay);

    // "FilePos=10" keeps the [Tip] section present even in the row with no StartUp line.
    const SettingsStore store(writeFile(QStringLiteral("store.conf"), "[Tip]\nFilePos=10\n" + line + "\n"));
    Settings options;
    options.load(store);
    QCOMPARE(options.tipOfTheDay, tipOfTheDay);
}

void TestSettings::tipSavedAsInverse()
{
    SettingsStore store;
    Settings options;
    options.tipOfTheDay = false;
    options.save(store);
    auto fromDisk = reopened(store.fileName());
    QVERIFY(fromDisk);
    // The default -5 differs from both stored values, so a missing key cannot pass.
    QCOMPARE(fromDisk->readInt(u"Tip"_qs, u"StartUp"_qs, -5), 1);

    options.tipOfTheDay = true;
    // Saving again to the same store must overwrite the old StartUp; reopened() then makes a new
    // copy name.
    options.save(store);
    fromDisk = reopened(store.fileName());
    QVERIFY(fromDisk);
    QCOMPARE(fromDisk->readInt(u"Tip"_qs, u"StartUp"_qs, -5), 0);
}

void TestSettings::unlockPasswordNeverStored()
{
    const QByteArray password("Zq7-unlock-Pass;word=42");
    Settings options = nonDefaultOptions();
    options.unlockPassword = password;
    {
        SettingsStore userStore;
        // The same options go to both the user store and a named file, so neither may hold the
        // password.
        options.save(userStore);
        SettingsStore fileStore(pathOf(QStringLiteral("store.conf")));
        options.save(fileStore);
    }

    int filesRead = 0;
    // Walks every file under the temporary folder, hidden ones and subfolders included.
    QDirIterator it(m_settings->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(password), qPrintable(file.fileName()));
        // Base64 is checked too, since that is one common way bytes get written as text.
        QVERIFY2(!bytes.contains(password.toBase64()), qPrintable(file.fileName()));
        ++filesRead;
    }
    // Exactly the user store and store.conf. Fewer would mean a save wrote nothing to check.
    QCOMPARE(filesRead, 2);

    // Loading never touches the password either.
    Settings loaded;
    // A value already held must survive load unchanged.
    loaded.unlockPassword = "held";
    loaded.load(SettingsStore());
    QCOMPARE(loaded.unlockPassword, QByteArray("held"));
}

void TestSettings::clearUnlockPassword()
{
    Settings options;
    options.unlockPassword = QByteArray("secret bytes");
    // A QByteArray copy sharing the same data with unlockPassword.
    const QByteArray sharer = options.unlockPassword;

    options.clearUnlockPassword();
    QVERIFY(options.unlockPassword.isEmpty());
    // Wiping works on our own bytes: a copy taken earlier keeps its text.
    QCOMPARE(sharer, QByteArray("secret bytes"));

    // Clearing an already empty password must leave it empty.
    options.clearUnlockPassword();
    QVERIFY(options.unlockPassword.isEmpty());

    // Copies of the settings are independent as well.
    Settings copy;
    copy.unlockPassword = QByteArray("other secret");
    {
        // If destroying this copy wiped the shared bytes in place, copy.unlockPassword would come
        // out empty below.
        const Settings dropped = copy;
    }
    QCOMPARE(copy.unlockPassword, QByteArray("other secret"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
