/*
 * Carries out the Help menu's commands for one main window, and offers the About box and the tips
 * as static calls that open over whatever window they are given. handleCommand returns false for
 * every command it does not know, so the caller's command chain can pass that command on.
 */
#include "frame/helpcommands.h"

#include "app/help/aboutdlg.h"
#include "app/help/helpfile.h"
#include "app/modaldialogs.h"
#include "tips/tipdlg.h"

CHelpCommands::CHelpCommands(QWidget& mainWindow, bool handlesAbout)
    : m_mainWindow(mainWindow), m_handlesAbout(handlesAbout)
{}

bool CHelpCommands::handleCommand(CommandId id)
{
    // The index topic serves both Contents and Index; only the command given to the help file
    // differs.
    const QString index = QString::fromLatin1(CHelpFile::IndexTopic);
    switch (id) {
    case CommandId::HelpContents:
        CHelpFile().open(index, CHelpFile::Command::ShowContents);
        return true;
    case CommandId::HelpIndex:
        CHelpFile().open(index, CHelpFile::Command::ShowIndex);
        return true;
    case CommandId::ViewLicense:
        CHelpFile().open(QString::fromLatin1(CHelpFile::LicenseTopic));
        return true;
    case CommandId::TipOfTheDay:
        ShowTipOfTheDay(&m_mainWindow);
        return true;
    case CommandId::AppAbout:
        // Returning false leaves About to the next target in the chain, such as the application
        // object.
        if (!m_handlesAbout)
            return false;
        ShowAbout(&m_mainWindow);
        return true;
    default:
        return false;
    }
}

void CHelpCommands::ShowAbout(QWidget* mainWindow)
{
    CAboutDlg dialog(mainWindow);
    CModalDialogs::run(dialog);
}

void CHelpCommands::ShowTipAtStartUp(QWidget* mainWindow)
{
    CTipDlg::ShowAtStartUp(mainWindow);
}

void CHelpCommands::ShowTipOfTheDay(QWidget* mainWindow)
{
    CTipDlg::ShowTipOfTheDay(mainWindow);
}
