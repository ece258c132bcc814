/*
 * Merges another model into the document by walking the other's root folders and matching each to
 * one of ours by label, then matching its records through a label hash. Records not found are
 * copied, and records whose texts differ are copied under a free conflict label. A Merger lives
 * for one merge, with one timestamp for all its labels and one summary that it fills as it goes.
 * Before adding a copy it looks for an earlier conflict copy with the same texts, which is what
 * makes a repeated merge add nothing.
 */
#include "document/documentmerge.h"

#include "document/hierarchymodel.h"
#include "document/recorddata.h"

#include <QHash>

#include <utility>

namespace {

bool sameTexts(const RecordData& a, const RecordData& b)
{
    return a.text1 == b.text1 && a.text2 == b.text2 && a.text3 == b.text3;
}

QByteArray conflictPrefix(const QByteArray& name)
{
    return name + " (conflict ";
}

QModelIndex folderNamed(const HierarchyModel& model, const QByteArray& label)
{
    return model.findFolder(label, true, true, 0);
}

// The conflict label, with a number after it in the rare case that a sibling already bears it.
template <typename Taken>
QByteArray freeConflictLabel(const QByteArray& name, const QDateTime& when, const Taken& taken)
{
    // The label only reaches minutes, so two merges in one minute can clash; then LABEL 2, LABEL 3
    // and so on are tried until `taken` says no.
    const QByteArray label = DocumentMerge::conflictLabel(name, when);
    QByteArray candidate = label;
    for (int n = 2; taken(candidate); ++n)
        candidate = label + ' ' + QByteArray::number(n);
    return candidate;
}

class Merger
{
public:
    Merger(HierarchyModel& document, const HierarchyModel& other, const QDateTime& when)
        : m_document(document), m_other(other), m_when(when)
    {}

    MergeSummary run()
    {
        const QModelIndex otherRoot = m_other.root();
        for (int row = 0; row < m_other.rowCount(otherRoot); ++row)
            mergeFolder(m_other.index(row, 0, otherRoot));
        return m_summary;
    }

private:
    void mergeFolder(const QModelIndex& theirs)
    {
        const QByteArray name = m_other.label(theirs);
        const qint32 kind = m_other.folderKind(theirs);
        // The lookup is by label alone, so a folder of the same name but another kind is found
        // here and sent to conflictFolderFor.
        QModelIndex ours = folderNamed(m_document, name);
        if (!ours.isValid()) {
            ours = m_document.addFolder(name, kind);
            ++m_summary.addedFolders;
        } else if (m_document.folderKind(ours) != kind) {
            ours = conflictFolderFor(name, kind);
        }
        // A folder the model refused gets none of the other side's records.
        if (!ours.isValid())
            return;
        RecordsByLabel records = recordsIn(ours);
        for (int row = 0; row < m_other.rowCount(theirs); ++row)
            mergeRecord(ours, records, m_other.index(row, 0, theirs));
    }

    // A folder's records by exact label, the first of equal ones as findRecord would find it: a
    // lookup for each of the other's records, where a search would make a big folder quadratic.
    using RecordsByLabel = QHash<QByteArray, const RecordData*>;

    RecordsByLabel recordsIn(const QModelIndex& folder) const
    {
        RecordsByLabel records;
        const int count = m_document.rowCount(folder);
        records.reserve(count);
        for (int row = 0; row < count; ++row) {
            const QModelIndex record = m_document.index(row, 0, folder);
            const QByteArray label = m_document.label(record);
            // The first of equal labels wins and later duplicates are left out.
            if (!records.contains(label))
                records.insert(label, m_document.recordData(record));
        }
        return records;
    }

    // A folder of another kind goes beside ours, or into the copy an earlier merge made of it.
    QModelIndex conflictFolderFor(const QByteArray& name, qint32 kind)
    {
        const QModelIndex root = m_document.root();
        const QByteArray prefix = conflictPrefix(name);
        // Any root folder of the wanted kind whose label starts with "NAME (conflict " is reused,
        // whatever its time, so repeated merges fill one copy instead of making new ones.
        for (int row = 0; row < m_document.rowCount(root); ++row) {
            const QModelIndex folder = m_document.index(row, 0, root);
            if (m_document.folderKind(folder) == kind && m_document.label(folder).startsWith(prefix))
                return folder;
        }
        const QByteArray label = freeConflictLabel(
            name, m_when, [&](const QByteArray& each) { return folderNamed(m_document, each).isValid(); });
        const QModelIndex copy = m_document.addFolder(label, kind);
        // Only a newly made folder copy is reported, with an empty record name.
        if (copy.isValid())
            m_summary.conflicts.append({label, {}});
        return copy;
    }

    void mergeRecord(const QModelIndex& folder, RecordsByLabel& records, const QModelIndex& theirs)
    {
        const RecordData& data = *m_other.recordData(theirs);
        const QByteArray name = m_other.label(theirs);
        // A null value means no record of ours bears this label.
        const RecordData* ours = records.value(name);
        if (!ours) {
            if (copyRecord(folder, records, name, data))
                ++m_summary.addedRecords;
            return;
        }
        // Equal texts, or an earlier conflict copy that already holds these texts, mean there is
        // nothing to keep.
        if (sameTexts(*ours, data) || holdsConflictCopy(folder, name, data))
            return;
        const QByteArray label =
            freeConflictLabel(name, m_when, [&](const QByteArray& each) { return records.contains(each); });
        if (copyRecord(folder, records, label, data))
            m_summary.conflicts.append({m_document.label(folder), label});
    }

    // An earlier merge kept these texts already.
    bool holdsConflictCopy(const QModelIndex& folder, const QByteArray& name, const RecordData& data) const
    {
        const QByteArray prefix = conflictPrefix(name);
        for (int row = 0; row < m_document.rowCount(folder); ++row) {
            const QModelIndex record = m_document.index(row, 0, folder);
            if (m_document.label(record).startsWith(prefix) &&
                sameTexts(*m_document.recordData(record), data))
                return true;
        }
        return false;
    }

    bool copyRecord(const QModelIndex& folder, RecordsByLabel& records, const QByteArray& label,
                    const RecordData& data)
    {
        const QModelIndex record = m_document.addRecord(folder, label);
        if (!record.isValid())
            return false;
        m_document.setRecordText(record, 1, data.text1);
        m_document.setRecordText(record, 2, data.text2);
        m_document.setRecordText(record, 3, data.text3);
        // Adding the copy to the hash lets a later record of the other folder with the same label
        // find it: one with equal texts is skipped and one with different texts gets a conflict
        // copy.
        records.insert(label, m_document.recordData(record));
        return true;
    }

    HierarchyModel& m_document;
    const HierarchyModel& m_other;
    const QDateTime m_when;
    MergeSummary m_summary;
};

} // namespace

DocumentMerge::DocumentMerge(Clock clock) : m_clock(std::move(clock)) {}

MergeSummary DocumentMerge::mergeInto(HierarchyModel& document, const HierarchyModel& other) const
{
    // The root must exist before run() looks for folders in it or adds them.
    document.ensureRoot();
    // The clock is read once, so every conflict label made by this merge carries the same time.
    return Merger(document, other, m_clock()).run();
}

QByteArray DocumentMerge::conflictLabel(const QByteArray& name, const QDateTime& when)
{
    // The time is turned to bytes with toLatin1 so it can be joined to the byte-array name.
    return name + " (conflict " + when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1() +
           ')';
}
