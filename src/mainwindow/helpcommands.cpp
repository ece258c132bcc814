/*
 * Answers the Help menu's commands by opening help file topics or dialogs over the main window,
 * and keeps static helpers the application can call without an instance.
 */
#include "mainwindow/helpcommands.h"

#include "help/aboutdialog.h"
#include "help/helpfile.h"
#include "tips/tipdialog.h"
#include "widgets/modaldialogs.h"

HelpCommands::HelpCommands(QWidget& mainWindow, bool handlesAbout)
    : m_mainWindow(mainWindow), m_handlesAbout(handlesAbout)
{}

bool HelpCommands::handleCommand(CommandId id)
{
    // Contents and Index open the same index topic and differ only in the command passed with it.
    const QString index = QString::fromLatin1(HelpFile::IndexTopic);
    switch (id) {
    case CommandId::HelpContents:
        HelpFile().open(index, HelpFile::Command::ShowContents);
        return true;
    case CommandId::HelpIndex:
        HelpFile().open(index, HelpFile::Command::ShowIndex);
        return true;
    case CommandId::ViewLicense:
        HelpFile().open(QString::fromLatin1(HelpFile::LicenseTopic));
        return true;
    case CommandId::TipOfTheDay:
        showTipOfTheDay(&m_mainWindow);
        return true;
    case CommandId::AppAbout:
        // When About is not handled here, returning false leaves the command unhandled by this
        // target.
        if (!m_handlesAbout)
            return false;
        showAbout(&m_mainWindow);
        return true;
    default:
        return false;
    }
}

void HelpCommands::showAbout(QWidget* mainWindow)
{
    AboutDialog dialog(mainWindow);
    ModalDialogs::run(dialog);
}

void HelpCommands::showTipAtStartUp(QWidget* mainWindow)
{
    TipDialog::showAtStartUp(mainWindow);
}

void HelpCommands::showTipOfTheDay(QWidget* mainWindow)
{
    TipDialog::showTipOfTheDay(mainWindow);
}
