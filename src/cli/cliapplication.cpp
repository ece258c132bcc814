/*
 * Dispatches quillory-cli's command line to one of its subcommand objects. run installs a message
 * handler that sends the core's messages to the error stream, and answers --help, -h, help and
 * --version itself. Otherwise it finds the command named by the first argument, parses the rest
 * against that command's definition and calls its run. Each failure to find or parse goes through
 * usageError. It prints the message, the command's usage line when the command is known and a hint
 * to ask for help, then returns the usage exit status.
 */
#include "cli/cliapplication.h"

#include "cli/clicontext.h"
#include "cli/climessages.h"
#include "cli/exportcommand.h"
#include "cli/findcommand.h"
#include "cli/generatecommand.h"
#include "cli/importcommand.h"
#include "cli/infocommand.h"
#include "cli/listcommand.h"
#include "cli/mergecommand.h"
#include "cli/passwdcommand.h"
#include "cli/showcommand.h"

#include "services/programinfo.h"

#include <QIODevice>

CliApplication::CliApplication()
{
    // This order is the order of the help text and of definitions(); a lookup takes the first
    // command with a matching name.
    m_commands.push_back(std::make_unique<ListCommand>());
    m_commands.push_back(std::make_unique<ShowCommand>());
    m_commands.push_back(std::make_unique<FindCommand>());
    m_commands.push_back(std::make_unique<InfoCommand>());
    m_commands.push_back(std::make_unique<ExportCommand>());
    m_commands.push_back(std::make_unique<ImportCommand>());
    m_commands.push_back(std::make_unique<MergeCommand>());
    m_commands.push_back(std::make_unique<PasswdCommand>());
    m_commands.push_back(std::make_unique<GenerateCommand>());
}

CliApplication::~CliApplication() = default;

CliCommand* CliApplication::command(const QString& name) const
{
    for (const auto& each : m_commands) {
        if (each->definition().name == name)
            return each.get();
    }
    return nullptr;
}

QList<const CliCommandDefinition*> CliApplication::definitions() const
{
    QList<const CliCommandDefinition*> all;
    for (const auto& each : m_commands)
        all.append(&each->definition());
    return all;
}

QString CliApplication::helpText() const
{
    QString text =
        QStringLiteral(
            "Usage: %1 COMMAND [options] ARGUMENTS\n\n"
            "Reads and writes Quillory documents (.qly) from a terminal or a script.\n"
            "Passwords are read from the terminal without echo, or one line each from standard input\n"
            "when it is not a terminal; never from the command line.\n\n"
            "Commands:\n")
            .arg(QLatin1String(Program));
    // Names are padded to 8 characters, so the summaries line up for names up to that length.
    for (const auto& each : m_commands)
        text += QStringLiteral("  %1  %2\n")
                    .arg(each->definition().name.leftJustified(8), each->definition().summary);
    text += QStringLiteral("\nRun '%1 COMMAND --help' for the arguments and options of a command.\n"
                           "Exit status: 0 on success, 1 on a failure, 2 on a usage error.\n")
                .arg(QLatin1String(Program));
    return text;
}

int CliApplication::usageError(CliContext& context, const QString& message, const QString& commandName) const
{
    const QString program = QLatin1String(Program);
    // For the command show, the first line reads "quillory-cli show: " followed by the message,
    // and the last reads "Try 'quillory-cli show --help'.".
    const QString who = commandName.isEmpty() ? program : program + QLatin1Char(' ') + commandName;
    printLine(context.err, QStringLiteral("%1: %2").arg(who, message));
    if (const CliCommand* each = command(commandName))
        printLine(context.err, each->definition().usageLine(program));
    printLine(context.err, QStringLiteral("Try '%1 --help'.").arg(who));
    return CliExit::Usage;
}

int CliApplication::run(const QStringList& args, CliContext& context)
{
    CliMessages messages(context.err, context.errText);
    const ScopedMessageHandler scoped(&messages);

    if (args.isEmpty())
        return usageError(context, QStringLiteral("no command given"));
    const QString& first = args.first();
    // A bare help prints the overview; help with an argument is handled further down.
    if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
        (first == QLatin1String("help") && args.size() == 1)) {
        context.out.write(helpText().toUtf8());
        return CliExit::Success;
    }
    if (first == QLatin1String("--version")) {
        printLine(context.out,
                  QStringLiteral("%1 %2").arg(QLatin1String(Program), QLatin1String(ProgramInfo::Version)));
        return CliExit::Success;
    }
    if (first == QLatin1String("help")) {
        // Reached only with at least two arguments, since a lone help has already returned; any
        // further arguments are ignored.
        const CliCommand* asked = command(args[1]);
        if (!asked)
            return usageError(context, QStringLiteral("unknown command '%1'").arg(args[1]));
        context.out.write(asked->definition().helpText(QLatin1String(Program)).toUtf8());
        return CliExit::Success;
    }
    CliCommand* const chosen = command(first);
    if (!chosen)
        return usageError(context, QStringLiteral("unknown command '%1'").arg(first));

    QString error;
    // The command name is dropped before parsing; on failure the message shown is whatever parse
    // put into error.
    const auto line = CliCommandLine::parse(chosen->definition(), args.mid(1), error);
    if (!line)
        return usageError(context, error, first);
    // A help request found while parsing prints the command's help instead of running it, with
    // success as the status.
    if (line->helpRequested()) {
        context.out.write(chosen->definition().helpText(QLatin1String(Program)).toUtf8());
        return CliExit::Success;
    }
    return chosen->run(*line, context);
}
