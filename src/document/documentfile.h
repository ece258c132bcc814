#pragma once

#include "document/docheader.h"
#include "document/documentresult.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class HierarchyModel;

// The file format Quillory has always written: the outer signature that names the key, then the
// body enciphered with RC2. Shows nothing: every outcome comes back as a result.
class DocumentFile
{
public:
    // Asked for the password of a password-enciphered file; no value means the user cancelled.
    using PasswordPrompt = std::function<std::optional<QByteArray>(const QString& prompt)>;

    // Whether a file's first four bytes are a signature of this format.
    static bool hasSignature(quint32 signature);

    // The file starts with a signature of this format. The model must hold just its root; it is
    // filled only when the body deciphers whole, and may hold part of a body that was refused.
    // The header and the password are set whenever the body deciphered.
    static OpenResult load(const QByteArray& file, const QString& fileName, HierarchyModel& model,
                           DocHeader& header, QByteArray& unlockPassword, const PasswordPrompt& askPassword);

    // The complete file image, built and enciphered in memory before anything is written; no value
    // after an enciphering failure, with `error` saying which.
    static std::optional<QByteArray> save(const HierarchyModel& model, DocHeader& header,
                                          const QByteArray& unlockPassword, bool encryptWithPassword,
                                          SaveError& error);
    static std::optional<QByteArray> save(const HierarchyModel& model, DocHeader& header,
                                          const QByteArray& unlockPassword, bool encryptWithPassword);

    // Which key a save uses: the password only when the option is on and there is one.
    static OuterSignature signatureFor(const QByteArray& unlockPassword, bool encryptWithPassword);
    static QString passwordPrompt(const QString& fileName);
};
