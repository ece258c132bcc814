#include "cli/climessages.h"

#include "cli/clicontext.h"

MessageAnswer CliMessages::answer(const MessageRequest& request)
{
    printMessage(m_err, m_output == TextOutput::Terminal ? escapeControls(request.text, true) : request.text);
    return request.defaultAnswer;
}
