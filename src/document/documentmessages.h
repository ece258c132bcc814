#pragma once

#include "document/documentresult.h"
#include "services/messageservice.h"

#include <QList>

// What the program and the tool both say about a file whose content would not open or would not
// encipher. Each of them adds its own words for a file it could not read or write, and its last
// message, when it shows these.
namespace DocumentMessages {

// Said last after any failure of the content.
inline const QString UnexpectedFormat = QStringLiteral("Unexpected file format.");
// Said last after any failed save.
inline const QString FailedToSave = QStringLiteral("Failed to save document.");

// In the order they are shown; none for a body that is merely cut short. Not for Unreadable.
QList<MessageRequest> notOpened(const OpenResult& result);
// The message for an enciphering failure; none for the other outcomes.
QList<MessageRequest> notEnciphered(SaveError error);

} // namespace DocumentMessages
