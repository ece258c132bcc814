/*
 * Drives the options sheet with real clicks and keys, and checks what it shows, what it writes
 * into a Settings object and into the store, and what it asks of prompts, messages and help. Each
 * test builds its own Settings, opens a Sheet and finds controls by object name through child.
 * init gives every test a fresh TemporarySettings, so storedSettings reads back only what that
 * test saved. cleanup deletes any help window the test left open. Scripted prompt, message and
 * dialog objects supply the answers and record what was asked, and data-driven tests pair a _data
 * function with rows read by QFETCH.
 */
#include "help/helpfile.h"
#include "help/helpwindow.h"
#include "help/programfiles.h"
#include "options/generalpage.h"
#include "options/optionsdialog.h"
#include "options/securitypage.h"
#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "services/activity.h"
#include "services/settings.h"
#include "services/settingsstore.h"
#include "testsettings.h"
#include "widgets/modaldialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHelpIndexWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace {

// The exact text the recommendation prompt must carry when the encrypt box is unchecked; the
// trailing space is part of the expected text.
const QString EncryptAdvice =
    QStringLiteral("For the best security, you should always encrypt with your unlock password. ");

// Searches every descendant for the object name. A miss logs the name and returns null, so a
// renamed control shows up in the log before the caller dereferences the null.
template <typename T> T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child named %s", name);
    return found;
}

// Clicks the box itself: a click far right of a short caption misses it.
void clickBox(QCheckBox* box)
{
    // Six pixels in from the left at half the height lands on the indicator whatever the style's
    // box height is.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// The file dialog's answers, and the file types it was asked to offer.
class RecordingPrompts : public ScriptedPrompts
{
public:
    // Records the filter first, then gives the scripted answer, so a test can check both the
    // answer's effect and the file types offered.
    QString askFileName(const PromptService::FileRequest& request) override
    {
        filters << request.filter;
        return ScriptedPrompts::askFileName(request);
    }

    // One entry per askFileName call, in call order.
    QStringList filters;
};

// The sheet as the main window opens it, on screen so its first page counts as shown.
struct Sheet
{
    // mainWindow is declared before dialog, so it exists when mainWindow.get() is passed; with
    // withMainWindow false the dialog gets a null parent. Members are destroyed in reverse order,
    // so the dialog goes before the window.
    explicit Sheet(Settings& settings, bool withMainWindow = true)
        : mainWindow(withMainWindow ? std::make_unique<QWidget>() : nullptr),
          dialog(std::make_unique<OptionsDialog>(settings, mainWindow.get()))
    {
        dialog->show();
    }

    QCheckBox* box(const char* name) { return child<QCheckBox>(*dialog, name); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(*dialog, name); }
    QPushButton* button(const char* name) { return child<QPushButton>(*dialog, name); }
    // Making the Security page current is what marks it as shown; onlyShownPagesApply checks that
    // without this its controls apply nothing.
    void showSecurity() { child<QTabWidget>(*dialog, "pages")->setCurrentWidget(dialog->securityPage()); }

    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<OptionsDialog> dialog;
};

// A new Settings loaded through a new SettingsStore reflects only what was persisted, never the
// in-memory object a test changed.
Settings storedSettings()
{
    Settings settings;
    settings.load(SettingsStore());
    return settings;
}

} // namespace

// QtTest runs each private slot in declaration order, calling init before and cleanup after each
// one, once per data row.
class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sheetAndDefaults();
    void toolTips_data();
    void toolTips();
    void startUpChoicesExcludeEachOther();
    void browseFillsFileNameOnly_data();
    void browseFillsFileNameOnly();
    void minutesBoxTakesDigitsOnly();
    void lockAfterEnablesMinutes();
    void applyMinutes_data();
    void applyMinutes();
    void minutesConversion_data();
    void minutesConversion();
    void encryptRecommendation_data();
    void encryptRecommendation();
    void okAppliesGeneralAndSaves();
    void onlyShownPagesApply();
    void cancelKeepsEarlierApply();
    void tipFlagFollowsStore();
    void securityBoxesRoundTrip_data();
    void securityBoxesRoundTrip();
    void securityApplyRestartsIdleTimer_data();
    void securityApplyRestartsIdleTimer();
    void f1OpensPageHelp();
    void f1WithoutHelpFile();
    void helpUsableBesideModalSheet_data();
    void helpUsableBesideModalSheet();

