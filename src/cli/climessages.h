#pragma once

#include "cli/clicontext.h"
#include "services/messageservice.h"

class QIODevice;

// Prints every message of the core on standard error, one line per line of its text, and takes
// the default answer: a tool has nobody to ask. A message may quote a document's names, so on a
// terminal their control characters are shown escaped.
class CliMessages : public MessageService::Handler
{
public:
    explicit CliMessages(QIODevice& err, TextOutput output = TextOutput::Exact) : m_err(err), m_output(output)
    {}

    MessageAnswer answer(const MessageRequest& request) override;

private:
    QIODevice& m_err;
    const TextOutput m_output;
};
