// The password generator with random sources of fixed output: what it draws and how it maps each
// number, the rules it keeps, the entropy it reports, and the word list it draws pass phrases from.
#include "fixedrandom.h"
#include "security/passwordgenerator.h"
#include "security/wordlist.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <bit>
#include <cmath>
#include <functional>

// These registrations let the types serve as data-table columns.
Q_DECLARE_METATYPE(CharacterClasses)
Q_DECLARE_METATYPE(GeneratorProblem)
Q_DECLARE_METATYPE(GeneratorOptions)

namespace {

// Only the character settings are filled in; the kind and everything else stay as a default
// GeneratorOptions has them.
GeneratorOptions characters(int length, CharacterClasses classes, bool withoutLookAlikes = false)
{
    GeneratorOptions options;
    options.characters = {length, classes, withoutLookAlikes};
    return options;
}

// The default separator is one space.
GeneratorOptions words(int count, const QByteArray& separator = " ")
{
    GeneratorOptions options;
    options.kind = GeneratorOptions::Kind::Words;
    options.words = {count, separator};
    return options;
}

// A failed generation shows as "(nothing)", so it appears as a readable mismatch in QCOMPARE.
QByteArray text(const std::optional<GeneratedPassword>& made)
{
    return made ? made->text.view().toByteArray() : QByteArray("(nothing)");
}

// The order used here to build alphabets, matching the index layout the known-password rows
// assume.
constexpr CharacterClass Classes[] = {CharacterClass::Upper, CharacterClass::Lower, CharacterClass::Digits,
                                      CharacterClass::Symbols};

// Counts, by trying every string, those of `length` over the classes' characters that hold one of
// each class: the number the generator's entropy is the log2 of.
double countedBits(int length, CharacterClasses classes, bool withoutLookAlikes)
{
    QList<QByteArray> sets;
    for (const CharacterClass each : Classes) {
        if (classes.testFlag(each))
            sets.append(PasswordGenerator::characters(each, withoutLookAlikes));
    }
    // The alphabet is every chosen class joined together; string and digits form an odometer over
    // it, where digits[i] is the alphabet index of string[i].
    const QByteArray alphabet = sets.join();
    QByteArray string(length, alphabet[0]);
    QList<qsizetype> digits(length, 0);
    qint64 valid = 0;
    for (;;) {
        // A string counts only if every chosen class has at least one of its characters in it.
        bool all = true;
        for (const QByteArray& set : sets) {
            bool found = false;
            for (const char c : string)
                found = found || set.contains(c);
            all = all && found;
        }
        valid += all ? 1 : 0;
        // Counts like a number with position 0 as the lowest digit: a digit that wraps goes back
        // to the first character and carries on; a carry past the last position means every string
        // has been tried.
        qsizetype position = 0;
        while (position < length && ++digits[position] == alphabet.size()) {
            digits[position] = 0;
            string[position] = alphabet[0];
            ++position;
        }
        if (position == length)
            break;
        string[position] = alphabet[digits[position]];
    }
    // For example, upper and digits at length 3: 36³ = 46,656 strings, minus 26³ = 17,576 all
    // letters and 10³ = 1,000 all digits, leaves 28,080, about 14.78 bits.
    return std::log2(double(valid));
}

} // namespace

class TestPasswordGenerator : public QObject
{
    Q_OBJECT

private slots:
    void belowIsUniform_data();
    void belowIsUniform();
    void classCharacters();
    void knownPasswords_data();
    void knownPasswords();
    void rulesKept_data();
    void rulesKept();
    void entropy_data();
    void entropy();
    void passPhrase();
    void problems_data();
    void problems();
    void builtInWordList();
    void parseWordList();
    void systemSourceVaries();
};

void TestPasswordGenerator::belowIsUniform_data()
{
    QTest::addColumn<quint32>("bound");
    // The bounds include a power of two, values just around powers of two, the class sizes 26, 62
    // and 94, and the 7,776-word list.
    for (const quint32 bound : {2u, 3u, 5u, 10u, 26u, 62u, 94u, 100u, 7776u})
        QTest::addRow("%u", bound) << bound;
}

