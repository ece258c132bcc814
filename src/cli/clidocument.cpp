#include "cli/clidocument.h"

#include "cli/climessages.h"
#include "cli/passwordinput.h"

CliDocument::CliDocument() = default;

CliDocument::~CliDocument()
{
    wipeSecret(m_unlockPassword);
}

void CliDocument::clear()
{
    m_session.clear();
    m_session.model().setModified(false);
    wipeSecret(m_unlockPassword);
}

void CliDocument::setUnlockPassword(const QByteArray& password)
{
    wipeSecret(m_unlockPassword);
    m_unlockPassword = password;
}

bool CliDocument::open(const QString& path, PasswordSource& passwords)
{
    clear();
    const auto askPassword = [&](const QString& prompt) {
        return passwords.read(prompt + QStringLiteral("\nPassword: "));
    };
    const auto result = m_session.open(path, askPassword);
    if (!result.ok()) {
        clear();
        CliMessages::showOpenFailure(result, path);
        return false;
    }
    m_session.model().setModified(false);
    return true;
}

bool CliDocument::save(const QString& path, bool withPassword)
{
    const SaveResult result = m_session.save(path, withPassword);
    if (!result.ok()) {
        CliMessages::showSaveFailure(result, path);
        return false;
    }
    m_session.model().setModified(false);
    return true;
}
