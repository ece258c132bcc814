#pragma once

#include "security/generatoroptions.h"
#include "security/secretbuffer.h"
#include "security/wordlist.h"

#include <optional>

class RandomSource;

// A generated password or pass phrase and how many bits of randomness went into it.
struct GeneratedPassword
{
    SecretBuffer text; // UTF-8; ASCII but for a pass phrase's separator
    double entropyBits = 0;
};

// Why options cannot be met.
enum class GeneratorProblem {
    None,
    NoCharacterClass,   // no class chosen
    LengthOutOfRange,   // outside PasswordRules' limits
    ShorterThanClasses, // too short to hold one character of each class chosen
    WordsOutOfRange,    // outside PassPhraseRules' limits
    NoWords,            // the word list is empty
};

// Makes passwords of random characters and pass phrases of random words. Every choice is uniform
// and every password the options allow is equally likely, so the entropy it reports is exact (for
// a pass phrase, while the separator is found in no word).
class PasswordGenerator
{
public:
    // The list is shared, not copied.
    PasswordGenerator(RandomSource& random, WordList words);

    // Nothing when the options cannot be met; problem() says why.
    std::optional<GeneratedPassword> generate(const GeneratorOptions& options) const;

    GeneratorProblem problem(const GeneratorOptions& options) const;
    // log2 of the number of passwords the options allow, each equally likely; 0 when they allow none.
    double entropyBits(const GeneratorOptions& options) const;

    // The characters a class offers, in ASCII order.
    static QByteArray characters(CharacterClass characterClass, bool withoutLookAlikes);
    // Characters left out on request: I l 1 | O 0 o and the quotes ` ' ".
    static constexpr const char* LookAlikes = "Il1|O0o`'\"";

private:
    GeneratedPassword password(const PasswordRules& rules) const;
    GeneratedPassword passPhrase(const PassPhraseRules& rules) const;

    RandomSource& m_random;
    WordList m_words;
};