private:
    void workHelpWindow(HelpWindow& help);

    // Recreated in init and released in cleanup, so each test's stored values start empty.
    std::unique_ptr<TemporarySettings> m_store;
};

void TestOptions::init()
{
    m_store = std::make_unique<TemporarySettings>();
}

void TestOptions::cleanup()
{
    // HelpWindow::current hands back the same window across F1 presses. Deleting it here means
    // each test starts with none, which f1WithoutHelpFile relies on.
    if (HelpWindow* window = HelpWindow::current())
        delete window;
    m_store.reset();
}

// A default-constructed Settings on a fresh sheet: General is current, and Apply stays off until
// something changes.
void TestOptions::sheetAndDefaults()
{
    Settings settings;
    Sheet sheet(settings);
    QCOMPARE(sheet.dialog->windowTitle(), QStringLiteral("Quillory Options"));
    auto* pages = child<QTabWidget>(*sheet.dialog, "pages");
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabText(0), QStringLiteral("General"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Security"));
    QCOMPARE(pages->currentWidget(), sheet.dialog->generalPage());

    // Expected checked state of each box for default Settings, covering both pages.
    const QList<std::pair<const char*, bool>> boxes = {
        {"confirmDeleteFolder", true}, {"confirmDeleteRecord", true},     {"tipOfTheDay", true},
        {"reloadLastFile", true},      {"loadDefaultFile", false},        {"useSoundEffects", true},
        {"showToolbarBitmap", true},   {"promptForUnlockPassword", true}, {"encryptFileWithPassword", true},
        {"lockAfter", false},          {"securityRecommendations", true}, {"lockOnScreenLock", true},
        {"lockWhenMinimised", false},  {"clearClipboard", true},          {"useStrongEncryption", false}};
    for (const auto& [name, checked] : boxes)
        QVERIFY2(sheet.box(name)->isChecked() == checked, name);

    // The file name field follows loadDefaultFile, which is off by default; Browse stays usable
    // regardless.
    QVERIFY(!sheet.edit("defaultFileName")->isEnabled());
    QVERIFY(sheet.button("browse")->isEnabled());
    QCOMPARE(sheet.edit("minutes")->text(), QStringLiteral("10"));
    // The minutes field follows lockAfter, also off by default, yet already shows the default ten
    // minutes.
    QVERIFY(!sheet.edit("minutes")->isEnabled());
    QVERIFY(sheet.edit("minutes")->alignment() & Qt::AlignRight);
    QVERIFY(!sheet.dialog->applyButton()->isEnabled());

    // Collects only direct child group boxes of the page, in creation order, so nested groups do
    // not count.
    const auto groups = [](QWidget* page) {
        QStringList titles;
        for (const QGroupBox* group : page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
            titles << group->title();
        return titles;
    };
    QCOMPARE(groups(sheet.dialog->generalPage()),
             QStringList({"Confirmation options", "Startup options", "Miscellaneous settings"}));
    QCOMPARE(groups(sheet.dialog->securityPage()),
             QStringList({"Password options", "Clipboard options", "Confirmation options"}));
    // The clipboard period starts at ten seconds and is enabled because clearClipboard is checked
    // by default.
    QCOMPARE(child<QSpinBox>(*sheet.dialog, "clipboardSeconds")->value(), 10);
    QVERIFY(child<QSpinBox>(*sheet.dialog, "clipboardSeconds")->isEnabled());
}

void TestOptions::toolTips_data()
{
    // Each row names a control by object name and gives its expected tool tip text, compared
    // exactly.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("confirm folder") << "confirmDeleteFolder"
                                    << "Confirm folder delete";
    QTest::newRow("confirm record") << "confirmDeleteRecord"
                                    << "Confirm record delete";
    QTest::newRow("tip") << "tipOfTheDay"
                         << "Show 'Tip of the day' at startup";
    QTest::newRow("reload") << "reloadLastFile"
                            << "Reload last loaded file at startup";
    QTest::newRow("load default") << "loadDefaultFile"
                                  << "Load a specifed file at startup";
    QTest::newRow("file name") << "defaultFileName"
                               << "Name of default file to load";
    QTest::newRow("sound") << "useSoundEffects"
                           << "Play sounds";
    QTest::newRow("toolbar") << "showToolbarBitmap"
                             << "Show fancy bitmap on toolbar";
    QTest::newRow("browse") << "browse"
                            << "Browse";
    QTest::newRow("prompt") << "promptForUnlockPassword"
                            << "Prompt when there is no unlock password";
    QTest::newRow("encrypt") << "encryptFileWithPassword"
                             << "Encrypt file with lock password";
    QTest::newRow("recommendations") << "securityRecommendations"
                                     << "Show security recommendations";
    QTest::newRow("lock after") << "lockAfter"
                                << "Lock after inactivity";
    // The minutes field is expected to carry no tool tip at all.
    QTest::newRow("minutes") << "minutes"
                             << "";
    QTest::newRow("screen lock")
        << "lockOnScreenLock"
        << "Lock when the screen or the session locks, or the computer goes to sleep";
    QTest::newRow("minimised") << "lockWhenMinimised"
                               << "Lock when the window is minimised";
    QTest::newRow("strong")
        << "useStrongEncryption"
        << "Save new documents with a key made from the password by Argon2id and XChaCha20-Poly1305";
    QTest::newRow("clipboard") << "clearClipboard"
                               << "Take copied passwords and keys off the clipboard";
}

void TestOptions::toolTips()
{
    QFETCH(QString, control);
    QFETCH(QString, toolTip);
    Settings settings;
    Sheet sheet(settings);
    // Looking up a plain QWidget lets one row name a check box, a line edit or a button alike.
    auto* widget = sheet.dialog->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), toolTip);
}

