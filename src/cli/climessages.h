#pragma once

#include "app/messageservice.h"

class QIODevice;

// Prints every message of the core on standard error, one line per line of its text, and takes
// the default answer: a tool has nobody to ask.
class CCliMessages : public CMessageService::Handler
{
public:
    explicit CCliMessages(QIODevice& err) : m_err(err) {}

    MessageAnswer answer(const MessageRequest& request) override;

private:
    QIODevice& m_err;
};
