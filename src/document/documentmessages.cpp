/*
 * Turns an OpenResult or a SaveError into the message requests to show, in order. A fault that
 * stops the file opening gets a Stop icon, and a fault in the content, or an item the model
 * refused, gets an Exclamation note. Outcomes the caller words itself, or that need no word, give
 * an empty list.
 */
#include "document/documentmessages.h"

#include "security/compatiblecipher.h"

namespace {

MessageRequest stop(const QString& text)
{
    return MessageRequest{text, MessageIcon::Stop, MessageButtons::Ok, MessageAnswer::Ok};
}

MessageRequest note(const QString& text)
{
    return MessageRequest{text, MessageIcon::Exclamation, MessageButtons::Ok, MessageAnswer::Ok};
}

} // namespace

QList<MessageRequest> DocumentMessages::notOpened(const OpenResult& result)
{
    const QString corrupt = QStringLiteral("File is corrupt.");
    // The model's own reason for refusing an item comes first, as it did when it said so itself.
    QList<MessageRequest> refused;
    // The refusal is only shown for FolderRefused and RecordRefused; for every other error this
    // list is dropped.
    if (!result.refusal.isEmpty())
        refused.append(note(result.refusal));

    switch (result.error) {
    case OpenError::None:
    case OpenError::Unreadable:
    case OpenError::NoBody:
    case OpenError::BodyEndsEarly:
        return {};
    case OpenError::TooShort:
        return {stop(QStringLiteral("Error reading file"))};
    case OpenError::UnknownSignature:
        return {stop(QStringLiteral("Not a valid Quillory file"))};
    case OpenError::CipherUnavailable:
        return {stop(QString::fromLatin1(CompatibleCipher::UnavailableMessage))};
    case OpenError::PasswordCancelled:
        return {stop(QStringLiteral("Unable to decrypt file"))};
    case OpenError::DecipherFailed:
        return {stop(QStringLiteral("Unable to open file.\nFile decryption failed."))};
    case OpenError::BadInnerSignature:
        return {stop(QStringLiteral("Invalid file signature.\nQuillory file is corrupt."))};
    case OpenError::BadPasswordLength:
    case OpenError::RecordBeforeFolder:
    case OpenError::UnknownTag:
        // Each of these three is given the same generic corrupt-file note.
        return {note(corrupt)};
    case OpenError::FolderRefused:
        return refused << note(QStringLiteral("Unable to add folder ") + result.detail);
    case OpenError::RecordRefused:
        return refused << note(QStringLiteral("Failed to add record"));
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QList<MessageRequest> DocumentMessages::notEnciphered(SaveError error)
{
    switch (error) {
    case SaveError::CipherUnavailable:
        return {note(QString::fromLatin1(CompatibleCipher::UnavailableMessage))};
    case SaveError::EncipherFailed:
        return {note(QStringLiteral("File encryption error! Sorry, can not save file"))};
    case SaveError::None:
    case SaveError::WriteFailed:
        return {};
    }
    return {};
}