// Reload and load-default exclude each other, but unlike radio buttons both may be off.
void TestOptions::startUpChoicesExcludeEachOther()
{
    Settings settings;
    Sheet sheet(settings);
    QCheckBox* reload = sheet.box("reloadLastFile");
    QCheckBox* loadDefault = sheet.box("loadDefaultFile");
    QLineEdit* fileName = sheet.edit("defaultFileName");

    // Reload starts checked, so checking load-default clears it, enables the file name and counts
    // as a change.
    clickBox(loadDefault);
    QVERIFY(loadDefault->isChecked());
    QVERIFY(!reload->isChecked());
    QVERIFY(fileName->isEnabled());
    QVERIFY(sheet.dialog->applyButton()->isEnabled());

    clickBox(reload);
    QVERIFY(reload->isChecked());
    QVERIFY(!loadDefault->isChecked());
    QVERIFY(!fileName->isEnabled());

    // Both off is allowed.
    clickBox(reload);
    QVERIFY(!reload->isChecked());
    QVERIFY(!loadDefault->isChecked());

    // accept applies and saves, so the both-off state reaches memory and the store.
    sheet.dialog->accept();
    QVERIFY(!settings.reloadLastFile);
    QVERIFY(!settings.loadDefaultFile);
    QVERIFY(!storedSettings().reloadLastFile);
}

void TestOptions::browseFillsFileNameOnly_data()
{
    // The chosen path is taken as is; an empty answer, as from a cancelled dialog, leaves the old
    // name.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chosen") << "/home/me/vault.qly"
                            << "/home/me/vault.qly";
    QTest::newRow("cancelled") << ""
                               << "/old/default.qly";
}

void TestOptions::browseFillsFileNameOnly()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    RecordingPrompts prompts;
    prompts.chooseFile(chosen);
    Settings settings;
    settings.defaultFileName = QStringLiteral("/old/default.qly");
    Sheet sheet(settings);
    // A change made before browsing stays as it was.
    clickBox(sheet.box("useSoundEffects"));
    sheet.dialog->applyButton()->setEnabled(false);

    QTest::mouseClick(sheet.button("browse"), Qt::LeftButton);
    // Exactly one file request is made, starting from the current default name.
    QCOMPARE(prompts.asked(ScriptedPrompts::Kind::FileName).size(), 1);
    QCOMPARE(prompts.asked(ScriptedPrompts::Kind::FileName).constFirst().text,
             QStringLiteral("/old/default.qly"));
    QVERIFY(!prompts.asked(ScriptedPrompts::Kind::FileName).constFirst().flag); // an Open dialog
    QCOMPARE(prompts.filters, QStringList{QStringLiteral("Quillory files (*.qly);;All files (*.*)")});

    // Browsing fills the name only: the field stays disabled, load-default stays off, the earlier
    // sound change stands, and Apply stays off.
    QCOMPARE(sheet.edit("defaultFileName")->text(), expected);
    QVERIFY(!sheet.edit("defaultFileName")->isEnabled());
    QVERIFY(!sheet.box("loadDefaultFile")->isChecked());
    QVERIFY(!sheet.box("useSoundEffects")->isChecked());
    QVERIFY(!sheet.dialog->applyButton()->isEnabled());
}

