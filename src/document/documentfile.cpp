#include "document/documentfile.h"

#include "app/messageservice.h"
#include "document/bodyformat.h"
#include "document/texts.h"
#include "security/filecipher.h"

#include <QtEndian>

#include <openssl/crypto.h>

namespace {

// Wipes a deciphered body before its memory goes back.
struct BodyWiper
{
    QByteArray& body;
    ~BodyWiper()
    {
        if (body.isDetached())
            OPENSSL_cleanse(body.data(), std::size_t(body.size()));
    }
};

std::unique_ptr<CFileCipher> cipherFor(const std::optional<QByteArray>& keyText)
{
    return keyText && !keyText->isEmpty() ? std::make_unique<CFileCipher>(*keyText)
                                          : std::make_unique<CFileCipher>();
}

// A password typed here is UTF-8; a file written on Windows was keyed with the same password in
// Windows-1252. Tried only for a non-ASCII password that has such a form.
bool decipherWithWindowsPassword(const std::optional<QByteArray>& keyText, QByteArray& body)
{
    if (!keyText || Texts::isAscii(*keyText))
        return false;
    const std::optional<QByteArray> windowsKey = Texts::encodeCp1252(Texts::decode(*keyText));
    return windowsKey && *windowsKey != *keyText && CFileCipher(*windowsKey).Decipher(body);
}

} // namespace

QString CDocumentFile::passwordPrompt(const QString& fileName)
{
    return QStringLiteral("Password required to open file\r\n") + fileName;
}

OuterSignature CDocumentFile::signatureFor(const QByteArray& unlockPassword, bool encryptWithPassword)
{
    return encryptWithPassword && !unlockPassword.isEmpty() ? OuterSignature::Password
                                                            : OuterSignature::PassPhrase;
}

CDocumentFile::LoadOutcome CDocumentFile::load(const QByteArray& file, const QString& fileName,
                                               CHierarchyModel& model, DocHeader& header,
                                               QByteArray& unlockPassword, const PasswordPrompt& askPassword)
{
    LoadOutcome outcome;
    if (file.size() < 4) {
        CMessageService::show(QStringLiteral("Error reading file"), MessageIcon::Stop);
        return outcome;
    }

    std::optional<QByteArray> keyText; // none: the built-in pass phrase
    switch (static_cast<OuterSignature>(qFromLittleEndian<quint32>(file.constData()))) {
    case OuterSignature::PassPhrase:
        outcome.passPhraseSignature = true;
        break;
    case OuterSignature::Password:
        keyText = askPassword ? askPassword(passwordPrompt(fileName)) : std::nullopt;
        if (!keyText) {
            CMessageService::show(QStringLiteral("Unable to decrypt file"), MessageIcon::Stop);
            return outcome;
        }
        break;
    default:
        CMessageService::show(QStringLiteral("Not a valid Quillory file"), MessageIcon::Stop);
        return outcome;
    }
    if (file.size() == 4)
        return outcome;

    // Deciphering leaves the file's bytes alone and puts the body in a buffer of its own.
    const QByteArray cipherText = QByteArray::fromRawData(file.constData() + 4, file.size() - 4);
    QByteArray body = cipherText;
    const BodyWiper wiper{body};
    if (!cipherFor(keyText)->Decipher(body) && !decipherWithWindowsPassword(keyText, body)) {
        CMessageService::show(QStringLiteral("Unable to open file.\nFile decryption failed."),
                              MessageIcon::Stop);
        return outcome;
    }
    outcome.ok = CBodyFormat::read(body, model, header, unlockPassword);
    return outcome;
}

std::optional<QByteArray> CDocumentFile::save(const CHierarchyModel& model, DocHeader& header,
                                              const QByteArray& unlockPassword, bool encryptWithPassword)
{
    QByteArray body = CBodyFormat::write(model, header, unlockPassword);
    const BodyWiper wiper{body};
    const OuterSignature signature = signatureFor(unlockPassword, encryptWithPassword);
    const bool enciphered = signature == OuterSignature::Password ? CFileCipher(unlockPassword).Encipher(body)
                                                                  : CFileCipher().Encipher(body);
    if (!enciphered) {
        CMessageService::show(QStringLiteral("File encryption error! Sorry, can not save file"));
        return std::nullopt;
    }
    QByteArray image(4, Qt::Uninitialized);
    qToLittleEndian(static_cast<quint32>(signature), image.data());
    image += body;
    return image;
}