// Over every value of the low 16 bits once, each number below the bound comes out equally often:
// a remainder taken of all 16 bits, or of the masked bits, favours the small numbers.
void TestPasswordGenerator::belowIsUniform()
{
    QFETCH(quint32, bound);
    constexpr quint32 Draws = 1u << 16;
    CountingRandom source;
    QList<quint32> counts(bound, 0);
    for (;;) {
        const quint32 number = source.below(bound);
        if (source.drawn() > Draws)
            break; // this one came from past the run
        QVERIFY(number < bound);
        ++counts[number];
    }
    // Each result is expected once for every value of the next power of two: bound 10 masks to 16
    // values, so 65,536 draws give 4,096 of each of 0 to 9, and the other 6 × 4,096 draws are
    // rejected.
    const quint32 each = Draws / std::bit_ceil(bound);
    for (quint32 number = 0; number < bound; ++number)
        QCOMPARE(counts[number], each);
    // With a bound of 1 the only possible result is 0.
    QCOMPARE(CountingRandom().below(1), 0u);
}

void TestPasswordGenerator::classCharacters()
{
    // Left out as look-alikes: lower "l" and "o", digits "0" and "1", and the symbols double
    // quote, single quote, backtick and "|".
    QCOMPARE(PasswordGenerator::characters(CharacterClass::Upper, false), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QCOMPARE(PasswordGenerator::characters(CharacterClass::Lower, true), "abcdefghijkmnpqrstuvwxyz");
    QCOMPARE(PasswordGenerator::characters(CharacterClass::Digits, true), "23456789");
    QCOMPARE(PasswordGenerator::characters(CharacterClass::Symbols, false),
             "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    QCOMPARE(PasswordGenerator::characters(CharacterClass::Symbols, true), "!#$%&()*+,-./:;<=>?@[\\]^_{}~");
}

void TestPasswordGenerator::knownPasswords_data()
{
    QTest::addColumn<QList<quint32>>("numbers");
    QTest::addColumn<int>("length");
    QTest::addColumn<CharacterClasses>("classes");
    QTest::addColumn<bool>("withoutLookAlikes");
    QTest::addColumn<QByteArray>("expected");
    // numbers are the scripted draws in order; drawn is how many of them the generator must use.
    QTest::addColumn<int>("drawn");

    // The characters in class order, upper, lower, digits, symbols: 0 is 'A', 26 'a', 52 '0', 62 '!'.
    QTest::newRow("one of each") << QList<quint32>{0, 26, 52, 62} << 4 << AllCharacterClasses << false
                                 << QByteArray("Aa0!") << 4;
    // The 94 characters mask to 7 bits, so only the low bits count: 0xFFFFFF80 gives 0 ('A'), 0x1A
    // gives 26 ('a'), and 0x7FFFFFB4 gives 0x34 = 52 ('0'); the high bits are dropped, not reduced
    // modulo 94.
    QTest::newRow("only the low bits count") << QList<quint32>{0xFFFFFF80u, 0x1A, 0x7FFFFFB4u, 62} << 4
                                             << AllCharacterClasses << false << QByteArray("Aa0!") << 4;
    // 100, 127 and 94 are all past '~' at 93 and are drawn again, so seven draws give the four
    // kept characters.
    QTest::newRow("past the alphabet draws again") << QList<quint32>{100, 0, 127, 26, 52, 94, 62} << 4
                                                   << AllCharacterClasses << false << QByteArray("Aa0!") << 7;
    // 0 to 3 make "ABCD", with no lower letter, digit or symbol, so the whole password is drawn
    // again starting from the fifth number.
    QTest::newRow("missing a class draws all again")
        << QList<quint32>{0, 1, 2, 3, 0, 26, 52, 62} << 4 << AllCharacterClasses << false
        << QByteArray("Aa0!") << 8;
    // 93 is the last index, '~', at the end of the symbols.
    QTest::newRow("last symbol") << QList<quint32>{93, 0, 26, 52} << 4 << AllCharacterClasses << false
                                 << QByteArray("~Aa0") << 4;
    // Without I, O, 0 and 1: 24 letters, then 8 digits.
    QTest::newRow("look-alikes left out") << QList<quint32>{8, 13, 24, 31} << 4
                                          << CharacterClasses(CharacterClass::Upper | CharacterClass::Digits)
                                          << true << QByteArray("JP29") << 4;
    // The ten digits mask to 4 bits, so 14 is drawn again and five characters take six draws.
    QTest::newRow("digits only") << QList<quint32>{3, 14, 1, 5, 9} << 5
                                 << CharacterClasses(CharacterClass::Digits) << false << QByteArray("31593")
                                 << 6;
}

void TestPasswordGenerator::knownPasswords()
{
    QFETCH(QList<quint32>, numbers);
    QFETCH(int, length);
    QFETCH(CharacterClasses, classes);
    QFETCH(bool, withoutLookAlikes);
    QFETCH(QByteArray, expected);
    QFETCH(int, drawn);

    ScriptedRandom source(numbers);
    // An empty word list is enough for character passwords.
    const PasswordGenerator generator(source, WordList());
    QCOMPARE(text(generator.generate(characters(length, classes, withoutLookAlikes))), expected);
    QCOMPARE(source.drawn(), drawn);
}

void TestPasswordGenerator::rulesKept_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<CharacterClasses>("classes");
    QTest::addColumn<bool>("withoutLookAlikes");

    // The lengths run from one character per chosen class up to the maximum, with and without
    // look-alikes.
    QTest::newRow("defaults") << PasswordRules::DefaultLength << AllCharacterClasses << false;
    QTest::newRow("as short as the classes") << 4 << AllCharacterClasses << true;
    QTest::newRow("longest") << PasswordRules::MaximumLength << AllCharacterClasses << true;
    QTest::newRow("one character") << 1 << CharacterClasses(CharacterClass::Symbols) << false;
    QTest::newRow("no symbols") << 12 << (AllCharacterClasses & ~CharacterClasses(CharacterClass::Symbols))
                                << false;
    QTest::newRow("lower and symbols")
        << 2 << CharacterClasses(CharacterClass::Lower | CharacterClass::Symbols) << true;
}

// Many passwords from a fixed mixed source: the length, only the classes chosen, each of them at
// least once, no look-alikes when they are left out, and every character allowed turns up.
void TestPasswordGenerator::rulesKept()
{
    QFETCH(int, length);
    QFETCH(CharacterClasses, classes);
    QFETCH(bool, withoutLookAlikes);

    MixedRandom source;
    const PasswordGenerator generator(source, WordList());
    const GeneratorOptions options = characters(length, classes, withoutLookAlikes);
    QByteArray allowed;
    for (const CharacterClass each : Classes) {
        if (classes.testFlag(each))
            allowed += PasswordGenerator::characters(each, withoutLookAlikes);
    }
    QSet<char> seen;
    // About 4,000 characters whatever the length: length 12 gives 334 rounds, or 4,008 characters.
    for (int round = 0, rounds = 4000 / length + 1; round < rounds; ++round) {
        const std::optional<GeneratedPassword> made = generator.generate(options);
        QVERIFY(made);
        const QByteArray password = made->text.view().toByteArray();
        QCOMPARE(password.size(), length);
        // Each password carries the same entropy the generator reports when asked directly for
        // these options.
        QCOMPARE(made->entropyBits, generator.entropyBits(options));
        for (const CharacterClass each : Classes) {
            // Presence is tested against the full class, look-alikes included, so a character from
            // a class that wasn't chosen is caught even when it is a look-alike.
            const QByteArray all = PasswordGenerator::characters(each, false);
            const bool present =
                std::any_of(password.cbegin(), password.cend(), [&](char c) { return all.contains(c); });
            QVERIFY2(present == classes.testFlag(each), password.constData());
        }
        for (const char c : password) {
            QVERIFY2(allowed.contains(c), password.constData());
            seen.insert(c);
        }
    }
    // Every allowed character turned up at least once; the classes don't overlap, so allowed has
    // no repeats.
    QCOMPARE(seen.size(), allowed.size());
}

void TestPasswordGenerator::entropy_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<CharacterClasses>("classes");
    QTest::addColumn<bool>("withoutLookAlikes");

    // The lengths stay small because countedBits tries every string: digits and symbols at length
    // 4 is 42⁴ = 3,111,696 of them.
    QTest::newRow("digits") << 4 << CharacterClasses(CharacterClass::Digits) << false;
    QTest::newRow("upper and digits")
        << 3 << CharacterClasses(CharacterClass::Upper | CharacterClass::Digits) << false;
    QTest::newRow("upper and digits without look-alikes")
        << 3 << CharacterClasses(CharacterClass::Upper | CharacterClass::Digits) << true;
    QTest::newRow("letters and digits")
        << 3 << (AllCharacterClasses & ~CharacterClasses(CharacterClass::Symbols)) << false;
    QTest::newRow("three classes in three")
        << 3 << CharacterClasses(CharacterClass::Lower | CharacterClass::Digits | CharacterClass::Symbols)
        << true;
    QTest::newRow("digits and symbols")
        << 4 << CharacterClasses(CharacterClass::Digits | CharacterClass::Symbols) << false;
}

