/*
 * Builds the Security tab: lock, encryption, clipboard and recommendation options read from the
 * shared Settings, with the lock interval shown as whole minutes in a line edit. On apply it turns
 * the minutes text back into a millisecond interval through intervalFromMinutesText, stores a
 * clipboard period of 0 when clearing is off, restarts the idle timer when a main window was given
 * and saves the settings. Ticking Lock after or Clear clipboard enables its number field;
 * unticking Encrypt file with password shows a recommendation dialog.
 */
#include "options/securitypage.h"

#include "help/helpfile.h"
#include "passworddialogs/recommendationdialog.h"
#include "services/activity.h"
#include "services/settings.h"
#include "services/settingsstore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The most minutes whose milliseconds still fit the signed 32-bit interval.
constexpr qint64 MaxMinutes = std::numeric_limits<qint32>::max() / Settings::MillisecondsPerMinute;

} // namespace

// The clear-clipboard box starts ticked only for a positive period, so a stored 0 or negative
// period shows as off.
SecurityPage::SecurityPage(Settings& settings, QWidget* mainWindow, QWidget* parent)
    : OptionsPage(parent), m_settings(settings), m_mainWindow(mainWindow),
      m_promptForUnlockPassword(makeCheckBox(
          "promptForUnlockPassword", QStringLiteral("Prompt for unlock password"),
          QStringLiteral("Prompt when there is no unlock password"), settings.promptForUnlockPassword)),
      m_encryptFileWithPassword(
          makeCheckBox("encryptFileWithPassword", QStringLiteral("Encrypt file with password"),
                       QStringLiteral("Encrypt file with lock password"), settings.encryptFileWithPassword)),
      m_lockAfter(makeCheckBox("lockAfter", QStringLiteral("Lock after"),
                               QStringLiteral("Lock after inactivity"), settings.lockAfter)),
      m_minutes(new QLineEdit(minutesText(settings.lockInterval), this)),
      m_lockOnScreenLock(makeCheckBox("lockOnScreenLock", QStringLiteral("Lock when the screen locks"),
                                      QStringLiteral("Lock when the screen or the session locks, or the "
                                                     "computer goes to sleep"),
                                      settings.lockOnScreenLock)),
      m_lockWhenMinimised(makeCheckBox("lockWhenMinimised", QStringLiteral("Lock when minimised"),
                                       QStringLiteral("Lock when the window is minimised"),
                                       settings.lockWhenMinimised)),
      m_useStrongEncryption(makeCheckBox(
          "useStrongEncryption",
          QStringLiteral("Use strong encryption (files can't be opened by older Quillory versions)"),
          QStringLiteral(
              "Save new documents with a key made from the password by Argon2id and XChaCha20-Poly1305"),
          settings.useStrongEncryption)),
      m_clearClipboard(makeCheckBox("clearClipboard", QStringLiteral("Clear clipboard after"),
                                    QStringLiteral("Take copied passwords and keys off the clipboard"),
                                    settings.clearClipboardSeconds > 0)),
      m_clipboardSeconds(new QSpinBox(this)),
      m_securityRecommendations(
          makeCheckBox("securityRecommendations", QStringLiteral("Security recommendations"),
                       QStringLiteral("Show security recommendations"), settings.securityRecommendations))
{
    m_minutes->setObjectName(QStringLiteral("minutes"));
    m_minutes->setAlignment(Qt::AlignRight);
    // Whole minutes from one on: no lock interval of 0, which would lock again after every click.
    m_minutes->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]*")), m_minutes));
    // Wide enough for six digits plus a fixed margin of 12 pixels.
    m_minutes->setFixedWidth(m_minutes->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    // The field starts editable only when Lock after is ticked, as lockAfterClicked keeps it on
    // later clicks.
    m_minutes->setEnabled(m_lockAfter->isChecked());
    auto* minutesLabel = new QLabel(QStringLiteral("minute(s)"), this);
    minutesLabel->setObjectName(QStringLiteral("minutesLabel"));

    m_clipboardSeconds->setObjectName(QStringLiteral("clipboardSeconds"));
    // The spin box cannot go below 1, so a ticked box always gives apply a positive period.
    m_clipboardSeconds->setRange(1, Settings::MaximumClearClipboardSeconds);
    // Switched off, the box keeps the usual period for when it is switched on again.
    m_clipboardSeconds->setValue(settings.clearClipboardSeconds > 0 ? settings.clearClipboardSeconds
                                                                    : Settings::DefaultClearClipboardSeconds);
    m_clipboardSeconds->setEnabled(m_clearClipboard->isChecked());
    auto* secondsLabel = new QLabel(QStringLiteral("seconds"), this);
    secondsLabel->setObjectName(QStringLiteral("secondsLabel"));

    auto* password = new QGroupBox(QStringLiteral("Password options"), this);
    password->setObjectName(QStringLiteral("passwordOptions"));
    auto* lockLine = new QHBoxLayout;
    lockLine->addWidget(m_lockAfter);
    lockLine->addWidget(m_minutes);
    lockLine->addWidget(minutesLabel);
    lockLine->addStretch(1);
    auto* passwordLayout = new QVBoxLayout(password);
    passwordLayout->addWidget(m_promptForUnlockPassword);
    passwordLayout->addWidget(m_encryptFileWithPassword);
    passwordLayout->addWidget(m_useStrongEncryption);
    passwordLayout->addLayout(lockLine);
    passwordLayout->addWidget(m_lockOnScreenLock);
    passwordLayout->addWidget(m_lockWhenMinimised);

    auto* clipboard = new QGroupBox(QStringLiteral("Clipboard options"), this);
    clipboard->setObjectName(QStringLiteral("clipboardOptions"));
    auto* clipboardLayout = new QHBoxLayout(clipboard);
    clipboardLayout->addWidget(m_clearClipboard);
    clipboardLayout->addWidget(m_clipboardSeconds);
    clipboardLayout->addWidget(secondsLabel);
    clipboardLayout->addStretch(1);

    auto* confirmation = new QGroupBox(QStringLiteral("Confirmation options"), this);
    confirmation->setObjectName(QStringLiteral("confirmationOptions"));
    auto* confirmationLayout = new QVBoxLayout(confirmation);
    confirmationLayout->addWidget(m_securityRecommendations);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(password);
    layout->addWidget(clipboard);
    layout->addWidget(confirmation);
    layout->addStretch(1);

    // All connections are made after the controls hold their starting values, so setting the
    // minutes text and the spin box value above emits no changed signal.
    connect(m_lockAfter, &QCheckBox::clicked, this, &SecurityPage::lockAfterClicked);
    connect(m_encryptFileWithPassword, &QCheckBox::clicked, this, &SecurityPage::encryptClicked);
    // Any edit of the minutes text counts as a change, an emptied field included; apply then turns
    // whatever is there into an interval.
    connect(m_minutes, &QLineEdit::textChanged, this, &OptionsPage::changed);
    connect(m_promptForUnlockPassword, &QCheckBox::clicked, this, &OptionsPage::changed);
    connect(m_securityRecommendations, &QCheckBox::clicked, this, &OptionsPage::changed);
    connect(m_lockOnScreenLock, &QCheckBox::clicked, this, &OptionsPage::changed);
    connect(m_lockWhenMinimised, &QCheckBox::clicked, this, &OptionsPage::changed);
    connect(m_useStrongEncryption, &QCheckBox::clicked, this, &OptionsPage::changed);
    connect(m_clearClipboard, &QCheckBox::clicked, this, &SecurityPage::clearClipboardClicked);
    connect(m_clipboardSeconds, &QSpinBox::valueChanged, this, &OptionsPage::changed);
}

