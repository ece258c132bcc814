#pragma once

#include "services/command.h"

class QWidget;

// The Help menu's commands: the help file's contents, index and licence, the tip of the day and,
// for a main window without an application object, the About box. The application uses the
// About box and the start-up tip from here as well.
class HelpCommands : public CommandTarget
{
public:
    // The dialogs open over the main window, which must outlive this object.
    HelpCommands(QWidget& mainWindow, bool handlesAbout);

    bool handleCommand(CommandId id) override;

    static void showAbout(QWidget* mainWindow);
    // Start-up: reads the next tip, and shows it only when the user wants tips at start-up.
    static void showTipAtStartUp(QWidget* mainWindow);
    // "Tip of the day...": shows the next tip whatever the start-up choice.
    static void showTipOfTheDay(QWidget* mainWindow);

private:
    QWidget& m_mainWindow;
    bool m_handlesAbout;
};
