/*
 * Changes, removes or converts a document's password. run refuses --strong together with
 * --compatible, opens the file (asking for its password when it is password-keyed), and then asks
 * for the current unlock password when a pass-phrase file still holds one. It then either hands
 * over to convert or asks for the new password twice and saves. From a script the lines are read
 * in exactly that order: current password when needed, new, new again.
 */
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
            "(only when the file has one), the new one, the new one again.\n"
            "With --strong or --compatible, converts FILE to that format instead and keeps its password;\n"
            "a strong file always has one, so a file without a password asks for a new one."),
        {{QStringLiteral("strong"),
          {},
          {},
          QStringLiteral("Convert to the strong format (Argon2id and XChaCha20-Poly1305); older versions "
                         "cannot open it."),
          {}},
         {QStringLiteral("compatible"),
          {},
          {},
          QStringLiteral("Convert to the compatible format, which every Quillory version opens."),
          {}}},
    };
    return definition;
}

namespace {

using Format = DocumentSession::Format;

// Any format other than Strong is named compatible.
QString formatName(Format format)
{
    return format == Format::Strong ? QStringLiteral("strong") : QStringLiteral("compatible");
}

// Saves the document in `target`, keeping its password; a strong file asks for one when it has
// none.
int convert(CliDocument& document, const QString& path, Format target, CliContext& context)
{
    // A file with no recorded format counts as compatible, so asking to convert it to compatible
    // only reports that it already is.
    if (document.format().value_or(Format::Compatible) == target) {
        printLine(context.out,
                  QStringLiteral("The file is already in the %1 format").arg(formatName(target)));
        return CliExit::Success;
    }
    // The strong format requires a password, so a file that has none is given one here, always
    // asked twice, and an empty answer is refused.
    if (target == Format::Strong && document.unlockPassword().isEmpty()) {
        std::optional<QByteArray> password = NewPassword::ask(context.passwords, true);
        if (!password)
            return CliExit::Failure;
        if (password->isEmpty()) {
            MessageService::show(QStringLiteral("The password must not be empty"), MessageIcon::Stop);
            return CliExit::Failure;
        }
        document.setUnlockPassword(*password);
        wipeSecret(*password);
    }
    // The warning goes to standard error, so standard output carries only the result line.
    if (target == Format::Compatible)
        printLine(context.err, QStringLiteral("Warning: the compatible format is enciphered with 40-bit RC2, "
                                              "which trying every key breaks; the file loses Argon2id and "
                                              "XChaCha20-Poly1305."));
    document.setSaveFormat(target);
    // Conversion always saves with the password as key: a strong file has one, and a file that
    // lacked one was given one just above.
    if (!document.save(path, true))
        return CliExit::Failure;
    printLine(context.out, QStringLiteral("Converted to the %1 format").arg(formatName(target)));
    return CliExit::Success;
}

} // namespace

int PasswdCommand::run(const CliCommandLine& line, CliContext& context)
{
    const QString path = line.arguments()[0];
    const bool toStrong = line.isSet(QStringLiteral("strong"));
    const bool toCompatible = line.isSet(QStringLiteral("compatible"));
    if (toStrong && toCompatible) {
        printLine(context.err,
                  QStringLiteral("quillory-cli passwd: --strong and --compatible exclude each other"));
        return CliExit::Usage;
    }
    CliDocument document(context);
    // A password-enciphered file asks for its password to open at all.
    if (!document.open(path, context.passwords))
        return CliExit::Failure;
    // A file under the pass phrase may still hold an unlock password: it guards a change too.
    if (document.signature() != OuterSignature::Password && !document.unlockPassword().isEmpty()) {
        std::optional<QByteArray> current = context.passwords.read(QStringLiteral("Current password: "));
        // A missing answer counts as wrong, and the answer is wiped whether or not it matched.
        const bool right = current && secretsEqual(*current, document.unlockPassword());
        if (current)
            wipeSecret(*current);
        if (!right) {
            MessageService::show(QStringLiteral("Incorrect password entered"));
            return CliExit::Failure;
        }
    }

    if (toStrong || toCompatible)
        return convert(document, path, toStrong ? Format::Strong : Format::Compatible, context);

    // Always asked twice, even from a script, because an empty answer removes the password.
    std::optional<QByteArray> password = NewPassword::ask(context.passwords, true);
    if (!password)
        return CliExit::Failure;
    const bool removed = password->isEmpty();
    // Checks the format the file will be saved in, which is strong for a strong file that was
    // opened.
    if (removed && document.saveFormat() == Format::Strong) {
        MessageService::show(QStringLiteral("A strong file cannot be without a password; convert it with "
                                            "--compatible first"),
                             MessageIcon::Stop);
        return CliExit::Failure;
    }
    document.setUnlockPassword(*password);
    wipeSecret(*password);
    // An empty password saves with false, so the file is keyed with the built-in pass phrase; any
    // other password becomes the key.
    if (!document.save(path, !removed))
        return CliExit::Failure;
    printLine(context.out, removed ? QStringLiteral("Password has been removed")
                                   : QStringLiteral("Password has been changed"));
    return CliExit::Success;
}
