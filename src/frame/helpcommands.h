#pragma once

#include "app/command.h"

class QWidget;

// The Help menu's commands: the help file's contents, index and licence, the tip of the day and,
// for a main window without an application object, the About box. The application uses the
// About box and the start-up tip from here as well.
class CHelpCommands : public CCommandTarget
{
public:
    // The dialogs open over the main window, which must outlive this object.
    CHelpCommands(QWidget& mainWindow, bool handlesAbout);

    bool handleCommand(CommandId id) override;

    static void ShowAbout(QWidget* mainWindow);
    // Start-up: reads the next tip, and shows it only when the user wants tips at start-up.
    static void ShowTipAtStartUp(QWidget* mainWindow);
    // "Tip of the day...": shows the next tip whatever the start-up choice.
    static void ShowTipOfTheDay(QWidget* mainWindow);

private:
    QWidget& m_mainWindow;
    bool m_handlesAbout;
};
