/*
 * Table-driven tests for DocumentMerge::mergeInto, which folds a second HierarchyModel into the
 * open document. Each case builds both models from Lines with fill, merges with a fixed clock so
 * conflict labels are predictable, and reads the document back through linesOf to compare it with
 * the expected lines, together with the summary's counts of added folders and records and its
 * conflict names. The other model must come through unchanged, and the document's modified flag
 * must match whether the summary reports a change. A second test checks that merging the same copy
 * again adds nothing, because the copies the first merge made are recognised.
 */
#include "document/documentmerge.h"
#include "document/hierarchymodel.h"
#include "scriptedmessages.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

namespace {

// One line of a document: a folder with its kind, and optionally one of its records with its
// texts: {folder, kind} or {folder, kind, record, text1, text2, text3}.
using Lines = QList<QByteArrayList>;

// The fixed time the merge clock returns; Stamp is the suffix a conflict copy's label gets at this
// time, so the two must agree.
const QDateTime MergeTime(QDate(2026, 3, 4), QTime(9, 5));
const QByteArray Stamp = " (conflict 2026-03-04 09:05)";

// Looks the folder up before adding it, so several lines can put records into one folder; a
// two-entry line only makes the folder.
void fill(HierarchyModel& model, const Lines& lines)
{
    for (const QByteArrayList& line : lines) {
        QModelIndex folder = model.findFolder(line[0], true, true, 0);
        if (!folder.isValid())
            folder = model.addFolder(line[0], line[1].toInt());
        if (line.size() < 6)
            continue;
        const QModelIndex record = model.addRecord(folder, line[2]);
        // Fields 1 to 3 take entries 3 to 5 of the line.
        for (int field = 1; field <= 3; ++field)
            model.setRecordText(record, field, line[2 + field]);
    }
    // Cleared so that any modified flag afterwards comes from the merge alone.
    model.setModified(false);
}

// The document in tree order, in the form `fill` takes, with empty folders as {folder, kind}.
Lines linesOf(const HierarchyModel& model)
{
    Lines lines;
    const QModelIndex root = model.root();
    for (int f = 0; f < model.rowCount(root); ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        const QByteArray kind = QByteArray::number(model.folderKind(folder));
        // A folder without records still yields one line, so an added empty folder shows up in the
        // comparison.
        if (model.rowCount(folder) == 0)
            lines.append({model.label(folder), kind});
        for (int r = 0; r < model.rowCount(folder); ++r) {
            const RecordData* data = model.recordData(model.index(r, 0, folder));
            lines.append({model.label(folder), kind, data->name, data->text1, data->text2, data->text3});
        }
    }
    return lines;
}

QByteArrayList conflictsOf(const MergeSummary& summary)
{
    QByteArrayList names;
    for (const MergeSummary::ConflictCopy& each : summary.conflicts)
        names.append(each.record.isEmpty() ? each.folder : each.folder + '/' + each.record);
    return names;
}

} // namespace

class TestDocumentMerge : public QObject
{
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void mergingTwiceAddsNothing();
};

