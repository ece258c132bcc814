#include "cli/climessages.h"

#include "cli/clicontext.h"

MessageAnswer CCliMessages::answer(const MessageRequest& request)
{
    printMessage(m_err, request.text);
    return request.defaultAnswer;
}
