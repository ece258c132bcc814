#include "security/passwordstrength.h"

#include "security/secretbuffer.h"

#include <zxcvbn.h>

#include <algorithm>

StrengthRating PasswordStrength::ratingFor(double bits)
{
    if (bits >= ExcellentFromBits)
        return StrengthRating::Excellent;
    if (bits >= GoodFromBits)
        return StrengthRating::Good;
    if (bits >= FairFromBits)
        return StrengthRating::Fair;
    return StrengthRating::Weak;
}

QString PasswordStrength::word(StrengthRating rating)
{
    switch (rating) {
    case StrengthRating::Weak:
        return QStringLiteral("weak");
    case StrengthRating::Fair:
        return QStringLiteral("fair");
    case StrengthRating::Good:
        return QStringLiteral("good");
    case StrengthRating::Excellent:
        return QStringLiteral("excellent");
    }
    return {};
}

PasswordStrength estimateStrength(QByteArrayView password)
{
    // zxcvbn reads up to a terminating zero, so it gets a terminated copy held as a secret; a zero
    // inside the text would end it early and is weighed no further.
    SecretBuffer terminated(password);
    terminated.append(QByteArrayView("\0", 1));
    PasswordStrength strength;
    strength.entropyBits = std::max(0.0, ZxcvbnMatch(terminated.data(), nullptr, nullptr));
    strength.rating = PasswordStrength::ratingFor(strength.entropyBits);
    return strength;
}

PasswordStrength estimateStrength(QByteArrayView password, double generatedBits)
{
    PasswordStrength strength = estimateStrength(password);
    if (generatedBits < strength.entropyBits) {
        strength.entropyBits = std::max(0.0, generatedBits);
        strength.rating = PasswordStrength::ratingFor(strength.entropyBits);
    }
    return strength;
}
