#pragma once

#include "app/command.h"

class CQlryDoc;

// The document's link of the command chain: Save and Save As.
class CDocumentCommands : public CCommandTarget
{
public:
    explicit CDocumentCommands(CQlryDoc& document) : m_document(document) {}

    bool handleCommand(CommandId id) override;

private:
    CQlryDoc& m_document;
};
