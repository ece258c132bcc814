/*
 * Asks a PasswordSource for a new password and, when alwaysVerify is set or a person is typing, a
 * second time, returning it only when both agree.
 */
#include "cli/newpassword.h"

#include "cli/passwordinput.h"
#include "services/messageservice.h"

namespace NewPassword {

std::optional<QByteArray> ask(PasswordSource& passwords, bool alwaysVerify)
{
    std::optional<QByteArray> password = passwords.read(QStringLiteral("New password: "));
    if (!password) {
        MessageService::show(QStringLiteral("No password given"), MessageIcon::Stop);
        return std::nullopt;
    }
    // Without alwaysVerify a script gives the new password on a single line; passwd passes true,
    // so it reads the new one twice even from a script.
    if (!alwaysVerify && !passwords.interactive())
        return password;
    std::optional<QByteArray> verify = passwords.read(QStringLiteral("Verify password: "));
    // A missing second answer counts as a mismatch; both buffers are wiped before none is
    // returned.
    const bool same = verify && *verify == *password;
    if (verify)
        wipeSecret(*verify);
    if (!same) {
        wipeSecret(*password);
        MessageService::show(QStringLiteral("Verify password does not match!"), MessageIcon::Stop);
        return std::nullopt;
    }
    return password;
}

} // namespace NewPassword
