#pragma once

#include <QByteArray>

#include <optional>

class PasswordSource;

// Asks for a new password, and on a terminal for it again to catch a typing error. None when the
// input ended or the two differ; the message has been shown.
namespace NewPassword {

std::optional<QByteArray> ask(PasswordSource& passwords, bool alwaysVerify = false);

} // namespace NewPassword
