/*
 * Sends every message and choice to the one installed handler, held in a file-level pointer. With
 * no handler, the text goes to standard error, and show returns the request's default answer while
 * choose returns NoChoice.
 */
#include "services/messageservice.h"

#include <cstdio>

namespace {

MessageService::Handler* g_handler = nullptr;

MessageAnswer answerOnStandardError(const MessageRequest& request)
{
    std::fprintf(stderr, "%s\n", qPrintable(request.text));
    return request.defaultAnswer;
}

} // namespace

MessageAnswer MessageService::show(const MessageRequest& request)
{
    return g_handler ? g_handler->answer(request) : answerOnStandardError(request);
}

MessageAnswer MessageService::show(const QString& text, MessageIcon icon)
{
    return show(MessageRequest{text, icon, MessageButtons::Ok, MessageAnswer::Ok});
}

MessageAnswer MessageService::ask(const QString& text, MessageButtons buttons, MessageAnswer defaultAnswer)
{
    return show(MessageRequest{text, MessageIcon::Question, buttons, defaultAnswer});
}

// Without a handler nothing is chosen, even when defaultChoice is set, unlike show, which takes
// the default answer.
int MessageService::choose(const ChoiceRequest& request)
{
    if (g_handler)
        return g_handler->choose(request);
    std::fprintf(stderr, "%s\n", qPrintable(request.text));
    return NoChoice;
}

int MessageService::Handler::choose(const ChoiceRequest& request)
{
    Q_UNUSED(request)
    return NoChoice;
}

// Returns the handler it replaces, so a caller such as ScopedMessageHandler can put it back.
MessageService::Handler* MessageService::setHandler(Handler* handler)
{
    Handler* previous = g_handler;
    g_handler = handler;
    return previous;
}

MessageService::Handler* MessageService::handler()
{
    return g_handler;
}
