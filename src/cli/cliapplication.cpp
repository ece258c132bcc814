#include "cli/cliapplication.h"

#include "cli/clicontext.h"
#include "cli/climessages.h"
#include "cli/exportcommand.h"
#include "cli/findcommand.h"
#include "cli/generatecommand.h"
#include "cli/importcommand.h"
#include "cli/infocommand.h"
#include "cli/listcommand.h"
#include "cli/passwdcommand.h"
#include "cli/showcommand.h"

#include "app/programinfo.h"

#include <QIODevice>

CCliApplication::CCliApplication()
{
    m_commands.push_back(std::make_unique<CListCommand>());
    m_commands.push_back(std::make_unique<CShowCommand>());
    m_commands.push_back(std::make_unique<CFindCommand>());
    m_commands.push_back(std::make_unique<CInfoCommand>());
    m_commands.push_back(std::make_unique<CExportCommand>());
    m_commands.push_back(std::make_unique<CImportCommand>());
    m_commands.push_back(std::make_unique<CPasswdCommand>());
    m_commands.push_back(std::make_unique<GenerateCommand>());
}

CCliApplication::~CCliApplication() = default;

CCliCommand* CCliApplication::command(const QString& name) const
{
    for (const auto& each : m_commands) {
        if (each->definition().name == name)
            return each.get();
    }
    return nullptr;
}

QList<const CliCommandDefinition*> CCliApplication::definitions() const
{
    QList<const CliCommandDefinition*> all;
    for (const auto& each : m_commands)
        all.append(&each->definition());
    return all;
}

QString CCliApplication::helpText() const
{
    QString text =
        QStringLiteral(
            "Usage: %1 COMMAND [options] ARGUMENTS\n\n"
            "Reads and writes Quillory documents (.qly) from a terminal or a script.\n"
            "Passwords are read from the terminal without echo, or one line each from standard input\n"
            "when it is not a terminal; never from the command line.\n\n"
            "Commands:\n")
            .arg(QLatin1String(Program));
    for (const auto& each : m_commands)
        text += QStringLiteral("  %1  %2\n")
                    .arg(each->definition().name.leftJustified(8), each->definition().summary);
    text += QStringLiteral("\nRun '%1 COMMAND --help' for the arguments and options of a command.\n"
                           "Exit status: 0 on success, 1 on a failure, 2 on a usage error.\n")
                .arg(QLatin1String(Program));
    return text;
}

int CCliApplication::usageError(CCliContext& context, const QString& message,
                                const QString& commandName) const
{
    const QString program = QLatin1String(Program);
    const QString who = commandName.isEmpty() ? program : program + QLatin1Char(' ') + commandName;
    printLine(context.err, QStringLiteral("%1: %2").arg(who, message));
    if (const CCliCommand* each = command(commandName))
        printLine(context.err, each->definition().usageLine(program));
    printLine(context.err, QStringLiteral("Try '%1 --help'.").arg(who));
    return CliExit::Usage;
}

int CCliApplication::run(const QStringList& args, CCliContext& context)
{
    CCliMessages messages(context.err, context.errText);
    const CScopedMessageHandler scoped(&messages);

    if (args.isEmpty())
        return usageError(context, QStringLiteral("no command given"));
    const QString& first = args.first();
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
        const CCliCommand* asked = command(args[1]);
        if (!asked)
            return usageError(context, QStringLiteral("unknown command '%1'").arg(args[1]));
        context.out.write(asked->definition().helpText(QLatin1String(Program)).toUtf8());
        return CliExit::Success;
    }
    CCliCommand* const chosen = command(first);
    if (!chosen)
        return usageError(context, QStringLiteral("unknown command '%1'").arg(first));

    QString error;
    const auto line = CCommandLine::parse(chosen->definition(), args.mid(1), error);
    if (!line)
        return usageError(context, error, first);
    if (line->helpRequested()) {
        context.out.write(chosen->definition().helpText(QLatin1String(Program)).toUtf8());
        return CliExit::Success;
    }
    return chosen->run(*line, context);
}
