#include "app/application.h"
#include "app/startupcommandline.h"
#include "passworddialogs/dialogprompthandler.h"
#include "security/coredumps.h"
#include "services/programinfo.h"
#include "widgets/messageboxhandler.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Before anything holds a secret that a core file could keep.
    CoreDumps::turnOffUnlessAllowed();
    // Answered before the application object exists, which would need a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (StartupCommandLine::parse(arguments).version) {
        std::printf("quillory %s\n", ProgramInfo::Version);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    QApplication application(argc, argv);
    // Ties the windows to the desktop file, for the task bar's icon and name.
    QGuiApplication::setDesktopFileName(QLatin1String(ProgramInfo::DesktopId));
    MessageBoxHandler messages;
    const ScopedMessageHandler messageScope(&messages);
    DialogPromptHandler prompts;
    const ScopedPromptHandler promptScope(&prompts);

    Application app(QApplication::arguments().mid(1));
    if (!app.startUp())
        return app.shutDown();
    const int result = QApplication::exec();
    app.shutDown();
    return result;
}
