#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <functional>

class HierarchyModel;
class QModelIndex;
class RecordData;

// What a merge added to the document, for a status line or a report.
struct MergeSummary
{
    // A copy kept beside an item of the same name that holds something else.
    struct ConflictCopy
    {
        QByteArray folder; // the folder it is in; for a folder of another kind, its own label
        QByteArray record; // empty for a folder copy
    };

    int addedFolders = 0; // under their own names
    int addedRecords = 0; // under their own names
    QList<ConflictCopy> conflicts;

    bool changedAnything() const { return addedFolders > 0 || addedRecords > 0 || !conflicts.isEmpty(); }
};

// Brings another copy of a document into this one without dropping anything from either. Folders
// match by exact label and kind, records by folder and exact label: the model tells labels apart
// byte for byte, so names that differ only in case are different items. With no common ancestor
// to say which side changed, an item on one side only is kept, and a record whose texts differ is
// kept twice, the other side's copy as "NAME (conflict YYYY-MM-DD HH:MM)"; a folder of another kind
// is copied the same way. Merging the same copy again adds nothing. The document keeps its root,
// its unlock password and its key.
class DocumentMerge
{
public:
    using Clock = std::function<QDateTime()>;

    explicit DocumentMerge(Clock clock = &QDateTime::currentDateTime);

    MergeSummary mergeInto(HierarchyModel& document, const HierarchyModel& other) const;

    // "NAME (conflict YYYY-MM-DD HH:MM)" in local time.
    static QByteArray conflictLabel(const QByteArray& name, const QDateTime& when);

private:
    Clock m_clock;
};
