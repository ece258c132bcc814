#pragma once

#include "widgets/brandeddialog.h"

#include <QByteArray>

class QLineEdit;
class QPushButton;
class QTextEdit;
struct Settings;

// "Password Required": asks for the password and either checks it against the unlock password or
// hands the typed text to the caller. It never changes the unlock password itself.
class PasswordRequiredDialog : public BrandedDialog
{
    Q_OBJECT

public:
    static constexpr const char* DefaultPrompt = "\r\nPlease enter your password";

    // Checks the typed text, with the default prompt.
    explicit PasswordRequiredDialog(const Settings& settings, QWidget* parent = nullptr);
    // An empty prompt means the default one.
    PasswordRequiredDialog(const Settings& settings, bool check, const QString& prompt,
                           QWidget* parent = nullptr);
    ~PasswordRequiredDialog() override;

    // The typed text as bytes; valid after OK.
    const QByteArray& entered() const { return m_entered; }
    bool check() const { return m_check; }
    QString prompt() const { return m_prompt; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool matchesExpected() const;

    const Settings& m_settings;
    bool m_check;
    QString m_prompt;
    QByteArray m_expected;
    QByteArray m_entered;
    QTextEdit* m_promptArea;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
