#pragma once

#include "cli/clicontext.h"
#include "document/documentresult.h"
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

    // The tool's words for a document that did not open or save, in their order, through the
    // message service.
    static void showOpenFailure(const OpenResult& result, const QString& path);
    static void showSaveFailure(const SaveResult& result, const QString& path);

private:
    QIODevice& m_err;
    const TextOutput m_output;
};