void TestOptions::minutesBoxTakesDigitsOnly()
{
    Settings settings;
    // lockAfter on makes the minutes field editable from the start.
    settings.lockAfter = true;
    Sheet sheet(settings);
    sheet.showSecurity();
    QLineEdit* minutes = sheet.edit("minutes");
    minutes->clear();
    // Letters, the minus sign and the space are dropped, leaving only the digits 1, 2 and 3.
    QTest::keyClicks(minutes, QStringLiteral("1a-2 x3"));
    QCOMPARE(minutes->text(), QStringLiteral("123"));

    // No lock interval of 0 minutes: a 0 is refused where it would lead.
    minutes->clear();
    QTest::keyClicks(minutes, QStringLiteral("0"));
    QCOMPARE(minutes->text(), QString());
    // Trace: the first 0 is refused at the empty start, then 1, 0 and 5 are accepted, giving 105.
    QTest::keyClicks(minutes, QStringLiteral("0105"));
    QCOMPARE(minutes->text(), QStringLiteral("105"));
}

// Checking lockAfter enables the minutes field and Apply, and unchecking it disables the field
// again.
void TestOptions::lockAfterEnablesMinutes()
{
    Settings settings;
    Sheet sheet(settings);
    sheet.showSecurity();
    clickBox(sheet.box("lockAfter"));
    QVERIFY(sheet.edit("minutes")->isEnabled());
    QVERIFY(sheet.dialog->applyButton()->isEnabled());
    clickBox(sheet.box("lockAfter"));
    QVERIFY(!sheet.edit("minutes")->isEnabled());
}

void TestOptions::applyMinutes_data()
{
    QTest::addColumn<QString>("text");
    // The interval is in milliseconds. 35791 × 60000 = 2,147,460,000 fits in qint32 (max
    // 2,147,483,647), but 35792 × 60000 = 2,147,520,000 does not, so larger inputs are held at
    // 35791 minutes.
    QTest::addColumn<qint32>("interval");
    // Never less than a minute, which would lock again right after every click.
    QTest::newRow("empty") << "" << 60000;
    QTest::newRow("zero") << "0" << 60000;
    QTest::newRow("one") << "1" << 60000;
    QTest::newRow("35") << "35" << 35 * 60000;
    QTest::newRow("largest that fits") << "35791" << 35791 * 60000;
    QTest::newRow("one more") << "35792" << 35791 * 60000;
    QTest::newRow("huge") << "99999999999999999999999" << 35791 * 60000;
    // No leading digits reads as no number and falls to the one-minute floor; compare "12abc" in
    // minutesConversion.
    QTest::newRow("leading text") << "abc12" << 60000;
}

void TestOptions::applyMinutes()
{
    QFETCH(QString, text);
    QFETCH(qint32, interval);
    Settings settings;
    settings.lockAfter = true;
    Sheet sheet(settings);
    sheet.showSecurity();
    QLineEdit* minutes = sheet.edit("minutes");
    // setText bypasses the typing filter, so raw text reaches the conversion. It still counts as a
    // change, which enables Apply.
    minutes->setText(text);
    QVERIFY(sheet.dialog->applyButton()->isEnabled());
    QTest::mouseClick(sheet.dialog->applyButton(), Qt::LeftButton);
    // After Apply the interval is in both memory and store, and Apply turns off again.
    QCOMPARE(settings.lockInterval, interval);
    QCOMPARE(storedSettings().lockInterval, interval);
    QVERIFY(!sheet.dialog->applyButton()->isEnabled());
}

void TestOptions::minutesConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("current");
    QTest::addColumn<qint32>("interval");
    // intervalFromMinutesText reads leading digits after optional blanks and sign, ignores
    // trailing text, and never returns less than one minute.
    QTest::newRow("digits then text") << "12abc" << 600000 << 12 * 60000;
    QTest::newRow("leading blanks") << "  7" << 600000 << 7 * 60000;
    // A negative number leaves the current interval unchanged, while "-0", a bare sign and "000"
    // all count as zero and become one minute.
    QTest::newRow("negative keeps") << "-5" << 600000 << 600000;
    QTest::newRow("negative zero") << "-0" << 600000 << 60000;
    QTest::newRow("plus sign") << "+3" << 600000 << 3 * 60000;
    QTest::newRow("sign only") << "-" << 600000 << 60000;
    QTest::newRow("zeros") << "000" << 600000 << 60000;
}