// The entropy is the log2 of the passwords the rules allow, counted here one by one.
void TestPasswordGenerator::entropy()
{
    QFETCH(int, length);
    QFETCH(CharacterClasses, classes);
    QFETCH(bool, withoutLookAlikes);

    const PasswordGenerator generator(RandomSource::system(), WordList());
    const double bits = generator.entropyBits(characters(length, classes, withoutLookAlikes));
    // The two values are compared within 1e-9 rather than exactly, because they are computed
    // different ways; digits at length 4, for example, is log2 10,000, about 13.29.
    QVERIFY2(std::abs(bits - countedBits(length, classes, withoutLookAlikes)) < 1e-9,
             QByteArray::number(bits).constData());
}

void TestPasswordGenerator::passPhrase()
{
    // 7,776 words: 13 bits are drawn and 7,776 to 8,191 are drawn again.
    ScriptedRandom source({0, 8000, 7775, 1, 7776 + 8192 * 3, 4095});
    const PasswordGenerator generator(source, WordList::builtIn());
    const std::optional<GeneratedPassword> made = generator.generate(words(4, "-"));
    // 0 gives the first word; 8000 is drawn again; 7775 gives the last word; 1 the next; the fifth
    // masks to 7,776, past the list, and is drawn again; 4095 gives the fourth word, so there are
    // six draws in all.
    QCOMPARE(text(made), QByteArray("abacus-zoom-abdomen-nastiness"));
    QCOMPARE(source.drawn(), 6);
    // The entropy is the word count times log2 7,776, about 51.70 bits for four words, whatever
    // the separator.
    QCOMPARE(made->entropyBits, 4 * std::log2(7776.0));

    // A single word gets no separator, and six words use the default single space.
    ScriptedRandom one({7775});
    QCOMPARE(text(PasswordGenerator(one, WordList::builtIn()).generate(words(1))), QByteArray("zoom"));
    ScriptedRandom six({1, 2, 3, 4, 5, 6});
    QCOMPARE(text(PasswordGenerator(six, WordList::builtIn()).generate(words(6))),
             QByteArray("abdomen abdominal abide abiding ability ablaze"));
}

