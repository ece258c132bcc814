/*
 * Build-time tool that writes either the scdoc subcommand section or the bash completion tables
 * for quillory-cli into the file named by its second argument. Both outputs come from the same
 * CliApplication definitions. It exits with 2 for wrong usage, 1 when a help text is refused or
 * the file cannot be written, and 0 otherwise.
 */
#include "cli/cliapplication.h"
#include "clireference.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

// quillory-cli-reference man|bash OUTPUT: writes quillory-cli's subcommands for the man page (scdoc)
// or for the bash completion. Run by the build, not installed.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    // args[0] is the program itself, so exactly two arguments are needed.
    if (args.size() != 3 || (args[1] != QLatin1String("man") && args[1] != QLatin1String("bash"))) {
        err << "Usage: quillory-cli-reference man|bash OUTPUT\n";
        return 2;
    }
    const CliApplication cli;
    const QString program = QLatin1String(CliApplication::Program);
    QString text;
    if (args[1] == QLatin1String("man")) {
        QString error;
        const std::optional<QString> commands = CliReference::manCommands(program, cli.definitions(), error);
        if (!commands) {
            err << error << '\n';
            return 1;
        }
        text = *commands;
    } else {
        text = CliReference::bashTables(cli.definitions());
    }
    QFile out(args[2]);
    // Truncate keeps a shorter output from leaving the tail of an earlier file; write returns -1
    // on failure, and flush surfaces buffered write errors here.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0 ||
        !out.flush()) {
        err << args[2] << ": " << out.errorString() << '\n';
        return 1;
    }
    return 0;
}
