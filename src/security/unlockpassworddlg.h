#pragma once

#include "security/brandeddialog.h"

#include <QByteArray>

class QLineEdit;
class QPushButton;
struct CSettings;

// "Unlock Password": a new unlock password, typed twice. It hands the password to the caller and
// never sets it itself. Its parent is the main window, which recommendations need.
class CUnlockPasswordDlg : public CBrandedDialog
{
    Q_OBJECT

public:
    // Warn on cancel: on for the first password (locking), off for Change Password.
    explicit CUnlockPasswordDlg(const CSettings& settings, bool warnOnCancel = true,
                                QWidget* parent = nullptr);
    ~CUnlockPasswordDlg() override;

    // Valid after OK; equal to the verify box.
    const QByteArray& password() const { return m_password; }
    bool warnOnCancel() const { return m_warnOnCancel; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* mainWindow() const;

    const CSettings& m_settings;
    bool m_warnOnCancel;
    QByteArray m_password;
    QByteArray m_verify;
    QLineEdit* m_passwordEdit;
    QLineEdit* m_verifyEdit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
