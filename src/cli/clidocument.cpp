/*
 * Wraps a DocumentSession for the command-line tool. open and save report failures through
 * CliMessages and clear the modified flag on success. The unlock password is wiped on clear, on
 * replacement and on destruction. Strong-format key derivation runs through deriveKey, which first
 * prints a notice when errors go to a terminal.
 */
#include "cli/clidocument.h"

#include "cli/clicontext.h"
#include "cli/climessages.h"
#include "cli/passwordinput.h"

CliDocument::CliDocument() = default;

// Notices are printed only when the error stream is a terminal; otherwise m_derivationNotices
// stays null and derivation runs silently.
CliDocument::CliDocument(const CliContext& context)
    : m_derivationNotices(context.errText == TextOutput::Terminal ? &context.err : nullptr)
{}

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
    // The session runs only a strong file's key derivation through this.
    const auto result = m_session.open(path, askPassword, {}, [this](const auto& job) { deriveKey(job); });
    if (!result.ok()) {
        // Clearing again means a failed open leaves an empty session and no stored password.
        clear();
        CliMessages::showOpenFailure(result, path);
        return false;
    }
    m_session.model().setModified(false);
    return true;
}

bool CliDocument::save(const QString& path, bool withPassword)
{
    // A strong save derives its key while it builds the image; a compatible one derives none.
    DocumentSession::JobRunner run;
    if (m_session.saveFormat() == DocumentSession::Format::Strong)
        run = [this](const auto& job) { deriveKey(job); };
    const SaveResult result = m_session.save(path, withPassword, run);
    if (!result.ok()) {
        CliMessages::showSaveFailure(result, path);
        return false;
    }
    m_session.model().setModified(false);
    return true;
}

void CliDocument::deriveKey(const std::function<void()>& job) const
{
    if (m_derivationNotices)
        printLine(*m_derivationNotices, QStringLiteral("Deriving key..."));
    job();
}
