#pragma once

#include "document/docheader.h"

#include <QByteArray>

class CHierarchyModel;

// The deciphered body of a document file: the header block, the unlock password, then one tagged
// item per folder, each followed by its records, in tree order.
class CBodyFormat
{
public:
    enum Tag : quint8 { FolderTag = 1, RecordTag = 2 };

    // Updates the header's signature, marker, item count and password length, then lays out the
    // whole body.
    static QByteArray write(const CHierarchyModel& model, DocHeader& header,
                            const QByteArray& unlockPassword);

    // Fills the header, the password and the (emptied) model from a body. Rejections show their
    // message; what was added before a failure stays in the model for the caller to clear.
    static bool read(const QByteArray& body, CHierarchyModel& model, DocHeader& header,
                     QByteArray& unlockPassword);
};
