#pragma once

#include "document/docheader.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"

#include <QByteArray>
#include <QString>

#include <optional>

class PasswordSource;
class QIODevice;

// One ".qly" document opened and saved by the tool through the same session as the program: the
// signature names the key, a password file asks for its password, every rejection is reported in
// the tool's words through the message service, and a file is only ever replaced whole.
class CliDocument
{
public:
    CliDocument();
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

private:
    void clear();

    QByteArray m_unlockPassword;
    DocumentSession m_session{m_unlockPassword};
};
