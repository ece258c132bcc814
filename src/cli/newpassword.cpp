#include "cli/newpassword.h"

#include "app/messageservice.h"
#include "cli/passwordinput.h"

namespace NewPassword {

std::optional<QByteArray> ask(CPasswordSource& passwords, bool alwaysVerify)
{
    std::optional<QByteArray> password = passwords.read(QStringLiteral("New password: "));
    if (!password) {
        CMessageService::show(QStringLiteral("No password given"), MessageIcon::Stop);
        return std::nullopt;
    }
    if (!alwaysVerify && !passwords.interactive())
        return password;
    std::optional<QByteArray> verify = passwords.read(QStringLiteral("Verify password: "));
    const bool same = verify && *verify == *password;
    if (verify)
        wipeSecret(*verify);
    if (!same) {
        wipeSecret(*password);
        CMessageService::show(QStringLiteral("Verify password does not match!"), MessageIcon::Stop);
        return std::nullopt;
    }
    return password;
}

} // namespace NewPassword
