#pragma once

#include <QByteArrayView>
#include <QString>

// How hard a password is to guess, in four steps.
enum class StrengthRating { Weak, Fair, Good, Excellent };

struct PasswordStrength
{
    StrengthRating rating = StrengthRating::Weak;
    double entropyBits = 0; // zxcvbn's estimate: log2 of the guesses an informed attacker needs

    // The bits at which each step starts. The attack that matters to a password keeper is an
    // offline search of a stolen file: one graphics card tries some 2^33 guesses a second against
    // a fast hash, so under 50 bits falls within days to one card; 70 bits is beyond a thousand
    // cards for a year (about 2^68 guesses); 100 bits is beyond any search in sight.
    static constexpr double FairFromBits = 50;
    static constexpr double GoodFromBits = 70;
    static constexpr double ExcellentFromBits = 100;

    static StrengthRating ratingFor(double bits);
    // "weak", "fair", "good" or "excellent".
    static QString word(StrengthRating rating);
};

// zxcvbn's estimate of a password in UTF-8 (it weighs bytes, so other scripts count as unknown
// characters). Runs in a millisecond or so for the lengths people type.
PasswordStrength estimateStrength(QByteArrayView password);
// The same for a password the generator made with `generatedBits` of randomness: never more than
// that, since someone who knows how it was made needs no more guesses. zxcvbn alone takes the six
// words of a pass phrase for far more than the 77 bits they hold.
PasswordStrength estimateStrength(QByteArrayView password, double generatedBits);