void TestPasswordGenerator::problems_data()
{
    QTest::addColumn<GeneratorOptions>("options");
    QTest::addColumn<GeneratorProblem>("problem");

    // Default options must be usable.
    QTest::newRow("defaults") << GeneratorOptions() << GeneratorProblem::None;
    QTest::newRow("no class") << characters(20, {}) << GeneratorProblem::NoCharacterClass;
    // Lengths 0 and 129 are out of range, while 1 passes for a single class.
    QTest::newRow("length 0") << characters(0, AllCharacterClasses) << GeneratorProblem::LengthOutOfRange;
    QTest::newRow("length 129") << characters(129, CharacterClass::Digits)
                                << GeneratorProblem::LengthOutOfRange;
    // Length 3 is in range but can't hold one character from each of 4 classes.
    QTest::newRow("3 for 4 classes") << characters(3, AllCharacterClasses)
                                     << GeneratorProblem::ShorterThanClasses;
    QTest::newRow("1 for 1 class") << characters(1, CharacterClass::Lower) << GeneratorProblem::None;
    // Word counts 0 and 33 are out of range, and 32 is in.
    QTest::newRow("no words") << words(0) << GeneratorProblem::WordsOutOfRange;
    QTest::newRow("33 words") << words(33) << GeneratorProblem::WordsOutOfRange;
    QTest::newRow("32 words") << words(32) << GeneratorProblem::None;
}

