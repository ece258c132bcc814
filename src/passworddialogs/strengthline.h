#pragma once

#include "security/passwordstrength.h"

#include <QLabel>

#include <optional>

class QLineEdit;

// The line under a password field that rates what is typed: "Strength: good (62 bits)", and
// blank while there is nothing to rate.
class StrengthLine : public QLabel
{
    Q_OBJECT

public:
    explicit StrengthLine(QWidget* parent = nullptr);

    // Rates a text as typed, or one already in UTF-8.
    void rate(const QString& password);
    void rate(QByteArrayView utf8);
    // Rates a generated password, whose randomness is known: see estimateStrength.
    void rateGenerated(QByteArrayView utf8, double generatedBits);
    void clearRating();
    // Rates the field's text now and whenever it changes.
    void follow(QLineEdit* field);

    // The last rating shown; nothing while blank.
    const std::optional<PasswordStrength>& strength() const { return m_strength; }

    static QString describe(const PasswordStrength& strength);

private:
    void show(const PasswordStrength& strength);

    std::optional<PasswordStrength> m_strength;
};
