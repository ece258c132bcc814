#pragma once

#include "services/command.h"

class Document;

// The document's link of the command chain: Save and Save As.
class DocumentCommands : public CommandTarget
{
public:
    explicit DocumentCommands(Document& document) : m_document(document) {}

    bool handleCommand(CommandId id) override;

private:
    Document& m_document;
};
