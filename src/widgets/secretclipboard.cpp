/*
 * Keeps a secret on the clipboard only while it is still the one this object put there. copy marks
 * the data with the hint type, keeps a SecretBuffer of the text and starts the single-shot timer.
 * The timer, the destructor and clearNow all go through holdsSecret before clearing.
 * clipboardChanged drops the remembered secret as soon as something else replaces it.
 */
#include "widgets/secretclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <memory>

namespace {

QClipboard* clipboard()
{
    // Without a GUI application there is no clipboard; copy then does nothing, and holdsSecret is
    // false.
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

SecretClipboard::SecretClipboard(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("clearTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SecretClipboard::clearNow);
    if (QClipboard* board = clipboard())
        connect(board, &QClipboard::dataChanged, this, &SecretClipboard::clipboardChanged);
}

SecretClipboard::~SecretClipboard()
{
    clearNow();
}

void SecretClipboard::setClearAfterSeconds(int seconds)
{
    // A negative count is stored as 0, which means never clear.
    m_clearAfterSeconds = std::max(0, seconds);
}

void SecretClipboard::copy(const QString& text)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(QLatin1String(HintFormat), QByteArrayLiteral("secret"));
    QString typed = text;
    m_copied = secretFromTyped(typed);
    board->setMimeData(data.release(), QClipboard::Clipboard);
    // Each copy restarts the countdown, so a second copy after 8 of 10 seconds gets a full 10
    // more; with 0, a pending clear from an earlier copy is stopped.
    if (m_clearAfterSeconds > 0)
        m_timer->start(m_clearAfterSeconds * 1000);
    else
        m_timer->stop();
    emit copied(copiedMessage());
}

bool SecretClipboard::holdsSecret() const
{
    const QClipboard* board = clipboard();
    if (!board || m_copied.isEmpty())
        return false;
    const QMimeData* data = board->mimeData(QClipboard::Clipboard);
    // The same text copied from elsewhere, without the mark, is the user's.
    if (!data || !data->hasText() || data->data(QLatin1String(HintFormat)) != "secret")
        return false;
    QString text = data->text();
    // The text is compared as a SecretBuffer built the same way as m_copied, so both sides are
    // encoded alike.
    return secretFromTyped(text).equals(m_copied.view());
}

QString SecretClipboard::copiedMessage() const
{
    if (m_clearAfterSeconds <= 0)
        return QStringLiteral("Copied");
    // For example, 1 gives "Copied; the clipboard clears in 1 second" and 10 gives "... in 10
    // seconds".
    return QStringLiteral("Copied; the clipboard clears in %1 %2")
        .arg(m_clearAfterSeconds)
        .arg(m_clearAfterSeconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

void SecretClipboard::clearNow()
{
    // The timer and the kept copy are dropped in both branches; the clipboard is emptied, and
    // cleared emitted, only while it still holds the secret.
    if (holdsSecret()) {
        forget();
        clipboard()->clear(QClipboard::Clipboard);
        emit cleared();
    } else {
        forget();
    }
}

void SecretClipboard::clipboardChanged()
{
    // Something else was copied over the secret: there is nothing left to clear.
    if (!m_copied.isEmpty() && !holdsSecret())
        forget();
}

void SecretClipboard::forget()
{
    m_timer->stop();
    m_copied.clear();
}