void TestOptions::minutesConversion()
{
    QFETCH(QString, text);
    QFETCH(qint32, current);
    QFETCH(qint32, interval);
    QCOMPARE(SecurityPage::intervalFromMinutesText(text, current), interval);
}

void TestOptions::encryptRecommendation_data()
{
    // Columns: the applied recommendations setting, whether the page's own box is unchecked first
    // without applying, whether the sheet has a main window, and whether the recommendation is
    // expected.
    QTest::addColumn<bool>("appliedRecommendations");
    QTest::addColumn<bool>("uncheckPageRecommendations");
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<bool>("shown");
    QTest::newRow("applied on") << true << false << true << true;
    // The applied setting, not the page's unapplied box, decides whether the advice appears.
    QTest::newRow("applied on, page box just unchecked") << true << true << true << true;
    QTest::newRow("applied off") << false << false << true << false;
    QTest::newRow("no main window") << true << false << false << false;
}

void TestOptions::encryptRecommendation()
{
    QFETCH(bool, appliedRecommendations);
    QFETCH(bool, uncheckPageRecommendations);
    QFETCH(bool, mainWindow);
    QFETCH(bool, shown);
    ScriptedPrompts prompts;
    // An answer is scripted only when a prompt is expected.
    if (shown)
        prompts.answerRecommendation(QDialog::Accepted);
    Settings settings;
    settings.securityRecommendations = appliedRecommendations;
    Sheet sheet(settings, mainWindow);
    sheet.showSecurity();
    if (uncheckPageRecommendations) {
        clickBox(sheet.box("securityRecommendations"));
        // Turning Apply off after this click isolates the later check to the encrypt click alone.
        sheet.dialog->applyButton()->setEnabled(false);
    }

    clickBox(sheet.box("encryptFileWithPassword"));
    QVERIFY(!sheet.box("encryptFileWithPassword")->isChecked());
    // Unchecking encrypt yields exactly the advice text once, or nothing at all.
    QCOMPARE(prompts.texts(ScriptedPrompts::Kind::Recommendation),
             shown ? QStringList{EncryptAdvice} : QStringList());
    // The click alone is not a change to apply.
    QVERIFY(!sheet.dialog->applyButton()->isEnabled());

    // Checking it again recommends nothing.
    clickBox(sheet.box("encryptFileWithPassword"));
    // Re-checking adds no second prompt. The setting is untouched because nothing was applied, and
    // its default is on.
    QCOMPARE(prompts.asked().size(), shown ? 1 : 0);
    QVERIFY(settings.encryptFileWithPassword);
}

void TestOptions::securityBoxesRoundTrip_data()
{
    QTest::addColumn<bool>("screenLock");
    QTest::addColumn<bool>("minimised");
    // Any other value is typed into the period box.
    QTest::addColumn<int>("seconds"); // 0: "Clear clipboard after" unchecked
    QTest::addColumn<bool>("strong");
    QTest::newRow("defaults kept") << true << false << 10 << false;
    QTest::newRow("both locks flipped, 45 s") << false << true << 45 << false;
    QTest::newRow("clearing off, strong") << true << true << 0 << true;
    QTest::newRow("one second, strong") << false << false << 1 << true;
}

