#pragma once

#include <QByteArray>
#include <QFlags>

// The kinds of character a generated password may draw from.
enum class CharacterClass : unsigned {
    Upper = 0x1,   // A-Z
    Lower = 0x2,   // a-z
    Digits = 0x4,  // 0-9
    Symbols = 0x8, // the printable ASCII punctuation
};
Q_DECLARE_FLAGS(CharacterClasses, CharacterClass)
Q_DECLARE_OPERATORS_FOR_FLAGS(CharacterClasses)

inline constexpr CharacterClasses AllCharacterClasses{CharacterClass::Upper, CharacterClass::Lower,
                                                      CharacterClass::Digits, CharacterClass::Symbols};

// A password of random characters: each class chosen appears at least once.
struct PasswordRules
{
    static constexpr int DefaultLength = 20;
    static constexpr int MinimumLength = 1;
    // More is no safer: 128 characters of even one class are far beyond any search.
    static constexpr int MaximumLength = 128;

    int length = DefaultLength;
    CharacterClasses classes = AllCharacterClasses;
    // Leave out characters that are easily taken for one another when read or typed.
    bool withoutLookAlikes = false;
};

// A pass phrase of words drawn from a word list, joined by a separator.
struct PassPhraseRules
{
    // Six words of the EFF list give about 77 bits, the list's own advice.
    static constexpr int DefaultWords = 6;
    static constexpr int MinimumWords = 1;
    static constexpr int MaximumWords = 32;

    int words = DefaultWords;
    QByteArray separator = QByteArrayLiteral(" ");
};

// What to generate: characters or words, and the rules of each (the other's are kept for when
// the user switches back).
struct GeneratorOptions
{
    enum class Kind { Characters, Words };

    Kind kind = Kind::Characters;
    PasswordRules characters;
    PassPhraseRules words;
};
