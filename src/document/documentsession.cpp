/*
 * Holds one document's model, header and file format, and keeps the unlock password by reference
 * to the caller's buffer. Opening reads the file whole and picks DocumentFile or StrongFile by its
 * signature. The chosen loader fills a separate model, which the session adopts only on success.
 * Saving builds the whole image first, writes it with SafeFile, and then takes a snapshot of what
 * was written for later change checks.
 */
#include "document/documentsession.h"

#include "document/boundedfile.h"
#include "document/documentfile.h"
#include "document/safefile.h"
#include "document/strongfile.h"
#include "security/secretwipe.h"

#include <QFileInfo>
#include <QtEndian>

DocumentSession::DocumentSession(QByteArray& unlockPassword) : m_unlockPassword(unlockPassword) {}

DocumentSession::~DocumentSession() = default;

bool DocumentSession::clear()
{
    // When the model refuses, this returns before the header, format or snapshot are touched.
    if (!m_model.removeAllFolders(false))
        return false;
    m_header.clear();
    m_format.reset();
    m_signature.reset();
    m_strongCosts.reset();
    m_snapshot.reset();
    return true;
}

OpenResult DocumentSession::open(const QString& path, const PasswordPrompt& askPassword,
                                 const std::function<void()>& whenRead, const JobRunner& run)
{
    QString error;
    const std::optional<QByteArray> read = BoundedFile::read(path, error);
    // Nothing has changed yet, so an unreadable file leaves the session as it was.
    if (!read)
        return OpenResult{OpenError::Unreadable, error, {}, {}};
    if (whenRead)
        whenRead();
    const OpenResult result = open(*read, QFileInfo(path).fileName(), askPassword, run);
    // clear() inside the inner open has already dropped the old snapshot, so a failed open leaves
    // none.
    if (result.ok())
        m_snapshot = FileSnapshot::of(path, *read);
    return result;
}

OpenResult DocumentSession::open(const QByteArray& file, const QString& fileName,
                                 const PasswordPrompt& askPassword, const JobRunner& run)
{
    // Its result is ignored: if a folder cannot be removed, the open goes ahead anyway.
    clear();
    if (file.isEmpty()) {
        wipeSecret(m_unlockPassword);
        // The default result is ok; the format stays unset, so saveFormat keeps its last value.
        return {};
    }
    if (file.size() < 4)
        return OpenResult{OpenError::TooShort, {}, {}, {}};

    // Read into a model of its own, without views, which a worker may fill; the document gets it
    // only when the whole body opened.
    HierarchyModel read;
    DocHeader readHeader;
    QByteArray readPassword;
    OpenResult result;
    // The first four bytes are read little-endian; the size check above guarantees that they
    // exist.
    const quint32 signature = qFromLittleEndian<quint32>(file.constData());
    if (DocumentFile::hasSignature(signature)) {
        result = DocumentFile::load(file, fileName, read, readHeader, readPassword, askPassword);
        if (result.ok())
            m_format = Format::Compatible;
    } else if (StrongFile::hasSignature(file)) {
        KeyDerivationCosts costs;
        result = StrongFile::load(file, fileName, read, readHeader, readPassword, costs, askPassword, run);
        if (result.ok()) {
            m_format = Format::Strong;
            m_strongCosts = costs;
        }
    } else {
        result.error = OpenError::UnknownSignature;
    }
    if (!result.ok()) {
        wipeSecret(readPassword);
        // The session stays cleared after a failure, and the password read from the file is wiped
        // instead of reaching the caller.
        return result;
    }
    m_model.adoptFolders(read);
    m_header = readHeader;
    m_signature = result.signature;
    // Both success branches set m_format, so it holds a value here.
    m_saveFormat = *m_format;
    wipeSecret(m_unlockPassword);
    // The old password is wiped before it is replaced, and the local copy is wiped after the copy,
    // so only the caller's buffer holds the new one.
    m_unlockPassword = readPassword;
    wipeSecret(readPassword);
    return result;
}

std::optional<QByteArray> DocumentSession::image(bool withPassword, SaveError& error, const JobRunner& run)
{
    std::optional<QByteArray> image;
    const auto build = [&] {
        // A strong image always keys with the password and ignores withPassword; its costs are
        // those of the opened file, else the ones for new files.
        if (m_saveFormat == Format::Strong)
            image = StrongFile::save(m_model, m_header, m_unlockPassword,
                                     m_strongCosts.value_or(StrongFile::costsForNewFiles()), error);
        else
            image = DocumentFile::save(m_model, m_header, m_unlockPassword, withPassword, error);
    };
    // The JobRunner runs the job to its end before it returns, so `image` and `error`, captured by
    // reference, are set when run() comes back.
    if (run)
        run(build);
    else
        build();
    return image;
}

SaveResult DocumentSession::save(const QString& path, bool withPassword, const JobRunner& run)
{
    SaveResult result;
    const std::optional<QByteArray> built = image(withPassword, result.error, run);
    // `error` was set by the format's save; detail stays empty.
    if (!built)
        return result;
    if (!SafeFile::write(path, *built, result.detail)) {
        result.error = SaveError::WriteFailed;
        return result;
    }
    // The snapshot is taken from the bytes just written, so the next stillMatches compares the
    // file against this save.
    m_snapshot = FileSnapshot::of(path, *built);
    return result;
}

OuterSignature DocumentSession::signatureFor(const QByteArray& unlockPassword, bool withPassword)
{
    return DocumentFile::signatureFor(unlockPassword, withPassword);
}
