#pragma once

#include "security/secretbuffer.h"

#include <QObject>

class QTimer;

// Puts a password or key on the clipboard for a while. Clipboard managers are told it is a secret
// (the "x-kde-passwordManagerHint" type, which they honour by keeping no history of it), and it is
// taken off again after a number of seconds, on lock and on exit; each time only if the clipboard
// still holds it, so that whatever the user copied since stays. The X11 selection is never touched.
class SecretClipboard : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultClearSeconds = 10;
    static constexpr const char* HintFormat = "x-kde-passwordManagerHint";

    explicit SecretClipboard(QObject* parent = nullptr);
    ~SecretClipboard() override;

    // 0 leaves copied secrets on the clipboard.
    void setClearAfterSeconds(int seconds);
    int clearAfterSeconds() const { return m_clearAfterSeconds; }

    void copy(const QString& text);
    // Whether the clipboard holds what was copied last, and it is still to be cleared.
    bool holdsSecret() const;
    // What the status bar says after a copy: "Copied; the clipboard clears in 10 seconds".
    QString copiedMessage() const;

public slots:
    // Takes the secret off the clipboard if it is still there; for lock and exit, and the timer.
    void clearNow();

signals:
    void copied(const QString& message);
    // The secret was taken off the clipboard.
    void cleared();

private:
    void clipboardChanged();
    void forget();

    int m_clearAfterSeconds = DefaultClearSeconds;
    QTimer* m_timer;
    SecretBuffer m_copied; // UTF-8, to know our text again
};
