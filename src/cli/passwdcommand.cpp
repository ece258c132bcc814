#include "cli/passwdcommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"
#include "cli/newpassword.h"
#include "cli/passwordinput.h"
#include "security/secretcompare.h"
#include "services/messageservice.h"

const CliCommandDefinition& PasswdCommand::definition() const
{
    static const CliCommandDefinition definition{
        QStringLiteral("passwd"),
        {QStringLiteral("FILE")},
        QStringLiteral("Change a document's password."),
        QStringLiteral(
            "Asks for the current password when FILE has one, then for the new one twice, and saves FILE\n"
            "enciphered with it. An empty new password removes the password: the file is then enciphered\n"
            "with the built-in pass phrase. The file is replaced only once the new one is completely\n"
            "written. From standard input that is not a terminal, one line each: the current password\n"
            "(only when the file has one), the new one, the new one again."),
        {},
    };
    return definition;
}

int PasswdCommand::run(const CliCommandLine& line, CliContext& context)
{
    const QString path = line.arguments()[0];
    CliDocument document;
    // A password-enciphered file asks for its password to open at all.
    if (!document.open(path, context.passwords))
        return CliExit::Failure;
    // A file under the pass phrase may still hold an unlock password: it guards a change too.
    if (document.signature() != OuterSignature::Password && !document.unlockPassword().isEmpty()) {
        std::optional<QByteArray> current = context.passwords.read(QStringLiteral("Current password: "));
        const bool right = current && secretsEqual(*current, document.unlockPassword());
        if (current)
            wipeSecret(*current);
        if (!right) {
            MessageService::show(QStringLiteral("Incorrect password entered"));
            return CliExit::Failure;
        }
    }

    std::optional<QByteArray> password = NewPassword::ask(context.passwords, true);
    if (!password)
        return CliExit::Failure;
    const bool removed = password->isEmpty();
    document.setUnlockPassword(*password);
    wipeSecret(*password);
    if (!document.save(path, !removed))
        return CliExit::Failure;
    printLine(context.out, removed ? QStringLiteral("Password has been removed")
                                   : QStringLiteral("Password has been changed"));
    return CliExit::Success;
}
