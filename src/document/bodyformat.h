#pragma once

#include "document/docheader.h"
#include "document/documentresult.h"

#include <QByteArray>

class HierarchyModel;

// A body for the reader: whole in memory, or still being deciphered. Its bytes stay where data()
// points, and bytes once there never change.
class BodySource
{
public:
    virtual ~BodySource() = default;
    virtual const char* data() const = 0;
    // How many bytes there are, once there are at least `size` or no more will come.
    virtual qsizetype waitFor(qsizetype size) = 0;
};

// The deciphered body of a document file: the header block, the unlock password, then one tagged
// item per folder, each followed by its records, in tree order.
class BodyFormat
{
public:
    enum Tag : quint8 { FolderTag = 1, RecordTag = 2 };

    // Updates the header's signature, marker, item count and password length, then lays out the
    // whole body.
    static QByteArray write(const HierarchyModel& model, DocHeader& header, const QByteArray& unlockPassword);

    // Fills the header, the password and the (emptied) model from a body, and says why it stopped
    // when it did not read to the end; shows nothing. What was added before a failure stays in the
    // model for the caller to drop.
    static OpenResult read(const QByteArray& body, HierarchyModel& model, DocHeader& header,
                           QByteArray& unlockPassword);
    static OpenResult read(BodySource& body, HierarchyModel& model, DocHeader& header,
                           QByteArray& unlockPassword);
};
