#include "cli/clidocument.h"

#include "cli/passwordinput.h"
#include "document/boundedfile.h"
#include "document/documentfile.h"
#include "document/safefile.h"
#include "services/messageservice.h"

#include <QFileInfo>
#include <QtEndian>

CliDocument::CliDocument() : m_model(std::make_unique<HierarchyModel>()) {}

CliDocument::~CliDocument()
{
    wipeSecret(m_unlockPassword);
}

void CliDocument::clear()
{
    m_model->removeAllFolders(false);
    m_model->setModified(false);
    m_header.clear();
    wipeSecret(m_unlockPassword);
    m_signature.reset();
}

void CliDocument::setUnlockPassword(const QByteArray& password)
{
    wipeSecret(m_unlockPassword);
    m_unlockPassword = password;
}

bool CliDocument::open(const QString& path, PasswordSource& passwords)
{
    clear();
    QString error;
    const std::optional<QByteArray> read = BoundedFile::read(path, error);
    if (!read) {
        MessageService::show(QStringLiteral("Cannot open \"%1\": %2").arg(path, error), MessageIcon::Stop);
        return false;
    }
    const QByteArray& bytes = *read;
    if (bytes.isEmpty())
        return true;

    if (bytes.size() >= 4)
        m_signature = static_cast<OuterSignature>(qFromLittleEndian<quint32>(bytes.constData()));
    const auto askPassword = [&](const QString& prompt) {
        return passwords.read(prompt + QStringLiteral("\nPassword: "));
    };
    const auto outcome = DocumentFile::load(bytes, QFileInfo(path).fileName(), *m_model, m_header,
                                            m_unlockPassword, askPassword);
    if (!outcome.ok) {
        clear();
        MessageService::show(QStringLiteral("Unexpected file format."));
        return false;
    }
    m_model->setModified(false);
    return true;
}

bool CliDocument::save(const QString& path, bool withPassword)
{
    const auto image = DocumentFile::save(*m_model, m_header, m_unlockPassword, withPassword);
    QString error;
    if (!image || !SafeFile::write(path, *image, error)) {
        if (!error.isEmpty())
            MessageService::show(QStringLiteral("Cannot write \"%1\": %2").arg(path, error),
                                 MessageIcon::Stop);
        MessageService::show(QStringLiteral("Failed to save document."));
        return false;
    }
    m_model->setModified(false);
    return true;
}