void TestDocumentMerge::merge_data()
{
    QTest::addColumn<Lines>("ours");
    QTest::addColumn<Lines>("theirs");
    QTest::addColumn<Lines>("merged");
    QTest::addColumn<int>("addedFolders");
    QTest::addColumn<int>("addedRecords");
    QTest::addColumn<QByteArrayList>("conflicts");

    const QByteArrayList web{"Mail", "1", "Web", "alice", "pw1", "notes"};
    const QByteArrayList shop{"Mail", "1", "Shop", "bob", "pw2", ""};
    // Returns a copy of the line with one entry replaced: with(web, 3, "mine") changes its text1.
    const auto with = [](QByteArrayList line, int at, const QByteArray& value) {
        line[at] = value;
        return line;
    };
    // Appends Stamp to the record name, giving the label a record's conflict copy gets.
    const auto conflict = [](QByteArrayList line) {
        line[2] += Stamp;
        return line;
    };

    // Expected lines come back in the model's order, so Shop precedes Web even though both sides
    // list Web first.
    QTest::newRow("same on both sides")
        << Lines{web, shop} << Lines{web, shop} << Lines{shop, web} << 0 << 0 << QByteArrayList{};
    QTest::newRow("record added in theirs, or deleted in ours: kept")
        << Lines{web} << Lines{web, shop} << Lines{shop, web} << 0 << 1 << QByteArrayList{};
    // A record missing on one side is never taken as a deletion: the merge only ever adds.
    QTest::newRow("record added in ours, or deleted in theirs: kept")
        << Lines{web, shop} << Lines{web} << Lines{shop, web} << 0 << 0 << QByteArrayList{};
    QTest::newRow("folder only in theirs, with its records")
        << Lines{web} << Lines{{"Bank", "2", "Card", "me", "1234", ""}, {"Empty", "3"}}
        << Lines{{"Bank", "2", "Card", "me", "1234", ""}, {"Empty", "3"}, web} << 2 << 1 << QByteArrayList{};
    QTest::newRow("folder only in ours")
        << Lines{web, {"Empty", "3"}} << Lines{} << Lines{{"Empty", "3"}, web} << 0 << 0 << QByteArrayList{};
    // Without a common ancestor a change on one side looks like a change on both: either way
    // both texts are kept. Every text counts.
    for (int field = 1; field <= 3; ++field) {
        const QByteArrayList changed = with(web, 2 + field, "changed");
        // The document keeps its own record and gains theirs beside it under the stamped name: one
        // conflict, but no added record.
        QTest::addRow("text%d changed on one side", field)
            << Lines{web} << Lines{changed} << Lines{web, conflict(changed)} << 0 << 0
            << QByteArrayList{"Mail/Web" + Stamp};
    }
    // Changes to different fields on each side are not combined; the whole other record becomes
    // one conflict copy.
    QTest::newRow("changed on both sides") << Lines{with(web, 3, "mine")} << Lines{with(web, 4, "theirs")}
                                           << Lines{with(web, 3, "mine"), conflict(with(web, 4, "theirs"))}
                                           << 0 << 0 << QByteArrayList{"Mail/Web" + Stamp};
    // The stamped name is already taken by an older copy with other text, so the new copy gets "
    // 2" after the stamp and the older copy stays as it was.
    QTest::newRow("conflict label taken by something else")
        << Lines{web, conflict(with(web, 3, "older"))} << Lines{with(web, 3, "newer")}
        << Lines{web, conflict(with(web, 3, "older")), with(with(web, 3, "newer"), 2, "Web" + Stamp + " 2")}
        << 0 << 0 << QByteArrayList{"Mail/Web" + Stamp + " 2"};
    // Same folder name but kind 2 in theirs against kind 1 here: their folder is added as a
    // stamped conflict copy, and its record counts as added while the folder does not.
    QTest::newRow("folder kind differs") << Lines{web} << Lines{with(shop, 1, "2")}
                                         << Lines{web, {"Mail" + Stamp, "2", "Shop", "bob", "pw2", ""}} << 0
                                         << 1 << QByteArrayList{"Mail" + Stamp};
    // The model tells labels apart byte for byte and orders them without regard to case.
    QTest::newRow("folder names differ in case only")
        << Lines{web} << Lines{with(web, 0, "MAIL")} << Lines{web, with(web, 0, "MAIL")} << 1 << 1
        << QByteArrayList{};
    QTest::newRow("record names differ in case only")
        << Lines{web} << Lines{with(web, 2, "web")} << Lines{web, with(web, 2, "web")} << 0 << 1
        << QByteArrayList{};
    // A record is matched only within the folder of the same name, so the record in Work arrives
    // with its new folder.
    QTest::newRow("same record name in another folder")
        << Lines{web} << Lines{with(web, 0, "Work")} << Lines{web, with(web, 0, "Work")} << 1 << 1
        << QByteArrayList{};
    // Texts that differ in bytes conflict, even where the row's name treats them as two encodings
    // of one word.
    QTest::newRow("Windows-1252 texts compared as bytes")
        << Lines{with(web, 5, "Caf\xe9")} << Lines{with(web, 5, "Caf\xc3\xa9")}
        << Lines{with(web, 5, "Caf\xe9"), conflict(with(web, 5, "Caf\xc3\xa9"))} << 0 << 0
        << QByteArrayList{"Mail/Web" + Stamp};
}

void TestDocumentMerge::merge()
{
    QFETCH(Lines, ours);
    QFETCH(Lines, theirs);
    QFETCH(Lines, merged);
    QFETCH(int, addedFolders);
    QFETCH(int, addedRecords);
    QFETCH(QByteArrayList, conflicts);
    const ScriptedMessages messages; // a refused addition would show a message and fail the test
    HierarchyModel document;
    // Watches every row the merge inserts and fails the test if the model breaks the item-model
    // contract.
    const QAbstractItemModelTester tester(&document, QAbstractItemModelTester::FailureReportingMode::QtTest);
    HierarchyModel other;
    fill(document, ours);
    fill(other, theirs);
    // Taken before the merge to show that mergeInto only reads the other model.
    const Lines otherBefore = linesOf(other);

    // The clock is injected so every conflict label carries exactly the suffix Stamp expects.
    const MergeSummary summary = DocumentMerge([] { return MergeTime; }).mergeInto(document, other);
    QCOMPARE(linesOf(document), merged);
    QCOMPARE(summary.addedFolders, addedFolders);
    QCOMPARE(summary.addedRecords, addedRecords);
    QCOMPARE(conflictsOf(summary), conflicts);
    // A merge that changed nothing must leave the document unmodified, and one that changed
    // something must mark it.
    QCOMPARE(document.isModified(), summary.changedAnything());
    QCOMPARE(linesOf(other), otherBefore);
}

// The same other copy merged again, later: what the first merge kept is recognised, even in a
// folder copy of another kind.
void TestDocumentMerge::mergingTwiceAddsNothing()
{
    const ScriptedMessages messages;
    HierarchyModel document;
    HierarchyModel other;
    // Web differs only in text2, and Editor sits in a Keys folder of another kind, so the first
    // merge makes one record copy and one folder copy.
    fill(document, {{"Mail", "1", "Web", "alice", "pw1", ""}, {"Keys", "2", "Editor", "x", "y", "z"}});
    fill(other, {{"Mail", "1", "Web", "alice", "pw2", ""}, {"Keys", "3", "Editor", "x", "y", "z"}});
    DocumentMerge(([] { return MergeTime; })).mergeInto(document, other);
    const Lines once = linesOf(document);
    // Two lines of the document's own plus the two copies the first merge added.
    QCOMPARE(once.size(), 4);
    // Cleared so the second merge's effect on the flag can be seen.
    document.setModified(false);

    // A clock a day later would give any new copy a different label, so adding nothing shows the
    // earlier copies are recognised rather than copied again.
    const MergeSummary again = DocumentMerge([] { return MergeTime.addDays(1); }).mergeInto(document, other);
    QVERIFY(!again.changedAnything());
    QCOMPARE(linesOf(document), once);
    QVERIFY(!document.isModified());
}

QTEST_GUILESS_MAIN(TestDocumentMerge)
#include "tst_documentmerge.moc"