QString SecurityPage::title() const
{
    return QStringLiteral("Security");
}

QString SecurityPage::helpTopic() const
{
    return QString::fromLatin1(HelpFile::SecurityOptionsTopic);
}

void SecurityPage::apply()
{
    m_settings.securityRecommendations = m_securityRecommendations->isChecked();
    m_settings.encryptFileWithPassword = m_encryptFileWithPassword->isChecked();
    m_settings.promptForUnlockPassword = m_promptForUnlockPassword->isChecked();
    m_settings.lockAfter = m_lockAfter->isChecked();
    // Parsed even when Lock after is off, so the stored interval always follows the text; empty
    // and negative text are handled in intervalFromMinutesText.
    m_settings.lockInterval = intervalFromMinutesText(m_minutes->text(), m_settings.lockInterval);
    m_settings.lockOnScreenLock = m_lockOnScreenLock->isChecked();
    m_settings.lockWhenMinimised = m_lockWhenMinimised->isChecked();
    m_settings.useStrongEncryption = m_useStrongEncryption->isChecked();
    // A period of 0 stands for no clearing; the spin box value stays on screen but is not stored.
    m_settings.clearClipboardSeconds = m_clearClipboard->isChecked() ? m_clipboardSeconds->value() : 0;
    // The idle timer restarts only when the page was built with a main window, so it starts over
    // after the new settings are taken.
    if (m_mainWindow)
        Activity::instance().restartIdleTimer();
    SettingsStore store;
    m_settings.save(store);
}

