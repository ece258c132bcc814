#pragma once

#include "document/docheader.h"
#include "document/documentresult.h"
#include "document/filesnapshot.h"
#include "document/hierarchymodel.h"
#include "security/strongheader.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// One document as a file sees it: its folders and records, the header block, and the format and
// key of the file it came from. Opens, saves and empties it for the program and for the tool
// alike, and shows nothing: each outcome comes back as a result for the caller to word.
class DocumentSession
{
public:
    // The file formats a document is read from; another one is one more branch of open().
    enum class Format { Compatible, Strong };

    // Asked for the password of a password-enciphered file; no value means the user cancelled.
    using PasswordPrompt = std::function<std::optional<QByteArray>(const QString& prompt)>;
    // Runs a job to its end before it returns, on whichever thread it likes: the program builds
    // the image of a large document on a worker while its window keeps painting.
    using JobRunner = std::function<void(const std::function<void()>& job)>;

    // The unlock password lives with the caller, which must keep it for as long as the session:
    // an open fills it, a save keys with it.
    explicit DocumentSession(QByteArray& unlockPassword);
    ~DocumentSession();
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    HierarchyModel& model() { return m_model; }
    const HierarchyModel& model() const { return m_model; }
    const DocHeader& header() const { return m_header; }
    // The format and the key of the file opened last; none for a new document or an empty file.
    std::optional<Format> format() const { return m_format; }
    std::optional<OuterSignature> signature() const { return m_signature; }
    // The format the next save writes: the one opened, else what was chosen for a new document.
    Format saveFormat() const { return m_saveFormat; }
    void setSaveFormat(Format format) { m_saveFormat = format; }
    // The key derivation costs of the strong file opened, which its saves keep; none for a file
    // that was not strong, which takes the costs for new files when it turns strong.
    std::optional<KeyDerivationCosts> strongCosts() const { return m_strongCosts; }

    // The file as this session last read or wrote it; none for a new document, or after a failure.
    // Another program's change to the file shows as a file that no longer matches it.
    const std::optional<FileSnapshot>& snapshot() const { return m_snapshot; }
    // The file as it is now, once the caller has taken its changes in (merged them, or chosen to
    // overwrite them).
    void setSnapshot(std::optional<FileSnapshot> snapshot) { m_snapshot = std::move(snapshot); }

    // Removes every folder and forgets the header and the file's format; the password and the
    // modified flag are the caller's. False when a folder could not be removed; the rest is then
    // left as it was.
    bool clear();

    // Reads the file whole, then opens its content. A file that cannot be read leaves the session
    // as it was; once it is read, `whenRead` runs before anything here changes.
    OpenResult open(const QString& path, const PasswordPrompt& askPassword,
                    const std::function<void()>& whenRead = {}, const JobRunner& run = {});
    // Opens a file's content, named for the password prompt. Empties the session first; a zero-byte
    // file opens as an empty document. The content reaches the model only when it opens whole, and
    // the password only then.
    // A strong file's key is derived through `run` when there is one.
    OpenResult open(const QByteArray& file, const QString& fileName, const PasswordPrompt& askPassword,
                    const JobRunner& run = {});

    // The complete file image in the save format: a compatible one keyed with the password when
    // `withPassword` is on and there is one, a strong one always with the password; built and
    // enciphered through `run` when there is one, here otherwise.
    std::optional<QByteArray> image(bool withPassword, SaveError& error, const JobRunner& run = {});
    // Builds the image, then replaces the file with it only once all of it is on disk.
    SaveResult save(const QString& path, bool withPassword, const JobRunner& run = {});

    // Which key a save uses: the password only when the option is on and there is one.
    static OuterSignature signatureFor(const QByteArray& unlockPassword, bool withPassword);

private:
    QByteArray& m_unlockPassword;
    HierarchyModel m_model;
    DocHeader m_header;
    std::optional<Format> m_format;
    std::optional<OuterSignature> m_signature;
    Format m_saveFormat = Format::Compatible;
    std::optional<KeyDerivationCosts> m_strongCosts;
    std::optional<FileSnapshot> m_snapshot;
};
