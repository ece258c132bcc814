#include "document/documentfile.h"

#include "document/bodyformat.h"
#include "document/hierarchymodel.h"
#include "document/plainbody.h"
#include "document/texts.h"
#include "security/compatiblecipher.h"
#include "services/messageservice.h"

#include <QThreadPool>
#include <QtEndian>

#include <future>
#include <memory>

#include <openssl/crypto.h>

namespace {

// Wipes a body in plain text before its memory goes back.
struct BodyWiper
{
    QByteArray& body;
    ~BodyWiper()
    {
        if (body.isDetached())
            OPENSSL_cleanse(body.data(), std::size_t(body.size()));
    }
};

std::unique_ptr<CompatibleCipher> cipherFor(const std::optional<QByteArray>& keyText)
{
    return keyText && !keyText->isEmpty() ? std::make_unique<CompatibleCipher>(*keyText)
                                          : std::make_unique<CompatibleCipher>();
}

// A password typed here is UTF-8; a file written on Windows was keyed with the same password in
// Windows-1252. Offered only for a non-ASCII password that has such a form.
std::optional<QByteArray> windowsFormOf(const std::optional<QByteArray>& keyText)
{
    if (!keyText || Texts::isAscii(*keyText))
        return std::nullopt;
    std::optional<QByteArray> windowsKey = Texts::encodeCp1252(Texts::decode(*keyText));
    return windowsKey && *windowsKey != *keyText ? windowsKey : std::nullopt;
}

// About 2,000 records. Below this, reading on another thread would cost about what reading while
// deciphering saves.
constexpr qsizetype SmallestBodyReadAlongside = 256 * 1024;

// Deciphers the body here while, for a large body, a pool thread reads it as it comes. The body is
// read into a model of its own with its messages held back: only a body that deciphers whole
// reaches the document and the user, as if it had been deciphered first. No value when
// deciphering failed; else whether the body read.
std::optional<bool> readWhileDeciphering(QByteArrayView cipherText, CompatibleCipher& cipher,
                                         HierarchyModel& model, DocHeader& header, QByteArray& unlockPassword)
{
    PlainBody body(cipherText.size());
    // Has no views, so the pool thread may fill it; what it shows is held whichever thread shows it.
    HierarchyModel read;
    DocHeader readHeader;
    QByteArray readPassword;
    HeldMessages held;
    bool deciphered = false;
    bool wellFormed = false;
    {
        const ScopedMessageHandler holding(&held);
        const auto readBody = [&] { return BodyFormat::read(body, read, readHeader, readPassword); };
        // The reader reports through a state of its own, which outlives either side.
        const auto readOutcome = std::make_shared<std::promise<bool>>();
        std::future<bool> readResult = readOutcome->get_future();
        const bool readAlongside = cipherText.size() >= SmallestBodyReadAlongside &&
                                   QThreadPool::globalInstance()->tryStart(
                                       [readOutcome, &readBody] { readOutcome->set_value(readBody()); });
        deciphered = body.fill(cipher, cipherText);
        wellFormed = readAlongside ? readResult.get() : deciphered && readBody();
    }
    if (!deciphered)
        return std::nullopt;
    model.adoptFolders(read);
    header = readHeader;
    unlockPassword = readPassword;
    held.release();
    return wellFormed;
}

} // namespace

QString DocumentFile::passwordPrompt(const QString& fileName)
{
    return QStringLiteral("Password required to open file\r\n") + fileName;
}

OuterSignature DocumentFile::signatureFor(const QByteArray& unlockPassword, bool encryptWithPassword)
{
    return encryptWithPassword && !unlockPassword.isEmpty() ? OuterSignature::Password
                                                            : OuterSignature::PassPhrase;
}

DocumentFile::LoadOutcome DocumentFile::load(const QByteArray& file, const QString& fileName,
                                             HierarchyModel& model, DocHeader& header,
                                             QByteArray& unlockPassword, const PasswordPrompt& askPassword)
{
    LoadOutcome outcome;
    if (file.size() < 4) {
        MessageService::show(QStringLiteral("Error reading file"), MessageIcon::Stop);
        return outcome;
    }

    const auto signature = static_cast<OuterSignature>(qFromLittleEndian<quint32>(file.constData()));
    outcome.passPhraseSignature = signature == OuterSignature::PassPhrase;
    outcome.passwordSignature = signature == OuterSignature::Password;
    if (!outcome.passPhraseSignature && !outcome.passwordSignature) {
        MessageService::show(QStringLiteral("Not a valid Quillory file"), MessageIcon::Stop);
        return outcome;
    }
    // Without RC2 no key opens the file: asking for a password, then blaming it, would mislead.
    if (!CompatibleCipher::isAvailable()) {
        MessageService::show(QString::fromLatin1(CompatibleCipher::UnavailableMessage), MessageIcon::Stop);
        return outcome;
    }

    std::optional<QByteArray> keyText; // none: the built-in pass phrase
    if (outcome.passwordSignature) {
        keyText = askPassword ? askPassword(passwordPrompt(fileName)) : std::nullopt;
        if (!keyText) {
            MessageService::show(QStringLiteral("Unable to decrypt file"), MessageIcon::Stop);
            return outcome;
        }
    }
    if (file.size() == 4)
        return outcome;

    const QByteArrayView cipherText(file.constData() + 4, file.size() - 4);
    std::optional<bool> read =
        readWhileDeciphering(cipherText, *cipherFor(keyText), model, header, unlockPassword);
    if (!read) {
        if (const std::optional<QByteArray> windowsKey = windowsFormOf(keyText)) {
            CompatibleCipher windowsCipher(*windowsKey);
            read = readWhileDeciphering(cipherText, windowsCipher, model, header, unlockPassword);
        }
    }
    if (!read) {
        MessageService::show(QStringLiteral("Unable to open file.\nFile decryption failed."),
                             MessageIcon::Stop);
        return outcome;
    }
    outcome.ok = *read;
    return outcome;
}

std::optional<QByteArray> DocumentFile::save(const HierarchyModel& model, DocHeader& header,
                                             const QByteArray& unlockPassword, bool encryptWithPassword)
{
    QByteArray body = BodyFormat::write(model, header, unlockPassword);
    const BodyWiper wiper{body};
    const OuterSignature signature = signatureFor(unlockPassword, encryptWithPassword);
    const std::unique_ptr<CompatibleCipher> cipher =
        cipherFor(signature == OuterSignature::Password ? std::optional(unlockPassword) : std::nullopt);
    if (!cipher->encipher(body)) {
        MessageService::show(cipher->cipherUnavailable()
                                 ? QString::fromLatin1(CompatibleCipher::UnavailableMessage)
                                 : QStringLiteral("File encryption error! Sorry, can not save file"));
        return std::nullopt;
    }
    QByteArray image(4, Qt::Uninitialized);
    qToLittleEndian(static_cast<quint32>(signature), image.data());
    image += body;
    return image;
}
