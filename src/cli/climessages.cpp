/*
 * Routes the core's messages to standard error and turns failed opens and saves into the tool's
 * wording. answer prints each request and returns its default answer. The two static reporters
 * only push messages into MessageService, so the installed handler prints them.
 */
#include "cli/climessages.h"

#include "cli/clicontext.h"
#include "document/documentmessages.h"

MessageAnswer CliMessages::answer(const MessageRequest& request)
{
    // Escaping applies only when standard error is a terminal; piped output keeps the text exactly
    // as the core gave it.
    printMessage(m_err, m_output == TextOutput::Terminal ? escapeControls(request.text, true) : request.text);
    return request.defaultAnswer;
}

void CliMessages::showOpenFailure(const OpenResult& result, const QString& path)
{
    // An unreadable file gets one line naming the path and the system's detail, and none of the
    // format messages below.
    if (result.error == OpenError::Unreadable) {
        MessageService::show(QStringLiteral("Cannot open \"%1\": %2").arg(path, result.detail),
                             MessageIcon::Stop);
        return;
    }
    for (const MessageRequest& request : DocumentMessages::notOpened(result))
        MessageService::show(request);
    MessageService::show(DocumentMessages::UnexpectedFormat);
}

void CliMessages::showSaveFailure(const SaveResult& result, const QString& path)
{
    // A write failure does not return early: it still passes through the branch below and ends
    // with FailedToSave.
    if (result.error == SaveError::WriteFailed)
        MessageService::show(QStringLiteral("Cannot write \"%1\": %2").arg(path, result.detail),
                             MessageIcon::Stop);
    // The program points at its Change Password command; the tool has its own.
    if (result.error == SaveError::NoPassword)
        MessageService::show(
            QStringLiteral("A strong file needs a password. Set one with quillory-cli passwd."),
            MessageIcon::Exclamation);
    else
        for (const MessageRequest& request : DocumentMessages::notEnciphered(result.error))
            MessageService::show(request);
    MessageService::show(DocumentMessages::FailedToSave);
}
