#include "document/documentfile.h"

#include "document/bodyformat.h"
#include "document/hierarchymodel.h"
#include "document/plainbody.h"
#include "document/texts.h"
#include "security/compatiblecipher.h"
#include "security/secretwipe.h"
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

// A password typed here is UTF-8; files from earlier Quillory versions were keyed with the same
// password in Windows-1252. Offered only for a non-ASCII password that has such a form.
std::optional<QByteArray> earlierVersionFormOf(const std::optional<QByteArray>& keyText)
{
    if (!keyText || Texts::isAscii(*keyText))
        return std::nullopt;
    std::optional<QByteArray> earlierKey = Texts::encodeCp1252(Texts::decode(*keyText));
    return earlierKey && *earlierKey != *keyText ? earlierKey : std::nullopt;
}

// About 2,000 records. Below this, reading on another thread would cost about what reading while
// deciphering saves.
constexpr qsizetype SmallestBodyReadAlongside = 256 * 1024;

// Keeps the model's own word for an item it refused (a name given twice) while a body is read, so
// that the caller can say it; nothing reaches the user from here. Only the reader adds items, and
// the caller looks only after the reader is done.
class RefusalNote : public MessageService::Handler
{
public:
    MessageAnswer answer(const MessageRequest& request) override
    {
        if (m_text.isEmpty())
            m_text = request.text;
        return request.defaultAnswer;
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Deciphers the body here while, for a large body, a pool thread reads it into the model as it
// comes. No value when deciphering failed: the model is then emptied again and the header and the
// password are left as they were, as if the body had been deciphered before it was read.
std::optional<OpenResult> readWhileDeciphering(QByteArrayView cipherText, CompatibleCipher& cipher,
                                               HierarchyModel& model, DocHeader& header,
                                               QByteArray& unlockPassword)
{
    PlainBody body(cipherText.size());
    DocHeader readHeader;
    QByteArray readPassword;
    RefusalNote refusal;
    bool deciphered = false;
    OpenResult read;
    {
        const ScopedMessageHandler noting(&refusal);
        // The model has no views, so the pool thread may fill it.
        const auto readBody = [&] { return BodyFormat::read(body, model, readHeader, readPassword); };
        // The reader reports through a state of its own, which outlives either side.
        const auto readOutcome = std::make_shared<std::promise<OpenResult>>();
        std::future<OpenResult> readResult = readOutcome->get_future();
        const bool readAlongside = cipherText.size() >= SmallestBodyReadAlongside &&
                                   QThreadPool::globalInstance()->tryStart(
                                       [readOutcome, &readBody] { readOutcome->set_value(readBody()); });
        deciphered = body.fill(cipher, cipherText);
        if (readAlongside)
            read = readResult.get();
        else if (deciphered)
            read = readBody();
    }
    if (!deciphered) {
        model.removeAllFolders(false);
        wipeSecret(readPassword);
        return std::nullopt;
    }
    header = readHeader;
    unlockPassword = readPassword;
    if (read.error == OpenError::FolderRefused || read.error == OpenError::RecordRefused)
        read.refusal = refusal.text();
    return read;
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

bool DocumentFile::hasSignature(quint32 signature)
{
    return signature == quint32(OuterSignature::PassPhrase) || signature == quint32(OuterSignature::Password);
}

OpenResult DocumentFile::load(const QByteArray& file, const QString& fileName, HierarchyModel& model,
                              DocHeader& header, QByteArray& unlockPassword,
                              const PasswordPrompt& askPassword)
{
    Q_ASSERT(file.size() >= 4 && hasSignature(qFromLittleEndian<quint32>(file.constData())));
    OpenResult result;
    result.signature = static_cast<OuterSignature>(qFromLittleEndian<quint32>(file.constData()));
    const auto failed = [&result](OpenError error) {
        result.error = error;
        return result;
    };
    // Without RC2 no key opens the file: asking for a password, then blaming it, would mislead.
    if (!CompatibleCipher::isAvailable())
        return failed(OpenError::CipherUnavailable);

    std::optional<QByteArray> keyText; // none: the built-in pass phrase
    if (result.signature == OuterSignature::Password) {
        keyText = askPassword ? askPassword(passwordPrompt(fileName)) : std::nullopt;
        if (!keyText)
            return failed(OpenError::PasswordCancelled);
    }
    if (file.size() == 4)
        return failed(OpenError::NoBody);

    const QByteArrayView cipherText(file.constData() + 4, file.size() - 4);
    std::optional<OpenResult> read =
        readWhileDeciphering(cipherText, *cipherFor(keyText), model, header, unlockPassword);
    if (!read) {
        if (const std::optional<QByteArray> earlierKey = earlierVersionFormOf(keyText)) {
            CompatibleCipher earlierCipher(*earlierKey);
            read = readWhileDeciphering(cipherText, earlierCipher, model, header, unlockPassword);
        }
    }
    if (!read)
        return failed(OpenError::DecipherFailed);
    read->signature = result.signature;
    return *read;
}

std::optional<QByteArray> DocumentFile::save(const HierarchyModel& model, DocHeader& header,
                                             const QByteArray& unlockPassword, bool encryptWithPassword)
{
    SaveError error = SaveError::None;
    return save(model, header, unlockPassword, encryptWithPassword, error);
}

std::optional<QByteArray> DocumentFile::save(const HierarchyModel& model, DocHeader& header,
                                             const QByteArray& unlockPassword, bool encryptWithPassword,
                                             SaveError& error)
{
    QByteArray body = BodyFormat::write(model, header, unlockPassword);
    const BodyWiper wiper{body};
    const OuterSignature signature = signatureFor(unlockPassword, encryptWithPassword);
    const std::unique_ptr<CompatibleCipher> cipher =
        cipherFor(signature == OuterSignature::Password ? std::optional(unlockPassword) : std::nullopt);
    if (!cipher->encipher(body)) {
        error = cipher->cipherUnavailable() ? SaveError::CipherUnavailable : SaveError::EncipherFailed;
        return std::nullopt;
    }
    error = SaveError::None;
    QByteArray image(4, Qt::Uninitialized);
    qToLittleEndian(static_cast<quint32>(signature), image.data());
    image += body;
    return image;
}
