/*
 * Rates a password's strength with estimateStrength and shows the result as one line of text, left
 * blank when there is nothing to rate.
 */
#include "passworddialogs/strengthline.h"

#include "security/secretbuffer.h"

#include <QLineEdit>

StrengthLine::StrengthLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString StrengthLine::describe(const PasswordStrength& strength)
{
    return QStringLiteral("Strength: %1 (%2 bits)")
        .arg(PasswordStrength::word(strength.rating))
        .arg(qRound(strength.entropyBits));
}

void StrengthLine::rate(const QString& password)
{
    // The UTF-8 form lives in a secret; the copy handed over shares the caller's characters and is
    // only let go.
    QString shared = password;
    const SecretBuffer utf8 = secretFromTyped(shared);
    rate(utf8.view());
}

void StrengthLine::rate(QByteArrayView utf8)
{
    // An empty password clears the line and empties strength() instead of being rated.
    if (utf8.isEmpty()) {
        clearRating();
        return;
    }
    show(estimateStrength(utf8));
}

void StrengthLine::rateGenerated(QByteArrayView utf8, double generatedBits)
{
    if (utf8.isEmpty()) {
        clearRating();
        return;
    }
    show(estimateStrength(utf8, generatedBits));
}

void StrengthLine::show(const PasswordStrength& strength)
{
    m_strength = strength;
    setText(describe(strength));
}

void StrengthLine::clearRating()
{
    m_strength.reset();
    clear();
}

void StrengthLine::follow(QLineEdit* field)
{
    rate(field->text());
    // The field's current text is rated once now, then again on each change. qOverload picks the
    // QString form of rate.
    connect(field, &QLineEdit::textChanged, this, qOverload<const QString&>(&StrengthLine::rate));
}
