/*
 * Routes every message through one process-wide handler pointer; with none installed, the text
 * goes to standard error and the request's default answer comes back. setHandler returns the
 * previous handler so that a caller can put it back. CHeldMessages queues messages and shows them
 * later through whichever handler is installed when release runs.
 */
#include "app/messageservice.h"

#include <cstdio>
#include <utility>

namespace {

CMessageService::Handler* g_handler = nullptr;

MessageAnswer answerOnStandardError(const MessageRequest& request)
{
    std::fprintf(stderr, "%s\n", qPrintable(request.text));
    return request.defaultAnswer;
}

} // namespace

MessageAnswer CMessageService::show(const MessageRequest& request)
{
    return g_handler ? g_handler->answer(request) : answerOnStandardError(request);
}

MessageAnswer CMessageService::show(const QString& text, MessageIcon icon)
{
    return show(MessageRequest{text, icon, MessageButtons::Ok, MessageAnswer::Ok});
}

MessageAnswer CMessageService::ask(const QString& text, MessageButtons buttons, MessageAnswer defaultAnswer)
{
    return show(MessageRequest{text, MessageIcon::Question, buttons, defaultAnswer});
}

CMessageService::Handler* CMessageService::setHandler(Handler* handler)
{
    Handler* previous = g_handler;
    g_handler = handler;
    return previous;
}

CMessageService::Handler* CMessageService::handler()
{
    return g_handler;
}

MessageAnswer CHeldMessages::answer(const MessageRequest& request)
{
    // Only Ok messages can be held, because the default answer is returned at once in place of the
    // user's.
    Q_ASSERT_X(request.buttons == MessageButtons::Ok, "CHeldMessages", "a question cannot wait");
    m_held.append(request);
    return request.defaultAnswer;
}

void CHeldMessages::release()
{
    // The list is emptied before anything is shown, so if this object is still the installed
    // handler, each message is queued again instead of looping over a growing list.
    const QList<MessageRequest> held = std::exchange(m_held, {});
    for (const MessageRequest& request : held)
        CMessageService::show(request);
}
