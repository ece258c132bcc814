#include "app/commandlineinfo.h"
#include "app/dialogprompthandler.h"
#include "app/messageboxhandler.h"
#include "app/programinfo.h"
#include "app/qllryapp.h"
#include "security/coredumps.h"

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
    if (CCommandLineInfo::parse(arguments).version) {
        std::printf("quillory %s\n", ProgramInfo::Version);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    QApplication application(argc, argv);
    // Ties the windows to the desktop file, for the task bar's icon and name.
    QGuiApplication::setDesktopFileName(QLatin1String(ProgramInfo::DesktopId));
    CMessageBoxHandler messages;
    const CScopedMessageHandler messageScope(&messages);
    CDialogPromptHandler prompts;
    const CScopedPromptHandler promptScope(&prompts);

    CQllryApp app(QApplication::arguments().mid(1));
    if (!app.InitInstance())
        return app.ExitInstance();
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
