#pragma once

#include "options/optionspage.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QSpinBox;
struct Settings;

// "Security": the unlock password, the file's key, the idle lock, locking with the session, the
// clipboard and the recommendations.
class SecurityPage : public OptionsPage
{
    Q_OBJECT

public:
    static constexpr const char* EncryptRecommendation =
        "For the best security, you should always encrypt with your unlock password. ";

    // mainWindow: the program's main window, none while it does not exist; the recommendation
    // and the idle lock timer need it.
    SecurityPage(Settings& settings, QWidget* mainWindow, QWidget* parent = nullptr);

    QString title() const override;
    QString helpTopic() const override;
    void apply() override;

    // The lock interval in whole minutes, as the minutes box shows it.
    static QString minutesText(qint32 interval);
    // The lock interval the minutes box stands for: its leading decimal number times a minute, at
    // least one minute (also when empty or when it starts with no digit) and at most the largest
    // number that fits the interval; a negative number leaves the current interval.
    static qint32 intervalFromMinutesText(const QString& text, qint32 current);

private:
    void lockAfterClicked();
    void clearClipboardClicked();
    void encryptClicked();

    Settings& m_settings;
    QPointer<QWidget> m_mainWindow;
    QCheckBox* m_promptForUnlockPassword;
    QCheckBox* m_encryptFileWithPassword;
    QCheckBox* m_lockAfter;
    QLineEdit* m_minutes;
    QCheckBox* m_lockOnScreenLock;
    QCheckBox* m_lockWhenMinimised;
    QCheckBox* m_useStrongEncryption;
    QCheckBox* m_clearClipboard;
    QSpinBox* m_clipboardSeconds;
    QCheckBox* m_securityRecommendations;
};
