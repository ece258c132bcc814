#pragma once

#include "document/docheader.h"
#include "document/documentresult.h"
#include "security/secretbuffer.h"
#include "security/strongheader.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class HierarchyModel;

// A whole strong ".qly" file: a StrongHeader, then the body of the compatible format enciphered
// with XChaCha20-Poly1305 under a key that Argon2id derives from the unlock password. Shows
// nothing; each outcome comes back as a result.
class StrongFile
{
public:
    using PasswordPrompt = std::function<std::optional<QByteArray>(const QString& prompt)>;
    // Runs a job to its end; deriving a key takes about a second, so the program runs it on a
    // worker while its window keeps painting.
    using JobRunner = std::function<void(const std::function<void()>& job)>;

    static bool hasSignature(QByteArrayView file);

    // The model must hold just its root. Fills the costs the file was saved with, so that it is
    // saved with them again.
    static OpenResult load(const QByteArray& file, const QString& fileName, HierarchyModel& model,
                           DocHeader& header, QByteArray& unlockPassword, KeyDerivationCosts& costs,
                           const PasswordPrompt& askPassword, const JobRunner& run = {});

    // The complete file image under a fresh salt and nonce; keyed with the unlock password, which
    // a strong file cannot be without.
    static std::optional<QByteArray> save(const HierarchyModel& model, DocHeader& header,
                                          const QByteArray& unlockPassword, KeyDerivationCosts costs,
                                          SaveError& error);
    // The same under a given header: for files that must come out byte for byte.
    static std::optional<QByteArray> save(const HierarchyModel& model, DocHeader& header,
                                          const QByteArray& unlockPassword, const StrongHeader& strong,
                                          SaveError& error);

    // The costs new strong files are saved with: 64 MiB and about a second on this machine,
    // measured once, unless set.
    static KeyDerivationCosts costsForNewFiles();
    // Puts fixed costs in place of the measured ones, for tests and benchmarks; none measures again.
    static void setCostsForNewFiles(std::optional<KeyDerivationCosts> costs);

    // The password as keys are derived from it: UTF-8, whatever form the file's body holds it in.
    static SecretBuffer keyText(const QByteArray& unlockPassword);
};