void TestPasswordGenerator::problems()
{
    QFETCH(GeneratorOptions, options);
    QFETCH(GeneratorProblem, problem);

    // This source would give "Aa0!" if drawn from; for every rejected option the count must stay
    // at 0 after both generate and entropyBits.
    ScriptedRandom source({0, 26, 52, 62});
    const PasswordGenerator generator(source, WordList::builtIn());
    QCOMPARE(generator.problem(options), problem);
    QCOMPARE(generator.generate(options).has_value(), problem == GeneratorProblem::None);
    if (problem != GeneratorProblem::None) {
        // Rejected options report 0 bits.
        QCOMPARE(generator.entropyBits(options), 0.0);
        QCOMPARE(source.drawn(), 0);
    }
    // Words with no list to draw them from.
    QCOMPARE(PasswordGenerator(source, WordList()).problem(words(6)), GeneratorProblem::NoWords);
}

void TestPasswordGenerator::builtInWordList()
{
    const WordList& list = WordList::builtIn();
    QCOMPARE(list.size(), 7776);
    QCOMPARE(list.at(0), QByteArray("abacus"));
    QCOMPARE(list.at(7775), QByteArray("zoom"));
    QSet<QByteArray> unique;
    // Each word is lowercase ASCII letters, with at most one hyphen joining two parts.
    const QRegularExpression shape(QStringLiteral("^[a-z]+(-[a-z]+)?$"));
    for (const QByteArray& word : list.words()) {
        QVERIFY2(shape.match(QString::fromLatin1(word)).hasMatch(), word.constData());
        unique.insert(word);
    }
    // No word appears twice, so the list really offers 7,776 choices, the number its log2 entropy
    // assumes.
    QCOMPARE(unique.size(), list.size());
}

void TestPasswordGenerator::parseWordList()
{
    // Lines starting with '#' and blank or whitespace-only lines are dropped; a leading number and
    // tab are removed and spaces and '\r' are trimmed, so "66666\t t-shirt \r" gives "t-shirt" and
    // "  second  " gives "second".
    const WordList list = WordList::parse("# a comment\n\n11111\tfirst\r\n  second  \n#12345\tnot\n"
                                          "66666\t t-shirt \r\n\t\n");
    QCOMPARE(list.words(), QList<QByteArray>({"first", "second", "t-shirt"}));
    // Comments alone give an empty list.
    QVERIFY(WordList::parse("# only a comment\n").isEmpty());
}

// The system's source is not a seeded sequence: two programs, or two runs, get different numbers.
void TestPasswordGenerator::systemSourceVaries()
{
    const PasswordGenerator generator(RandomSource::system(), WordList::builtIn());
    const GeneratorOptions options;
    QSet<QByteArray> made;
    // All twenty default passwords must differ from one another.
    for (int i = 0; i < 20; ++i)
        made.insert(text(generator.generate(options)));
    QCOMPARE(made.size(), 20);
}

QTEST_GUILESS_MAIN(TestPasswordGenerator)
#include "tst_passwordgenerator.moc"
