#pragma once

#include "widgets/brandeddialog.h"

#include <QByteArray>

class QLineEdit;
class QPushButton;
class StrengthLine;
struct Settings;

// "Unlock Password": a new unlock password, typed twice. It hands the password to the caller and
// never sets it itself. Its parent is the main window, which recommendations need. Generate...
// fills both boxes from the password generator; a line under them rates the password.
class UnlockPasswordDialog : public BrandedDialog
{
    Q_OBJECT

public:
    // Warn on cancel: on for the first password (locking), off for Change Password.
    explicit UnlockPasswordDialog(const Settings& settings, bool warnOnCancel = true,
                                  QWidget* parent = nullptr);
    ~UnlockPasswordDialog() override;

    // Valid after OK; equal to the verify box.
    const QByteArray& password() const { return m_password; }
    bool warnOnCancel() const { return m_warnOnCancel; }

    StrengthLine* strengthLine() const { return m_strength; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* mainWindow() const;
    void generate();

    const Settings& m_settings;
    bool m_warnOnCancel;
    QByteArray m_password;
    QByteArray m_verify;
    QLineEdit* m_passwordEdit;
    QLineEdit* m_verifyEdit;
    QPushButton* m_generate;
    StrengthLine* m_strength;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
