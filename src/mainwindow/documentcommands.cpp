/*
 * Passes Save and Save As to the document and returns false for every other command, which it
 * leaves unhandled.
 */
#include "mainwindow/documentcommands.h"

#include "mainwindow/document.h"

bool DocumentCommands::handleCommand(CommandId id)
{
    switch (id) {
    case CommandId::FileSave:
        m_document.fileSave();
        return true;
    case CommandId::FileSaveAs:
        m_document.fileSaveAs();
        return true;
    default:
        return false;
    }
}