// What the boxes say reaches the settings and the store, and a sheet opened again shows it.
void TestOptions::securityBoxesRoundTrip()
{
    QFETCH(bool, screenLock);
    QFETCH(bool, minimised);
    QFETCH(int, seconds);
    QFETCH(bool, strong);
    Settings settings;
    {
        Sheet sheet(settings);
        sheet.showSecurity();
        // Each box is clicked only when it differs from the wanted state, so rows that match the
        // defaults leave it alone.
        if (sheet.box("lockOnScreenLock")->isChecked() != screenLock)
            clickBox(sheet.box("lockOnScreenLock"));
        if (sheet.box("lockWhenMinimised")->isChecked() != minimised)
            clickBox(sheet.box("lockWhenMinimised"));
        if (sheet.box("useStrongEncryption")->isChecked() != strong)
            clickBox(sheet.box("useStrongEncryption"));
        auto* spin = child<QSpinBox>(*sheet.dialog, "clipboardSeconds");
        if (seconds == 0) {
            clickBox(sheet.box("clearClipboard"));
            QVERIFY(!spin->isEnabled());
        } else {
            // Selecting all first makes the typed digits replace the default 10 instead of being
            // appended.
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(seconds));
            QCOMPARE(spin->value(), seconds);
        }
        // OK is pressed inside the block, so the sheet is destroyed before the store is read back.
        QTest::mouseClick(sheet.button("ok"), Qt::LeftButton);
    }
    const Settings stored = storedSettings();
    // The cast gives the initializer list a single element type, so the same checks run on memory
    // and store.
    for (const Settings* s : {static_cast<const Settings*>(&settings), &stored}) {
        QCOMPARE(s->lockOnScreenLock, screenLock);
        QCOMPARE(s->lockWhenMinimised, minimised);
        QCOMPARE(s->clearClipboardSeconds, seconds);
        QCOMPARE(s->useStrongEncryption, strong);
    }

    // A sheet built from freshly loaded settings must show the saved state.
    Settings reloaded = storedSettings();
    Sheet again(reloaded);
    again.showSecurity();
    QCOMPARE(again.box("lockOnScreenLock")->isChecked(), screenLock);
    QCOMPARE(again.box("lockWhenMinimised")->isChecked(), minimised);
    QCOMPARE(again.box("useStrongEncryption")->isChecked(), strong);
    QCOMPARE(again.box("clearClipboard")->isChecked(), seconds > 0);
    auto* spin = child<QSpinBox>(*again.dialog, "clipboardSeconds");
    QCOMPARE(spin->isEnabled(), seconds > 0);
    // Switched off, the box offers the usual period again.
    QCOMPARE(spin->value(), seconds > 0 ? seconds : 10);
}

// Clicks six General boxes: the first five turn off, and load-default turns on, which turns reload
// off.
void TestOptions::okAppliesGeneralAndSaves()
{
    Settings settings;
    Sheet sheet(settings);
    QSignalSpy toolbar(sheet.dialog.get(), &OptionsDialog::toolbarBitmapChanged);
    for (const char* name : {"confirmDeleteFolder", "confirmDeleteRecord", "tipOfTheDay", "useSoundEffects",
                             "showToolbarBitmap", "loadDefaultFile"})
        clickBox(sheet.box(name));
    // setText ignores whether the field is enabled; here it is enabled anyway by the load-default
    // click.
    sheet.edit("defaultFileName")->setText(QStringLiteral("/data/mine.qly"));
    QTest::mouseClick(sheet.button("ok"), Qt::LeftButton);

    QCOMPARE(sheet.dialog->result(), int(QDialog::Accepted));
    const Settings stored = storedSettings();
    for (const Settings* s : {static_cast<const Settings*>(&settings), &stored}) {
        QVERIFY(!s->confirmDeleteFolder);
        QVERIFY(!s->confirmDeleteRecord);
        QVERIFY(!s->tipOfTheDay);
        QVERIFY(!s->useSoundEffects);
        QVERIFY(!s->showToolbarBitmap);
        QVERIFY(s->loadDefaultFile);
        QVERIFY(!s->reloadLastFile);
        QCOMPARE(s->defaultFileName, QStringLiteral("/data/mine.qly"));
    }
    // Tip off is stored as 1 under Tip/StartUp; tipFlagFollowsStore checks the reverse direction.
    QCOMPARE(SettingsStore().readInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 0), 1);
    // One toolbarBitmapChanged emission, carrying the new false value.
    QCOMPARE(toolbar.size(), 1);
    QCOMPARE(toolbar.constFirst().constFirst().toBool(), false);
}

// The sheet opens on General, and the Security page is never made current.
void TestOptions::onlyShownPagesApply()
{
    Settings settings;
    Sheet sheet(settings);
    // The Security page was never on screen: whatever its boxes hold, it applies nothing.
    sheet.box("promptForUnlockPassword")->setChecked(false);
    sheet.box("lockAfter")->setChecked(true);
    sheet.edit("minutes")->setText(QStringLiteral("3"));
    clickBox(sheet.box("confirmDeleteRecord"));
    QTest::mouseClick(sheet.button("ok"), Qt::LeftButton);

    // The General change applies, while every Security value, including the interval in the store,
    // stays at its default.
    QVERIFY(!settings.confirmDeleteRecord);
    QVERIFY(settings.promptForUnlockPassword);
    QVERIFY(!settings.lockAfter);
    QCOMPARE(settings.lockInterval, Settings::DefaultLockInterval);
    QCOMPARE(storedSettings().lockInterval, Settings::DefaultLockInterval);
}

