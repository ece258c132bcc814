#pragma once

#include "document/docheader.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class HierarchyModel;

// A whole ".qly" file in memory: the outer signature that names the key, then the enciphered
// body. Loading shows every rejection through the message service; the caller adds its final
// message and empties the document after a failure.
class DocumentFile
{
public:
    // Asked for the password of a password-enciphered file; no value means the user cancelled.
    using PasswordPrompt = std::function<std::optional<QByteArray>(const QString& prompt)>;

    struct LoadOutcome
    {
        bool ok = false;
        // The file named the built-in pass phrase, which turns "Encrypt file with password" off.
        bool passPhraseSignature = false;
        // The file named a password, which turns "Encrypt file with password" on: a file is saved
        // with the kind of key it was opened with.
        bool passwordSignature = false;
    };

    // The model must hold just its root. Not for zero-byte files, which open as empty documents.
    static LoadOutcome load(const QByteArray& file, const QString& fileName, HierarchyModel& model,
                            DocHeader& header, QByteArray& unlockPassword, const PasswordPrompt& askPassword);

    // The complete file image, built and enciphered in memory before anything is written; no value
    // after an enciphering failure, which has been reported.
    static std::optional<QByteArray> save(const HierarchyModel& model, DocHeader& header,
                                          const QByteArray& unlockPassword, bool encryptWithPassword);

    // Which key a save uses: the password only when the option is on and there is one.
    static OuterSignature signatureFor(const QByteArray& unlockPassword, bool encryptWithPassword);
    static QString passwordPrompt(const QString& fileName);
};
