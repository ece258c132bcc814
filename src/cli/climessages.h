#pragma once

#include "app/messageservice.h"
#include "cli/clicontext.h"

class QIODevice;

// Prints every message of the core on standard error, one line per line of its text, and takes
// the default answer: a tool has nobody to ask. A message may quote a document's names, so on a
// terminal their control characters are shown escaped.
class CCliMessages : public CMessageService::Handler
{
public:
    explicit CCliMessages(QIODevice& err, TextOutput output = TextOutput::Exact)
        : m_err(err), m_output(output)
    {}

    MessageAnswer answer(const MessageRequest& request) override;

private:
    QIODevice& m_err;
    const TextOutput m_output;
};
