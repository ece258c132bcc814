/*
 * Turns the subcommand definitions into two generated texts: scdoc source for the man page and
 * bash associative-array assignments for the completion script. valueKind sorts an argument or
 * value name by its pattern, and kindWord turns that kind into the token the completion script
 * reads. scdocParagraph joins and escapes each help text, and manCommands stops at the first text
 * it refuses, naming it in the error. bashQuoted wraps every key and value so the generated text
 * can be sourced by bash.
 */
#include "clireference.h"

#include <QRegularExpression>
#include <QStringList>

namespace CliReference {

namespace {

// scdoc reads these at the start of a line as a heading, a list, an indent; roff reads "." and "'"
// as requests. A paragraph starting with one of them would come out changed or lost.
constexpr QStringView LineStartMarkup = u".'#-\t";

// Single quotes stop bash from expanding anything, and an embedded quote is written as
// close-quote, escaped quote, reopen: it's becomes 'it'\''s'.
QString bashQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Word breaks out of the switch so that the return after it covers it, and a value outside the
// enum also gives "@word".
QString kindWord(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Document:
        return QStringLiteral("@document");
    case ValueKind::File:
        return QStringLiteral("@file");
    case ValueKind::Word:
        break;
    }
    return QStringLiteral("@word");
}

// "*-o*, *--output* _OUT_": an option as the man page heads its paragraph.
QString optionHeading(const CliOption& option)
{
    QString heading;
    if (!option.shortName.isEmpty())
        heading += QStringLiteral("*-%1*, ").arg(option.shortName);
    heading += QStringLiteral("*--%1*").arg(option.name);
    if (!option.valueName.isEmpty())
        heading += QStringLiteral(" _%1_").arg(option.valueName);
    return heading;
}

} // namespace

ValueKind valueKind(const QString& name)
{
    // Anchored at both ends and case-insensitive, so "file2", "Base" and "notes.qly" match, while
    // "FILES", "MYFILE" and a bare ".qly" do not; it is static so it is compiled once.
    static const QRegularExpression document(QStringLiteral("^(FILE[0-9]*|BASE|OTHER|.+\\.qly)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (document.match(name).hasMatch())
        return ValueKind::Document;
    // Unlike the pattern above, this comparison is exact and case-sensitive, so "in" stays a Word.
    if (name == QLatin1String("IN") || name == QLatin1String("OUT"))
        return ValueKind::File;
    return ValueKind::Word;
}

std::optional<QString> scdocParagraph(const QString& text)
{
    // The help texts are wrapped for a terminal; the man page wraps them again.
    const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    // Only the first character of the joined, trimmed line is checked, and an empty text passes as
    // an empty paragraph.
    if (!line.isEmpty() && LineStartMarkup.contains(line.front()))
        return std::nullopt;
    QString escaped;
    escaped.reserve(line.size());
    // Backslash, asterisk and underscore are scdoc's escape, bold and underline markers, so each
    // gets a backslash before it: "a_b*c" becomes "a\_b\*c".
    for (const QChar c : line) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

std::optional<QString> manCommands(const QString& program, const QList<const CliCommandDefinition*>& commands,
                                   QString& error)
{
    QString text;
    for (const CliCommandDefinition* command : commands) {
        // Records the program, the command and the refused source text in error; each caller
        // returns at once, so error names only the first failure.
        const auto paragraph = [&](const QString& source) {
            const std::optional<QString> written = scdocParagraph(source);
            if (!written)
                error = QStringLiteral("%1 %2: a text starts with markup: %3")
                            .arg(program, command->name, source);
            return written;
        };
        // For program P and a command "show" with options and an argument FILE, this and the next
        // lines give "## show\n\n*P show* [_options_] _FILE_"; argument names are not escaped.
        text += QStringLiteral("## %1\n\n*%2 %1*").arg(command->name, program);
        if (!command->options.isEmpty())
            text += QStringLiteral(" [_options_]");
        for (const QString& argument : command->arguments)
            text += QStringLiteral(" _%1_").arg(argument);
        const std::optional<QString> description = paragraph(command->description);
        if (!description)
            return std::nullopt;
        text += QStringLiteral("\n\n%1\n\n").arg(*description);
        for (const CliOption& option : command->options) {
            QString source = option.description;
            // The choices are added before escaping, so they are checked and escaped with the
            // description; with an empty description the leading space is trimmed away.
            if (!option.choices.isEmpty())
                source += QStringLiteral(" One of: %1.").arg(option.choices.join(QStringLiteral(", ")));
            const std::optional<QString> written = paragraph(source);
            if (!written)
                return std::nullopt;
            // The heading line is followed by a tab-indented line, which scdoc renders as an
            // indented description under the heading.
            text += QStringLiteral("%1\n\t%2\n\n").arg(optionHeading(option), *written);
        }
        // Every subcommand takes --help as well (see CliCommandDefinition::helpText).
        text += QStringLiteral("*-h*, *--help*\n\tShow this help.\n\n");
    }
    return text;
}

QString bashTables(const QList<const CliCommandDefinition*>& commands)
{
    QStringList names;
    QString options;
    QString values;
    QString arguments;
    // Each command adds one entry to the options table and one to the arguments table, and one
    // entry to the values table for each form of each option that takes a value.
    for (const CliCommandDefinition* command : commands) {
        names.append(command->name);
        QStringList optionWords;
        for (const CliOption& option : command->options) {
            // The long form comes first and the short one second; both are completion words, and
            // both get the same value entry keyed "command:form", e.g. ['show:--output']='@file'
            // and ['show:-o']='@file' for valueName OUT.
            QStringList forms{QStringLiteral("--") + option.name};
            if (!option.shortName.isEmpty())
                forms.append(QLatin1Char('-') + option.shortName);
            optionWords += forms;
            if (option.valueName.isEmpty())
                continue;
            // Choices win over the kind the name would give, so a FILE value with choices a and b
            // offers "a b".
            const QString value = option.choices.isEmpty() ? kindWord(valueKind(option.valueName))
                                                           : option.choices.join(QLatin1Char(' '));
            for (const QString& form : forms)
                values += QStringLiteral("    [%1]=%2\n")
                              .arg(bashQuoted(command->name + QLatin1Char(':') + form), bashQuoted(value));
        }
        options += QStringLiteral("    [%1]=%2\n")
                       .arg(bashQuoted(command->name), bashQuoted(optionWords.join(QLatin1Char(' '))));
        QStringList kinds;
        // A command without arguments still gets a key, with an empty string as its value, and the
        // same holds for the options table.
        for (const QString& argument : command->arguments)
            kinds.append(kindWord(valueKind(argument)));
        arguments += QStringLiteral("    [%1]=%2\n")
                         .arg(bashQuoted(command->name), bashQuoted(kinds.join(QLatin1Char(' '))));
    }
    QStringList quotedNames;
    for (const QString& name : names)
        quotedNames.append(bashQuoted(name));
    // declare -gA makes the tables global associative arrays even when the text is sourced inside
    // a function; the command list is a plain indexed array.
    return QStringLiteral("_quillory_cli_commands=(%1)\n"
                          "declare -gA _quillory_cli_options=(\n%2)\n"
                          "declare -gA _quillory_cli_values=(\n%3)\n"
                          "declare -gA _quillory_cli_arguments=(\n%4)\n")
        .arg(quotedNames.join(QLatin1Char(' ')), options, values, arguments);
}

} // namespace CliReference
