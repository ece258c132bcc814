#pragma once

#include "document/docheader.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class PasswordSource;
class QIODevice;
struct CliContext;

// One ".qly" document opened and saved by the tool through the same session as the program: the
// signature names the key, a password file asks for its password, every rejection is reported in
// the tool's words through the message service, and a file is only ever replaced whole.
class CliDocument
{
public:
    CliDocument();
    // Says "Deriving key..." on the context's standard error before each key derivation when
    // that is a terminal: a person waits about a second for it; a script wants nothing there.
    explicit CliDocument(const CliContext& context);
    ~CliDocument();
    CliDocument(const CliDocument&) = delete;
    CliDocument& operator=(const CliDocument&) = delete;

    // Reads and opens `path`. A zero-byte file opens as an empty document. On failure every
    // message has been shown and the document is empty.
    bool open(const QString& path, PasswordSource& passwords);

    // Saves with the unlock password as key when `withPassword` is on and there is one, otherwise
    // with the pass phrase. On failure the messages have been shown and the file is unchanged.
    bool save(const QString& path, bool withPassword);

    HierarchyModel& model() { return m_session.model(); }
    const HierarchyModel& model() const { return m_session.model(); }
    const DocHeader& header() const { return m_session.header(); }
    const QByteArray& unlockPassword() const { return m_unlockPassword; }
    void setUnlockPassword(const QByteArray& password);
    // The outer signature of the opened file; none for a zero-byte file or a new document.
    std::optional<OuterSignature> signature() const { return m_session.signature(); }
    // The format the file was opened in, none for a zero-byte file or a new document; saves keep it
    // unless another is set.
    std::optional<DocumentSession::Format> format() const { return m_session.format(); }
    DocumentSession::Format saveFormat() const { return m_session.saveFormat(); }
    void setSaveFormat(DocumentSession::Format format) { m_session.setSaveFormat(format); }
    // The key derivation costs of the strong file opened.
    std::optional<KeyDerivationCosts> strongCosts() const { return m_session.strongCosts(); }

private:
    void clear();
    void deriveKey(const std::function<void()>& job) const;

    QIODevice* m_derivationNotices = nullptr;
    QByteArray m_unlockPassword;
    DocumentSession m_session{m_unlockPassword};
};