QString SecurityPage::minutesText(qint32 interval)
{
    // Integer division drops part minutes: if MillisecondsPerMinute is 60000, an interval of
    // 150000 shows as 2.
    return QString::number(interval / Settings::MillisecondsPerMinute);
}

qint32 SecurityPage::intervalFromMinutesText(const QString& text, qint32 current)
{
    // An empty field gives Settings::MinimumLockInterval rather than one minute; text of only
    // blanks is not empty and goes on to the parse below.
    if (text.isEmpty())
        return Settings::MinimumLockInterval;
    // Read like the C library's atoi: blanks, a sign, then digits up to the first other character.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 minutes = 0;
    // The largest value reached is MaxMinutes * 10 + 9, far inside qint64, so no run of digits can
    // overflow; parsing ends at the first non-digit, so "12abc" reads as 12.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        // Past the largest number of minutes the value no longer matters; stop growing it.
        if (minutes <= MaxMinutes)
            minutes = minutes * 10 + (text.at(i).unicode() - '0');
    }
    // A negative count keeps the current interval; "-0" is not taken as negative here and, like
    // "0" or "abc", reads as 0 minutes.
    if (negative && minutes > 0)
        return current;
    // Clamped to 1 through MaxMinutes, so 0 minutes becomes one minute and "99999999999" becomes
    // MaxMinutes; the product always fits qint32, and if MillisecondsPerMinute is 60000, 12
    // minutes gives 720000.
    return qint32(std::clamp<qint64>(minutes, 1, MaxMinutes) * Settings::MillisecondsPerMinute);
}

void SecurityPage::lockAfterClicked()
{
    // Greying the field does not clear it; apply still parses its text.
    m_minutes->setEnabled(m_lockAfter->isChecked());
    emit changed();
}

void SecurityPage::clearClipboardClicked()
{
    // Either state changes what apply stores, so every click reports a change.
    m_clipboardSeconds->setEnabled(m_clearClipboard->isChecked());
    emit changed();
}

// Ticking the box shows nothing; unticking passes the recommendation text, the last applied
// settings, the main window and this page to showRecommendationDialog.
void SecurityPage::encryptClicked()
{
    // Whether to recommend follows the option as last applied, not this page's box.
    if (!m_encryptFileWithPassword->isChecked())
        showRecommendationDialog(QString::fromLatin1(EncryptRecommendation), m_settings, m_mainWindow, this);
}