// Apply commits the first change; the later one is dropped by Cancel, and the earlier apply stays
// in memory and in the store.
void TestOptions::cancelKeepsEarlierApply()
{
    Settings settings;
    Sheet sheet(settings);
    sheet.showSecurity();
    clickBox(sheet.box("promptForUnlockPassword"));
    QTest::mouseClick(sheet.dialog->applyButton(), Qt::LeftButton);
    QVERIFY(!settings.promptForUnlockPassword);

    clickBox(sheet.box("securityRecommendations"));
    QTest::mouseClick(sheet.button("cancel"), Qt::LeftButton);
    QCOMPARE(sheet.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!settings.promptForUnlockPassword);
    QVERIFY(settings.securityRecommendations);
    QVERIFY(!storedSettings().promptForUnlockPassword);
    QVERIFY(storedSettings().securityRecommendations);
}

void TestOptions::tipFlagFollowsStore()
{
    // Writing 1 under Tip/StartUp means tip off, even though a default Settings still says on.
    SettingsStore().writeInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 1);
    Settings settings;
    QVERIFY(settings.tipOfTheDay);
    Sheet sheet(settings);
    // Opening the sheet reads the store, so the box shows off and the in-memory flag follows.
    QVERIFY(!sheet.box("tipOfTheDay")->isChecked());
    sheet.dialog->reject();
    // Cancel saves nothing, but the flag in memory has followed the store.
    QVERIFY(!settings.tipOfTheDay);
}

void TestOptions::securityApplyRestartsIdleTimer_data()
{
    // The idle timer restart is requested only when the sheet has a main window.
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<int>("restarts");
    QTest::newRow("main window") << true << 1;
    QTest::newRow("no main window") << false << 0;
}

void TestOptions::securityApplyRestartsIdleTimer()
{
    QFETCH(bool, mainWindow);
    QFETCH(int, restarts);
    Settings settings;
    Sheet sheet(settings, mainWindow);
    // Activity is a shared instance, so the spy catches requests from any sender.
    QSignalSpy restarted(&Activity::instance(), &Activity::restartIdleTimerRequested);
    // The General page alone does not touch the timer.
    sheet.dialog->applyShownPages();
    QCOMPARE(restarted.size(), 0);
    sheet.showSecurity();
    clickBox(sheet.box("lockAfter"));
    QTest::mouseClick(sheet.button("ok"), Qt::LeftButton);
    // Showing Security and pressing OK requests one restart, or none without a main window.
    QCOMPARE(restarted.size(), restarts);
    // The timer's owner reads the new settings when it hears the restart.
    QVERIFY(settings.lockAfter);
}

void TestOptions::f1OpensPageHelp()
{
    Settings settings;
    Sheet sheet(settings);
    // F1 on any control opens help at the current page's topic.
    QTest::keyClick(sheet.box("useSoundEffects"), Qt::Key_F1);
    HelpWindow* window = HelpWindow::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->currentPage().path(), QStringLiteral("/doc/opts_gen.html"));

    sheet.showSecurity();
    QTest::keyClick(sheet.edit("minutes"), Qt::Key_F1);
    // A second F1 reuses the same window and moves it to the Security topic, leaving the sheet
    // open.
    QCOMPARE(HelpWindow::current(), window);
    QCOMPARE(window->currentPage().path(), QStringLiteral("/doc/opts_sec.html"));
    QVERIFY(sheet.dialog->isVisible());
}

void TestOptions::f1WithoutHelpFile()
{
    QTemporaryDir folder;
    // Program files point at an empty temporary folder for this scope, so the help file cannot be
    // found.
    ScopedProgramFiles files(ProgramFiles(folder.path(), QString(), QString()));
    ScriptedMessages messages;
    // One Ok answer is scripted for the single error message.
    messages.answerNext(MessageAnswer::Ok);
    Settings settings;
    Sheet sheet(settings);
    QTest::keyClick(sheet.box("tipOfTheDay"), Qt::Key_F1);
    // The message names the full path where the help file was expected, and no help window is
    // created.
    QCOMPARE(messages.texts(), QStringList{"Unable to open help file: " + folder.path() + "/Qllry.qhc"});
    QVERIFY(!HelpWindow::current());
    QVERIFY(sheet.dialog->isVisible());
}

