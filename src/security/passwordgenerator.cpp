/*
 * Builds random character passwords and word pass phrases and reports their entropy. generate()
 * first checks the options with problem(), then dispatches to password() or passPhrase(), and
 * finally fills in entropyBits(). Character sets come from characters(), which filters printable
 * ASCII by class and by the look-alike list; chosenSets() gathers them in ClassOrder, and
 * passwordBits() counts only strings that hold every chosen set, because password() rejects any
 * other draw.
 */
#include "security/passwordgenerator.h"

#include "security/randomsource.h"

#include <sodium.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Fixes the order of the sets, so the joined alphabet and the set indices in passwordBits() are
// stable.
constexpr CharacterClass ClassOrder[] = {CharacterClass::Upper, CharacterClass::Lower, CharacterClass::Digits,
                                         CharacterClass::Symbols};

bool belongs(char c, CharacterClass characterClass)
{
    switch (characterClass) {
    case CharacterClass::Upper:
        return c >= 'A' && c <= 'Z';
    case CharacterClass::Lower:
        return c >= 'a' && c <= 'z';
    case CharacterClass::Digits:
        return c >= '0' && c <= '9';
    case CharacterClass::Symbols:
        // Symbols are the 32 printable ASCII characters from '!' to '~' that are not letters or
        // digits.
        return c >= '!' && c <= '~' && !belongs(c, CharacterClass::Upper) &&
               !belongs(c, CharacterClass::Lower) && !belongs(c, CharacterClass::Digits);
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

// The characters of each class chosen, in ClassOrder.
QList<QByteArray> chosenSets(const PasswordRules& rules)
{
    QList<QByteArray> sets;
    for (const CharacterClass each : ClassOrder) {
        if (rules.classes.testFlag(each))
            sets.append(PasswordGenerator::characters(each, rules.withoutLookAlikes));
    }
    return sets;
}

// Each set must match at least one character of the text, or the whole test fails.
bool holdsEveryClass(QByteArrayView text, const QList<QByteArray>& sets)
{
    for (const QByteArray& set : sets) {
        bool found = false;
        for (const char c : text)
            found = found || set.contains(c);
        if (!found)
            return false;
    }
    return true;
}

// log2 of the number of strings of `length` over the sets together that hold a character of every
// set. By inclusion and exclusion the share of all strings that do is the sum, over every group
// of sets left out, of (-1)^(sets left out) * (share of the alphabet left) ^ length.
double passwordBits(int length, const QList<QByteArray>& sets)
{
    // Example: length 2, with Upper (26) and Digits (10), gives alphabet 36. The terms are 1 -
    // (10/36)^2 - (26/36)^2 + 0, so share is 520/1296. The result is log2(520) ≈ 9.02, and 2·26·10
    // = 520 is indeed the count of valid strings.
    qsizetype alphabet = 0;
    for (const QByteArray& set : sets)
        alphabet += set.size();
    if (alphabet == 0 || length <= 0)
        return 0;
    double share = 0;
    // Each bit of leftOut marks one set as left out; at most 4 sets, so 16 groups.
    const unsigned groups = 1u << sets.size();
    for (unsigned leftOut = 0; leftOut < groups; ++leftOut) {
        qsizetype left = alphabet;
        for (qsizetype i = 0; i < sets.size(); ++i) {
            if (leftOut & (1u << i))
                left -= sets[i].size();
        }
        const double term = std::pow(double(left) / double(alphabet), length);
        // Groups that leave out an odd number of sets are subtracted.
        share += (std::popcount(leftOut) % 2 == 0) ? term : -term;
    }
    // A share of zero or less, such as when length is below the number of sets, yields 0 bits.
    if (share <= 0)
        return 0;
    return length * std::log2(double(alphabet)) + std::log2(share);
}

} // namespace

PasswordGenerator::PasswordGenerator(RandomSource& random, WordList words)
    : m_random(random), m_words(std::move(words))
{}

QByteArray PasswordGenerator::characters(CharacterClass characterClass, bool withoutLookAlikes)
{
    QByteArray set;
    for (char c = '!'; c <= '~'; ++c) {
        if (belongs(c, characterClass) && !(withoutLookAlikes && std::strchr(LookAlikes, c)))
            set.append(c);
    }
    return set;
}

GeneratorProblem PasswordGenerator::problem(const GeneratorOptions& options) const
{
    if (options.kind == GeneratorOptions::Kind::Words) {
        const PassPhraseRules& rules = options.words;
        if (rules.words < PassPhraseRules::MinimumWords || rules.words > PassPhraseRules::MaximumWords)
            return GeneratorProblem::WordsOutOfRange;
        return m_words.isEmpty() ? GeneratorProblem::NoWords : GeneratorProblem::None;
    }
    const PasswordRules& rules = options.characters;
    // Only bits inside AllCharacterClasses count, so stray flag bits alone still give
    // NoCharacterClass.
    if (!(rules.classes & AllCharacterClasses))
        return GeneratorProblem::NoCharacterClass;
    if (rules.length < PasswordRules::MinimumLength || rules.length > PasswordRules::MaximumLength)
        return GeneratorProblem::LengthOutOfRange;
    // Example: Upper|Digits counts 2 classes, so a length of 1 is rejected.
    if (rules.length < std::popcount(unsigned((rules.classes & AllCharacterClasses).toInt())))
        return GeneratorProblem::ShorterThanClasses;
    return GeneratorProblem::None;
}

double PasswordGenerator::entropyBits(const GeneratorOptions& options) const
{
    if (problem(options) != GeneratorProblem::None)
        return 0;
    // Example: 6 words from a 7776-word list give 6 · log2 7776 ≈ 77.5 bits.
    if (options.kind == GeneratorOptions::Kind::Words)
        return options.words.words * std::log2(double(m_words.size()));
    return passwordBits(options.characters.length, chosenSets(options.characters));
}

std::optional<GeneratedPassword> PasswordGenerator::generate(const GeneratorOptions& options) const
{
    if (problem(options) != GeneratorProblem::None)
        return std::nullopt;
    GeneratedPassword made = options.kind == GeneratorOptions::Kind::Words ? passPhrase(options.words)
                                                                           : password(options.characters);
    made.entropyBits = entropyBits(options);
    return made;
}

GeneratedPassword PasswordGenerator::password(const PasswordRules& rules) const
{
    const QList<QByteArray> sets = chosenSets(rules);
    // The classes do not overlap, so each character appears once in the alphabet.
    const QByteArray alphabet = sets.join();
    GeneratedPassword made;
    made.text = SecretBuffer::zeroed(rules.length);
    // Drawn whole again until every class shows: placing one of each class first would make the
    // passwords with evenly mixed classes likelier than the rest.
    do {
        // Every position is redrawn on each attempt, indexed by m_random.below(alphabet size).
        for (qsizetype i = 0; i < made.text.size(); ++i)
            made.text.data()[i] = alphabet[m_random.below(quint32(alphabet.size()))];
    } while (!holdsEveryClass(made.text.view(), sets));
    return made;
}

GeneratedPassword PasswordGenerator::passPhrase(const PassPhraseRules& rules) const
{
    std::vector<qsizetype> chosen(std::size_t(rules.words));
    // Separators fall between words only, so there are words - 1 of them; problem() guarantees at
    // least one word. Example: "a", "bb", "ccc" with " " give 2 + 6 = 8 bytes.
    qsizetype size = rules.separator.size() * (rules.words - 1);
    for (qsizetype& index : chosen) {
        index = qsizetype(m_random.below(quint32(m_words.size())));
        size += m_words.at(index).size();
    }
    GeneratedPassword made;
    // The buffer is sized exactly, so the copies below fill it with no gap or overrun.
    made.text = SecretBuffer::zeroed(size);
    char* out = made.text.data();
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0)
            out = std::copy(rules.separator.cbegin(), rules.separator.cend(), out);
        const QByteArray& word = m_words.at(chosen[i]);
        out = std::copy(word.cbegin(), word.cend(), out);
    }
    // Which words were drawn tells as much as the phrase itself.
    sodium_memzero(chosen.data(), chosen.size() * sizeof(qsizetype));
    return made;
}
