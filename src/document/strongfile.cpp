/*
 * Reads and writes strong files by joining the header parser, the cipher and the compatible body
 * format. load parses and checks the header, asks for the password and derives the key, then
 * deciphers, on the caller's runner when one is given. It hands the plain body to
 * DocumentFile::readBody. save writes the body, enciphers it under a fresh or given header and
 * wipes the plain body. The costs for new files sit in a mutex-guarded global and fall back to
 * Argon2Calibration::defaultCosts() while unset.
 */
#include "document/strongfile.h"

#include "document/bodyformat.h"
#include "document/documentfile.h"
#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "security/argon2calibration.h"
#include "security/secretwipe.h"
#include "security/strongcipher.h"

#include <QMutex>

namespace {

// Every read and write of g_costsForNewFiles goes through this lock.
QMutex g_costsLock;
std::optional<KeyDerivationCosts> g_costsForNewFiles;

// Why a header cannot be used, in a few words from its fields as they stand in the file.
QString refusedSettings(StrongError error, QByteArrayView file)
{
    // Little-endian fields at fixed offsets. For example, bytes 03 00 00 00 at offset 8 read as
    // time cost 3. This is only reached after parse has ruled out a truncated header.
    const auto u16 = [&](int at) { return quint16(quint8(file[at]) | quint8(file[at + 1]) << 8); };
    const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    switch (error) {
    case StrongError::UnknownVersion:
        return QStringLiteral("format version %1").arg(u16(4));
    case StrongError::UnknownKeyDerivation:
        return QStringLiteral("key derivation %1").arg(u16(6));
    case StrongError::TimeCostTooLow:
    case StrongError::TimeCostTooHigh:
        return QStringLiteral("time cost %1").arg(u32(8));
    case StrongError::MemoryTooSmall:
    case StrongError::MemoryTooLarge:
        return QStringLiteral("memory %1 KiB").arg(u32(12));
    // Other errors carry no detail.
    default:
        return {};
    }
}

} // namespace

bool StrongFile::hasSignature(QByteArrayView file)
{
    return StrongHeader::hasSignature(file);
}

SecretBuffer StrongFile::keyText(const QByteArray& unlockPassword)
{
    QByteArray utf8 = Texts::encode(Texts::decode(unlockPassword));
    return SecretBuffer::takeFrom(utf8);
}

OpenResult StrongFile::load(const QByteArray& file, const QString& fileName, HierarchyModel& model,
                            DocHeader& header, QByteArray& unlockPassword, KeyDerivationCosts& costs,
                            const PasswordPrompt& askPassword, const JobRunner& run)
{
    OpenResult result;
    // A strong file is always keyed with a password.
    result.signature = OuterSignature::Password;
    // Stores the error and detail in result and returns a copy of it.
    const auto failed = [&result](OpenError error, const QString& detail = {}) {
        result.error = error;
        result.detail = detail;
        return result;
    };

    const StrongResult<StrongHeader> parsed = StrongHeader::parse(file);
    if (!parsed.ok()) {
        switch (parsed.error()) {
        case StrongError::Truncated:
            return failed(OpenError::StrongHeaderTruncated);
        case StrongError::LibraryUnavailable:
            return failed(OpenError::StrongCipherUnavailable);
        // Any header error other than the two above counts as refused settings, and the detail
        // names the offending field's value.
        default:
            return failed(OpenError::StrongSettingsRefused, refusedSettings(parsed.error(), file));
        }
    }

    // A missing prompt counts the same as a user who cancels.
    std::optional<QByteArray> typed =
        askPassword ? askPassword(DocumentFile::passwordPrompt(fileName)) : std::nullopt;
    if (!typed)
        return failed(OpenError::PasswordCancelled);
    const SecretBuffer key = keyText(*typed);
    // The typed text is wiped as soon as the key text has been made from it.
    wipeSecret(*typed);

    std::optional<StrongResult<SecretBuffer>> plain;
    const auto decipher = [&] { plain.emplace(StrongCipher::decipher(file, key.view())); };
    // The runner must finish the job before it returns, since plain is read right after.
    if (run)
        run(decipher);
    else
        decipher();
    if (!plain->ok()) {
        switch (plain->error()) {
        case StrongError::AuthenticationFailed:
            return failed(OpenError::DecipherFailed);
        case StrongError::LibraryUnavailable:
            return failed(OpenError::StrongCipherUnavailable);
        default:
            return failed(OpenError::KeyDerivationFailed);
        }
    }

    const SecretBuffer& body = plain->value();
    // Costs are written only once deciphering has worked, so a failed open leaves the caller's
    // costs as they were.
    costs = parsed.value().costs();
    // fromRawData wraps the bytes without copying them. body refers into plain, which lives until
    // load returns, so it outlives readBody.
    OpenResult read = DocumentFile::readBody(QByteArray::fromRawData(body.data(), body.size()), model, header,
                                             unlockPassword);
    // readBody knows nothing of the outer format, so the signature is copied over.
    read.signature = result.signature;
    return read;
}

std::optional<QByteArray> StrongFile::save(const HierarchyModel& model, DocHeader& header,
                                           const QByteArray& unlockPassword, KeyDerivationCosts costs,
                                           SaveError& error)
{
    const StrongResult<StrongHeader> fresh = StrongHeader::fresh(costs);
    // A failure to build a fresh header is reported as an encipher failure.
    if (!fresh.ok()) {
        error = SaveError::EncipherFailed;
        return std::nullopt;
    }
    return save(model, header, unlockPassword, fresh.value(), error);
}

std::optional<QByteArray> StrongFile::save(const HierarchyModel& model, DocHeader& header,
                                           const QByteArray& unlockPassword, const StrongHeader& strong,
                                           SaveError& error)
{
    // Refused before any work is done, since nothing could derive a key from an empty password.
    if (unlockPassword.isEmpty()) {
        error = SaveError::NoPassword;
        return std::nullopt;
    }
    QByteArray body = BodyFormat::write(model, header, unlockPassword);
    const SecretBuffer key = keyText(unlockPassword);
    StrongResult<QByteArray> image = StrongCipher::encipher(body, key.view(), strong);
    // The plain body is wiped whether or not enciphering worked.
    wipeSecret(body);
    if (!image.ok()) {
        // Only a key-derivation failure keeps its own code; every other cipher error becomes
        // EncipherFailed.
        error = image.error() == StrongError::KeyDerivationFailed ? SaveError::KeyDerivationFailed
                                                                  : SaveError::EncipherFailed;
        return std::nullopt;
    }
    error = SaveError::None;
    return std::move(image.value());
}

KeyDerivationCosts StrongFile::costsForNewFiles()
{
    {
        const QMutexLocker locked(&g_costsLock);
        if (g_costsForNewFiles)
            return *g_costsForNewFiles;
    }
    // The lock is already released here, so defaultCosts() never runs under it.
    return Argon2Calibration::defaultCosts();
}

void StrongFile::setCostsForNewFiles(std::optional<KeyDerivationCosts> costs)
{
    const QMutexLocker locked(&g_costsLock);
    // Passing nullopt clears the override, so later calls return defaultCosts() again.
    g_costsForNewFiles = costs;
}