void TestOptions::helpUsableBesideModalSheet_data()
{
    // Help is either opened by F1 from inside the sheet, or opened at its index before the sheet
    // runs.
    QTest::addColumn<bool>("openBefore");
    QTest::newRow("opened with F1") << false;
    QTest::newRow("open before the sheet") << true;
}

void TestOptions::helpUsableBesideModalSheet()
{
    QFETCH(bool, openBefore);
    Settings settings;
    QWidget mainWindow;
    // This button sits under where the sheet's modality should block clicks; its spy must stay at
    // zero.
    auto* mainButton = new QPushButton(QStringLiteral("Behind the sheet"), &mainWindow);
    QSignalSpy mainClicked(mainButton, &QPushButton::clicked);
    mainWindow.show();
    if (openBefore)
        QVERIFY(HelpFile().open(QString::fromLatin1(HelpFile::IndexTopic), HelpFile::Command::ShowContents));

    // The sheet as the main window runs it: modal, through the program's seam.
    OptionsDialog sheet(settings, &mainWindow);
    // ModalDialogs::run hands the dialog to this lambda, which shows it modally, drives it and
    // returns its result.
    ScriptedDialogs dialogs;
    // QPointer becomes null if the help window is deleted while the sheet runs.
    QPointer<HelpWindow> help;
    bool sheetOpenAfterwards = false;
    dialogs.drive([&](QDialog& dialog) {
        ScriptedDialogs::showModally(dialog);
        // The key goes through the dialog's window, the way real input arrives.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
        help = HelpWindow::current();
        if (help)
            workHelpWindow(*help);
        sheetOpenAfterwards = dialog.isVisible();
        // The sheet itself stays modal to the main window.
        QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          mainButton->geometry().center());
        // reject ends the modal run with Rejected, which the lambda returns to ModalDialogs::run.
        dialog.reject();
        return dialog.result();
    });
    ModalDialogs::run(sheet);
    QVERIFY(help);
    QVERIFY2(sheetOpenAfterwards, "the sheet stays open beside the help");
    // The click on the main window must never reach its button while the sheet is modal.
    QCOMPARE(mainClicked.size(), 0);
}

// Uses the help window the way a user does, with input that reaches it through its own window,
// where a modal dialog that blocks it would swallow every key and click.
void TestOptions::workHelpWindow(HelpWindow& help)
{
    QVERIFY(help.isVisible());
    // Both rows reach this point from F1 on the General page, so help shows its topic.
    QCOMPARE(help.currentPage().path(), QStringLiteral("/doc/opts_gen.html"));
    QWindow* window = help.windowHandle();
    // A window this small makes the page overflow, giving the scroll bar a range to test.
    help.resize(400, 200);

    // Scrolling the page.
    auto* page = help.findChild<QTextBrowser*>(QStringLiteral("page"));
    page->setFocus();
    QScrollBar* scroll = page->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    QTest::keyClick(window, Qt::Key_PageDown);
    QVERIFY(scroll->value() > 0);

    // Following a link from the keyboard.
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(help.currentPage().path() != QStringLiteral("/doc/opts_gen.html"));

    // The Index tab, clicked, and an entry chosen in it.
    auto* tabs = help.findChild<QTabWidget*>(QStringLiteral("navigation"));
    QTabBar* bar = tabs->tabBar();
    // The tab's rectangle is mapped from tab bar to help window coordinates, because the click
    // goes to the window.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, bar->mapTo(&help, bar->tabRect(1).center()));
    QCOMPARE(help.currentNavigation(), QStringLiteral("Index"));
    auto* index = help.findChild<QHelpIndexWidget*>(QStringLiteral("index"));
    // The index model fills asynchronously, so the test waits until it has rows before typing.
    QVERIFY(QTest::qWaitFor([index] { return index->model()->rowCount() > 0; }));
    index->setFocus();
    // QByteArray built from the literal excludes the terminator, so exactly the ten characters are
    // typed to find the entry.
    for (const char key : QByteArray("Lock after"))
        QTest::keyClick(window, key);
    QTest::keyClick(window, Qt::Key_Return);
    // QTRY_COMPARE polls, since opening the chosen entry may not complete at once.
    QTRY_COMPARE(help.currentPage().path(), QStringLiteral("/doc/opts_sec.html"));
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
