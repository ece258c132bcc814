/*
 * Implements the generate subcommand. run reads the options into one GeneratorOptions, either for
 * a pass phrase (--words) or for a password of characters, and rejects any mix of the two. It then
 * asks the generator for a problem before generating anything. Bad numbers, conflicting options
 * and impossible class settings end with the usage status and a message prefixed with the
 * command's name. A missing word list ends with the failure status instead. On success the
 * password or phrase is printed on one line.
 */
#include "cli/generatecommand.h"

#include "cli/clicontext.h"
#include "security/passwordgenerator.h"
#include "security/randomsource.h"
#include "security/wordlist.h"

#include <QIODevice>

#include <bit>
#include <optional>

namespace {

// This name prefixes every message written to standard error.
const QString Who = QStringLiteral("quillory-cli generate");

// The switches that leave a class out, in the order the help lists them.
struct ClassSwitch
{
    const char* option;
    CharacterClass characterClass;
};
// Each switch clears one class from the allowed set.
constexpr ClassSwitch ClassSwitches[] = {
    {"no-upper", CharacterClass::Upper},
    {"no-lower", CharacterClass::Lower},
    {"no-digits", CharacterClass::Digits},
    {"no-symbols", CharacterClass::Symbols},
};

// The options that shape a password of characters, which a pass phrase has no use for.
QStringList characterOptions()
{
    // The order decides which option a conflict names: "--words 6 --length 10 --no-digits" is
    // refused naming --length, the first of these that is set.
    QStringList names{QStringLiteral("length")};
    for (const ClassSwitch& each : ClassSwitches)
        names.append(QLatin1String(each.option));
    names.append(QStringLiteral("no-lookalikes"));
    return names;
}

QString lengthRange()
{
    return QStringLiteral("--length takes a whole number from %1 to %2")
        .arg(PasswordRules::MinimumLength)
        .arg(PasswordRules::MaximumLength);
}

QString wordsRange()
{
    return QStringLiteral("--words takes a whole number from %1 to %2")
        .arg(PassPhraseRules::MinimumWords)
        .arg(PassPhraseRules::MaximumWords);
}

int usage(CliContext& context, const QString& message)
{
    printLine(context.err, QStringLiteral("%1: %2").arg(Who, message));
    return CliExit::Usage;
}

// Example with the range 1 to 32: "0", "33" and "six" all give no value, while "6" gives 6.
std::optional<int> wholeNumber(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

} // namespace

const CliCommandDefinition& GenerateCommand::definition() const
{
    static const CliCommandDefinition definition{
        QStringLiteral("generate"),
        {},
        QStringLiteral("Print a new random password or pass phrase."),
        QStringLiteral(
            "Prints one password of random characters: by default 20 of them, with upper and lower\n"
            "case letters, digits and symbols, each kind at least once. With --words, prints a pass\n"
            "phrase of words drawn from the EFF's large word list (7,776 words) instead.\n"
            "The randomness comes from the operating system."),
        {{QStringLiteral("length"),
          QStringLiteral("l"),
          QStringLiteral("N"),
          QStringLiteral("Number of characters, 1 to 128 (default 20)."),
          {}},
         {QStringLiteral("no-upper"), {}, {}, QStringLiteral("Leave out upper case letters."), {}},
         {QStringLiteral("no-lower"), {}, {}, QStringLiteral("Leave out lower case letters."), {}},
         {QStringLiteral("no-digits"), {}, {}, QStringLiteral("Leave out digits."), {}},
         {QStringLiteral("no-symbols"), {}, {}, QStringLiteral("Leave out symbols."), {}},
         {QStringLiteral("no-lookalikes"),
          {},
          {},
          QStringLiteral("Leave out characters easily taken for others: I l 1 | O 0 o ` ' \"."),
          {}},
         {QStringLiteral("words"),
          QStringLiteral("w"),
          QStringLiteral("N"),
          QStringLiteral("Make a pass phrase of N words, 1 to 32 (6 is a good choice)."),
          {}},
         {QStringLiteral("separator"),
          {},
          QStringLiteral("TEXT"),
          QStringLiteral("What goes between the words (default one space)."),
          {}}},
    };
    return definition;
}

int GenerateCommand::run(const CliCommandLine& line, CliContext& context)
{
    GeneratorOptions options;
    // A pass phrase takes only --words and --separator; any character option beside it is a usage
    // error.
    if (line.isSet(QStringLiteral("words"))) {
        for (const QString& other : characterOptions()) {
            if (line.isSet(other))
                return usage(context, QStringLiteral("--words does not go with --%1").arg(other));
        }
        const auto words = wholeNumber(line.value(QStringLiteral("words")), PassPhraseRules::MinimumWords,
                                       PassPhraseRules::MaximumWords);
        if (!words)
            return usage(context, wordsRange());
        options.kind = GeneratorOptions::Kind::Words;
        options.words.words = *words;
        // Without --separator the default separator stays. "--separator=" sets an empty separator,
        // because the flag is set with an empty value.
        if (line.isSet(QStringLiteral("separator")))
            options.words.separator = line.value(QStringLiteral("separator")).toUtf8();
    } else {
        // --separator means nothing for a password of characters, so it is refused rather than
        // ignored.
        if (line.isSet(QStringLiteral("separator")))
            return usage(context, QStringLiteral("--separator works with --words only"));
        // Without --length, the default length already in options.characters stays.
        if (line.isSet(QStringLiteral("length"))) {
            const auto length = wholeNumber(line.value(QStringLiteral("length")),
                                            PasswordRules::MinimumLength, PasswordRules::MaximumLength);
            if (!length)
                return usage(context, lengthRange());
            options.characters.length = *length;
        }
        // Each no- switch clears its class from the set the options start with; the generator
        // checks the result below.
        for (const ClassSwitch& each : ClassSwitches) {
            if (line.isSet(QLatin1String(each.option)))
                options.characters.classes.setFlag(each.characterClass, false);
        }
        options.characters.withoutLookAlikes = line.isSet(QStringLiteral("no-lookalikes"));
    }

    const PasswordGenerator generator(RandomSource::system(), WordList::builtIn());
    // problem is asked before generate, so each refusal gets its own message.
    switch (generator.problem(options)) {
    case GeneratorProblem::None:
        break;
    case GeneratorProblem::NoCharacterClass:
        return usage(context, QStringLiteral("every kind of character is left out"));
    case GeneratorProblem::ShorterThanClasses:
        // popcount counts the classes still set. Example: "--length 2 --no-symbols" leaves three
        // classes and prints "2 characters cannot hold one of each of the 3 kinds chosen".
        return usage(context, QStringLiteral("%1 characters cannot hold one of each of the %2 kinds chosen")
                                  .arg(options.characters.length)
                                  .arg(std::popcount(unsigned(options.characters.classes.toInt()))));
    case GeneratorProblem::LengthOutOfRange:
        return usage(context, lengthRange());
    case GeneratorProblem::WordsOutOfRange:
        return usage(context, wordsRange());
    // A missing word list is not a mistake in the arguments, so it gets the failure status rather
    // than the usage status.
    case GeneratorProblem::NoWords:
        printLine(context.err, QStringLiteral("%1: the word list is missing from this build").arg(Who));
        return CliExit::Failure;
    }
    const std::optional<GeneratedPassword> made = generator.generate(options);
    // The text is written as raw bytes followed by one newline, with no forOutput pass.
    context.out.write(made->text.data(), made->text.size());
    context.out.write("\n", 1);
    return CliExit::Success;
}
