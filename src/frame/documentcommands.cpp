/*
 * Sends Save and Save As to the document; any other command returns false so the chain moves on.
 */
#include "frame/documentcommands.h"

#include "document/qlrydoc.h"

bool CDocumentCommands::handleCommand(CommandId id)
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
