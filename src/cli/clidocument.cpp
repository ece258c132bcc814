#include "cli/clidocument.h"

#include "app/messageservice.h"
#include "cli/passwordinput.h"
#include "document/boundedfile.h"
#include "document/documentfile.h"
#include "document/safefile.h"

#include <QFileInfo>
#include <QtEndian>

CCliDocument::CCliDocument() : m_model(std::make_unique<CHierarchyModel>()) {}

CCliDocument::~CCliDocument()
{
    wipeSecret(m_unlockPassword);
}

void CCliDocument::clear()
{
    m_model->RemoveAllFolders(false);
    m_model->setModified(false);
    m_header.clear();
    wipeSecret(m_unlockPassword);
    m_signature.reset();
}

void CCliDocument::setUnlockPassword(const QByteArray& password)
{
    wipeSecret(m_unlockPassword);
    m_unlockPassword = password;
}

bool CCliDocument::open(const QString& path, CPasswordSource& passwords)
{
    clear();
    QString error;
    const std::optional<QByteArray> read = BoundedFile::read(path, error);
    if (!read) {
        CMessageService::show(QStringLiteral("Cannot open \"%1\": %2").arg(path, error), MessageIcon::Stop);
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
    const auto outcome = CDocumentFile::load(bytes, QFileInfo(path).fileName(), *m_model, m_header,
                                             m_unlockPassword, askPassword);
    if (!outcome.ok) {
        clear();
        CMessageService::show(QStringLiteral("Unexpected file format."));
        return false;
    }
    m_model->setModified(false);
    return true;
}

bool CCliDocument::save(const QString& path, bool withPassword)
{
    const auto image = CDocumentFile::save(*m_model, m_header, m_unlockPassword, withPassword);
    QString error;
    if (!image || !SafeFile::write(path, *image, error)) {
        if (!error.isEmpty())
            CMessageService::show(QStringLiteral("Cannot write \"%1\": %2").arg(path, error),
                                  MessageIcon::Stop);
        CMessageService::show(QStringLiteral("Failed to save document."));
        return false;
    }
    m_model->setModified(false);
    return true;
}
