/*
 * Builds a subcommand's help text from its definition and parses its arguments against that
 * definition. parse walks the arguments once, sorting each into an option value or a positional,
 * and then checks the positional count. findOption and optionLabel are the lookup and layout
 * helpers. Help is recognised before any option lookup, so -h and --help need no entry in a
 * definition, and helpText appends a matching entry of its own.
 */
#include "cli/commandline.h"

#include <algorithm>

namespace {

const CliOption* findOption(const CliCommandDefinition& definition, const QString& name, bool isShort)
{
    for (const CliOption& option : definition.options) {
        if ((isShort ? option.shortName : option.name) == name)
            return &option;
    }
    return nullptr;
}

QString optionLabel(const CliOption& option)
{
    // Options without a short name get four spaces, the width of "-o, ", so the long names line
    // up: "-o, --output OUT" above "    --format FORMAT".
    QString label =
        option.shortName.isEmpty() ? QStringLiteral("    ") : QStringLiteral("-%1, ").arg(option.shortName);
    label += QStringLiteral("--") + option.name;
    if (!option.valueName.isEmpty())
        label += QLatin1Char(' ') + option.valueName;
    return label;
}

} // namespace

QString CliCommandDefinition::usageLine(const QString& program) const
{
    QString line = QStringLiteral("Usage: %1 %2").arg(program, name);
    if (!options.isEmpty())
        line += QStringLiteral(" [options]");
    for (const QString& argument : arguments)
        line += QLatin1Char(' ') + argument;
    return line;
}

QString CliCommandDefinition::helpText(const QString& program) const
{
    QString text =
        usageLine(program) + QStringLiteral("\n\n") + description + QStringLiteral("\n\nOptions:\n");
    // Help is added to a copy, so the definition stays unchanged and help is always listed last.
    QList<CliOption> all = options;
    all.append(
        CliOption{QStringLiteral("help"), QStringLiteral("h"), {}, QStringLiteral("Show this help."), {}});
    // The longest label sets the width that every label is padded to, so all descriptions start in
    // one column.
    qsizetype width = 0;
    for (const CliOption& option : all)
        width = std::max(width, optionLabel(option).size());
    for (const CliOption& option : all) {
        QString description = option.description;
        if (!option.choices.isEmpty())
            description += QStringLiteral(" One of: %1.").arg(option.choices.join(QStringLiteral(", ")));
        text += QStringLiteral("  %1  %2\n").arg(optionLabel(option).leftJustified(width), description);
    }
    return text;
}

std::optional<CliCommandLine> CliCommandLine::parse(const CliCommandDefinition& definition,
                                                    const QStringList& args, QString& error)
{
    CliCommandLine result;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // After "--", a lone "-" (export's name for standard output) and any word not starting
        // with a dash are all taken as positionals.
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            result.m_arguments.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A single dash means a short name. Short options never split on "=", so "-ofile" is
        // looked up as the name "ofile" and fails as unknown.
        const bool isShort = !arg.startsWith(QLatin1String("--"));
        QString name = arg.mid(isShort ? 1 : 2);
        std::optional<QString> inlineValue;
        // Only the first "=" splits: "--separator==" gives the name "separator" and the value "=".
        if (!isShort && name.contains(QLatin1Char('='))) {
            inlineValue = name.section(QLatin1Char('='), 1);
            name = name.section(QLatin1Char('='), 0, 0);
        }
        // Help is checked before the lookup, so no defined option can shadow it, and a value given
        // as "--help=x" is ignored.
        if (name == QLatin1String(isShort ? "h" : "help")) {
            result.m_help = true;
            continue;
        }
        const CliOption* option = findOption(definition, name, isShort);
        if (!option) {
            error = QStringLiteral("unknown option '%1'").arg(arg);
            return std::nullopt;
        }
        if (option->valueName.isEmpty()) {
            if (inlineValue) {
                error = QStringLiteral("option '--%1' takes no value").arg(option->name);
                return std::nullopt;
            }
            // A flag is stored with an empty value so that isSet finds it; repeating the flag
            // changes nothing.
            result.m_values.insert(option->name, QString());
            continue;
        }
        if (!inlineValue) {
            // The next argument is taken as the value even when it starts with a dash: "-o -" uses
            // "-" as the value.
            if (i + 1 >= args.size()) {
                error = QStringLiteral("option '%1' needs a value").arg(arg);
                return std::nullopt;
            }
            inlineValue = args[++i];
        }
        // A value outside the listed choices is a usage error that names all the choices, as in
        // "(use json|csv|keepass-xml)".
        if (!option->choices.isEmpty() && !option->choices.contains(*inlineValue)) {
            error = QStringLiteral("invalid value '%1' for '--%2' (use %3)")
                        .arg(*inlineValue, option->name, option->choices.join(QLatin1Char('|')));
            return std::nullopt;
        }
        // A repeated option keeps its last value, because insert replaces the earlier one.
        result.m_values.insert(option->name, *inlineValue);
    }
    // With help requested, the positional count is not checked, so "export --help" succeeds
    // without FILE; unknown options still fail above.
    if (result.m_help)
        return result;
    // Example: for a definition of FILE TEXT with only FILE given, the message is "missing TEXT".
    if (result.m_arguments.size() < definition.arguments.size()) {
        error = QStringLiteral("missing %1")
                    .arg(definition.arguments.mid(result.m_arguments.size()).join(QLatin1Char(' ')));
        return std::nullopt;
    }
    // Only the first surplus argument is named: with FILE alone defined, "a b" reports "unexpected
    // argument 'b'".
    if (result.m_arguments.size() > definition.arguments.size()) {
        error =
            QStringLiteral("unexpected argument '%1'").arg(result.m_arguments[definition.arguments.size()]);
        return std::nullopt;
    }
    return result;
}
