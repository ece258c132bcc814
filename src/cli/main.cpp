#include "cli/cliapplication.h"
#include "cli/clicontext.h"
#include "cli/passwordinput.h"
#include "security/coredumps.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char* argv[])
{
    CoreDumps::turnOffUnlessAllowed();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(CliApplication::Program));

    QFile out;
    QFile err;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly);
    // Unbuffered, so messages and password prompts come out in the order they happen.
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    StdinPasswordSource passwords;
    CliContext context{out, err, passwords};
    if (::isatty(STDOUT_FILENO))
        context.outText = TextOutput::Terminal;
    if (::isatty(STDERR_FILENO))
        context.errText = TextOutput::Terminal;

    int status = CliApplication().run(QCoreApplication::arguments().mid(1), context);
    // Output redirected to a full disk must not pass for success.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        printLine(err, QStringLiteral("%1: cannot write the output: %2")
                           .arg(QLatin1String(CliApplication::Program), out.errorString()));
        status = CliExit::Failure;
    }
    return status;
}
