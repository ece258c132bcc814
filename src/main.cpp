#include "app/dialogprompthandler.h"
#include "app/messageboxhandler.h"
#include "app/qllryapp.h"
#include "security/coredumps.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    CoreDumps::turnOffUnlessAllowed();
    QApplication application(argc, argv);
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
