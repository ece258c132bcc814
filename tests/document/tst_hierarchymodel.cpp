/*
 * Tests HierarchyModel, a tree of one root, folders under it and records under each folder,
 * addressed through QModelIndex. Each test gets a fresh model watched by QAbstractItemModelTester
 * and a fresh ScriptedMessages queue, and cleanup requires every queued answer to have been used,
 * so each expected refusal must show exactly the messages the test scripted. The tests cover
 * case-blind sibling order, bulk inserts that must match one-by-one insertion, duplicate refusal,
 * kind and picture rules, the find functions, renames, setData, deletion, adopting another model's
 * folders, clearing and the modified flag.
 */
#include "document/hierarchymodel.h"
#include "document/labelset.h"
#include "document/texts.h"
#include "scriptedmessages.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

class TestHierarchyModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithRootOnly();
    void siblingsSortedWithoutRegardToCase_data();
    void siblingsSortedWithoutRegardToCase();
    void bulkInsertOrdersAsOneByOne_data();
    void bulkInsertOrdersAsOneByOne();
    void labelSetTellsExactLabels();
    void renameKeepsPlace();
    void duplicateFolderRefused();
    void duplicateRecordRefusedInSameFolderOnly();
    void folderKindKeepsLowEightBits_data();
    void folderKindKeepsLowEightBits();
    void recordImageAndKindFollowFolder_data();
    void recordImageAndKindFollowFolder();
    void findFolder_data();
    void findFolder();
    void findRecordCountsAcrossFolders();
    void findText_data();
    void findText();
    void renameRules();
    void renamedDuplicateStillGuardsAddition();
    void setDataTellsTheViews_data();
    void setDataTellsTheViews();
    void deleteRecordAndFolder();
    void adoptFoldersMovesEverything();
    void removeAllFolders_data();
    void removeAllFolders();
    void modifiedSignalsOnlyOnChange();
    void levelQueries();

private:
    // Index of the folder at the given row under the root.
    QModelIndex folderAt(int row) const { return m_model->index(row, 0, m_model->root()); }
    QList<QByteArray> labelsUnder(const QModelIndex& parent) const { return labelsUnder(*m_model, parent); }
    // Static so the same listing can be taken of a second model.
    static QList<QByteArray> labelsUnder(const HierarchyModel& model, const QModelIndex& parent);

    std::unique_ptr<HierarchyModel> m_model;
    // Checks the model's structural invariants on each change and reports failures through QtTest.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Answers queued with answerNext are checked in cleanup: none may be left over.
    std::unique_ptr<ScriptedMessages> m_messages;
};

void TestHierarchyModel::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_model = std::make_unique<HierarchyModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestHierarchyModel::cleanup()
{
    // The tester goes before the model it watches.
    m_tester.reset();
    m_model.reset();
    // A leftover answer means a refusal the test expected never showed its message.
    QCOMPARE(m_messages->pendingAnswers(), 0);
    m_messages.reset();
}

QList<QByteArray> TestHierarchyModel::labelsUnder(const HierarchyModel& model, const QModelIndex& parent)
{
    QList<QByteArray> labels;
    for (int row = 0; row < model.rowCount(parent); ++row)
        labels << model.label(model.index(row, 0, parent));
    return labels;
}

void TestHierarchyModel::startsWithRootOnly()
{
    const QModelIndex root = m_model->root();
    QVERIFY(root.isValid());
    // A new model has just its root, labelled "Quillory"; itemCount counts the root, so it is 1.
    QCOMPARE(m_model->label(root), QByteArray("Quillory"));
    QCOMPARE(m_model->rowCount(root), 0);
    QCOMPARE(m_model->itemCount(), 1);
    QVERIFY(!m_model->isModified());
}

void TestHierarchyModel::siblingsSortedWithoutRegardToCase_data()
{
    QTest::addColumn<QList<QByteArray>>("added");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("b a c") << QList<QByteArray>{"b", "a", "c"} << QList<QByteArray>{"a", "b", "c"};
    // Case is ignored and a prefix comes first, so "banana" precedes "Banana2" and "Apple" leads.
    QTest::newRow("case blind") << QList<QByteArray>{"banana", "Apple", "cherry", "Banana2"}
                                << QList<QByteArray>{"Apple", "banana", "Banana2", "cherry"};
    QTest::newRow("prefix first") << QList<QByteArray>{"Mailbox", "Mail", "M"}
                                  << QList<QByteArray>{"M", "Mail", "Mailbox"};
    QTest::newRow("already sorted") << QList<QByteArray>{"a", "b", "c", "d"}
                                    << QList<QByteArray>{"a", "b", "c", "d"};
    QTest::newRow("reversed") << QList<QByteArray>{"e", "d", "c", "b", "a"}
                              << QList<QByteArray>{"a", "b", "c", "d", "e"};
    // "Ä" in UTF-8 and "é" in Windows-1252 sort by their decoded letters.
    QTest::newRow("non-ASCII") << QList<QByteArray>{"\xC3\x84pfel", "zebra", "\xE9t\xE9", "Apfel"}
                               << QList<QByteArray>{"Apfel", "zebra", "\xC3\x84pfel", "\xE9t\xE9"};
    // "ab" and "ABZ" compare by folded letters; the row expects the multi-byte tail to rank after
    // "z".
    QTest::newRow("non-ASCII tail") << QList<QByteArray>{"ab\xC3\xA9", "ABZ", "ab"}
                                    << QList<QByteArray>{"ab", "ABZ", "ab\xC3\xA9"};
}

void TestHierarchyModel::siblingsSortedWithoutRegardToCase()
{
    QFETCH(QList<QByteArray>, added);
    QFETCH(QList<QByteArray>, expected);

    for (const QByteArray& name : added)
        QVERIFY(m_model->addFolder(name, KindPassword).isValid());
    QCOMPARE(labelsUnder(m_model->root()), expected);

    const QModelIndex folder = folderAt(0);
    // The first sorted folder gets records with the same names, which must come out in the same
    // order.
    for (const QByteArray& name : added)
        QVERIFY(m_model->addRecord(folder, name).isValid());
    QCOMPARE(labelsUnder(folder), expected);
}

namespace {

// Adds every label as a folder and as a record of the folder "Holder": `before` one by one, then
// `added` one by one or in one bulk insert. Returns which additions were taken.
QList<bool> addLabels(HierarchyModel& model, const QList<QByteArray>& before, const QList<QByteArray>& added,
                      bool bulk)
{
    QList<bool> taken;
    // "Holder" is added before any label and takes all the records.
    const QModelIndex holder = model.addFolder("Holder", KindPassword);
    const auto add = [&](const QByteArray& label) {
        // Each label adds two entries to taken: the folder result, then the record result.
        taken << model.addFolder(label, KindPassword).isValid() << model.addRecord(holder, label).isValid();
    };
    for (const QByteArray& label : before)
        add(label);
    // The guard lives until return, so every label in added falls inside the bulk insert.
    std::optional<HierarchyModel::BulkInsert> bulkInsert;
    if (bulk)
        bulkInsert.emplace(model);
    for (const QByteArray& label : added)
        add(label);
    return taken;
}

// Labels of one to three letters out of "aAbB" after a prefix: many equal but for case, many exact
// duplicates.
QList<QByteArray> randomLabels(int count, quint32 seed, const QByteArray& prefix = {})
{
    // A fixed seed makes each row's labels the same on every run.
    QRandomGenerator random(seed);
    QList<QByteArray> labels;
    for (int i = 0; i < count; ++i) {
        QByteArray label = prefix;
        // One to three letters, each picked from the four in "aAbB".
        for (int n = 1 + random.bounded(3); n > 0; --n)
            label += "aAbB"[random.bounded(4)];
        labels << label;
    }
    return labels;
}

QList<QByteArray> descendingLabels(int count)
{
    QList<QByteArray> labels;
    // For count 3 this gives "Record 0003", "Record 0002", "Record 0001"; padding keeps byte order
    // equal to number order, so the list is strictly descending.
    for (int i = count; i > 0; --i)
        labels << "Record " + QByteArray::number(i).rightJustified(4, '0');
    return labels;
}

} // namespace

void TestHierarchyModel::bulkInsertOrdersAsOneByOne_data()
{
    QTest::addColumn<QList<QByteArray>>("before"); // added one by one before the bulk insert
    QTest::addColumn<QList<QByteArray>>("added");

    QTest::newRow("descending") << QList<QByteArray>{} << descendingLabels(300);
    QTest::newRow("random, equal but for case, duplicates") << QList<QByteArray>{} << randomLabels(400, 14);
    QTest::newRow("long labels alike in their first bytes")
        << QList<QByteArray>{} << randomLabels(400, 7, "https://www.Example.org/");
    QTest::newRow("equal but for case")
        << QList<QByteArray>{} << QList<QByteArray>{"b", "B", "a", "A", "b", "ab", "AB", "Ab", "a", "aB"};
    QTest::newRow("after earlier siblings")
        << QList<QByteArray>{"m", "M", "z"} << QList<QByteArray>{"zz", "M", "a", "m", "Z", "mm", "Mm", "z"};
    QTest::newRow("in order, then not")
        << QList<QByteArray>{} << QList<QByteArray>{"a", "b", "c", "B", "b", "d"};
    QTest::newRow("non-ASCII") << QList<QByteArray>{"apfel"}
                               << QList<QByteArray>{"\xC3\x84pfel", "\xE9t\xE9", "ETE",
                                                    "\xC3\x84PFEL", "Apfel",     "\xC3\xA4pfel",
                                                    "\xC9T\xC9",    "apfel"};
}

// Appending out of order and sorting at the end must give exactly the order and the refusals of
// adding one by one: labels that compare equal keep the order they came in.
void TestHierarchyModel::bulkInsertOrdersAsOneByOne()
{
    QFETCH(QList<QByteArray>, before);
    QFETCH(QList<QByteArray>, added);

    QSet<QByteArray> seen;
    int duplicates = 0;
    // Only exact byte repeats count; labels that differ in case are both accepted. Each repeat is
    // refused twice.
    for (const QByteArray& label : before + added) {
        duplicates += seen.contains(label) ? 2 : 0; // once as a folder, once as a record
        seen.insert(label);
    }

    ScriptedMessages oneByOneMessages;
    // Enough Ok answers for every refusal of the one-by-one run.
    oneByOneMessages.answerNext(MessageAnswer::Ok, duplicates);
    HierarchyModel oneByOne;
    // The one-by-one run uses a plain model with no tester; its messages are kept to compare with
    // the bulk run's.
    const QList<bool> oneByOneTaken = addLabels(oneByOne, before, added, false);
    const QStringList oneByOneShown = oneByOneMessages.texts();

    ScriptedMessages bulkMessages;
    bulkMessages.answerNext(MessageAnswer::Ok, duplicates);
    // The bulk run uses m_model, so the tester watches the reordering.
    QCOMPARE(addLabels(*m_model, before, added, true), oneByOneTaken);
    QCOMPARE(bulkMessages.texts(), oneByOneShown);
    // Each refused addition shows exactly one message.
    QCOMPARE(oneByOneShown.size(), duplicates);

    QCOMPARE(labelsUnder(m_model->root()), labelsUnder(oneByOne, oneByOne.root()));
    // Exact, case-sensitive, first match: the one folder named "Holder".
    const QModelIndex holder = m_model->findFolder("Holder", true, true, 0);
    QCOMPARE(labelsUnder(holder), labelsUnder(oneByOne, oneByOne.findFolder("Holder", true, true, 0)));
    QCOMPARE(m_model->recordCount(), oneByOne.recordCount());
    // Rows and parents agree with the new order.
    for (int row = 0; row < m_model->rowCount(holder); ++row) {
        const QModelIndex record = m_model->index(row, 0, holder);
        QCOMPARE(m_model->parent(record), holder);
        // Each record's stored name still agrees with the label at its row after the sort.
        QCOMPARE(m_model->recordData(record)->name, m_model->label(record));
    }
    // The order holds for what comes after the bulk insert too.
    QVERIFY(m_model->addRecord(holder, "ac").isValid());
    QVERIFY(oneByOne.addRecord(oneByOne.findFolder("Holder", true, true, 0), "ac").isValid());
    QCOMPARE(labelsUnder(holder), labelsUnder(oneByOne, oneByOne.findFolder("Holder", true, true, 0)));
}

// The duplicate check of a bulk insert: exact bytes, through many growths of its table.
void TestHierarchyModel::labelSetTellsExactLabels()
{
    // The empty label and a non-ASCII one are included; the 5000 others make the set grow many
    // times.
    QList<QByteArray> labels{QByteArray(), "a", "\xE9t\xE9"};
    for (int i = 0; i < 5000; ++i)
        labels << "Label " + QByteArray::number(i);
    LabelSet set;
    for (const QByteArray& label : std::as_const(labels)) {
        QVERIFY(!set.contains(label));
        set.insert(label);
        QVERIFY(set.contains(label));
    }
    for (const QByteArray& label : std::as_const(labels))
        QVERIFY2(set.contains(label), label.constData());
    // Near misses: case variants, one past the last number, a trailing space, a lower-case start
    // and a bare prefix.
    for (const QByteArray other : {"A", "\xC9T\xC9", "Label 5000", "Label 1 ", "label 1", "Label"})
        QVERIFY2(!set.contains(other), other.constData());
}

void TestHierarchyModel::renameKeepsPlace()
{
    for (const char* name : {"b", "a", "c"})
        m_model->addFolder(name, KindPassword);
    // Row 0 holds "a"; renamed to "z" it stays at row 0, ahead of "b" and "c".
    QVERIFY(m_model->renameItem(folderAt(0), "z", false));
    QCOMPARE(labelsUnder(m_model->root()), (QList<QByteArray>{"z", "b", "c"}));
    // A later addition still finds its place by binary search among the others.
    m_model->addFolder("d", KindPassword);
    // "d" ends up last even though "z" at row 0 is out of order.
    QCOMPARE(labelsUnder(m_model->root()).last(), QByteArray("d"));
    // The renamed folder still guards its new name, out of order as it stands.
    m_messages->answerNext(MessageAnswer::Ok);
    // The new name "z" is refused; the old name "a" is free again.
    QVERIFY(!m_model->addFolder("z", KindPassword).isValid());
    QVERIFY(m_model->addFolder("a", KindPassword).isValid());
}

void TestHierarchyModel::duplicateFolderRefused()
{
    QVERIFY(m_model->addFolder("Mail", KindPassword).isValid());
    // Folder names are compared with case, so "mail" is accepted next to "Mail".
    QVERIFY(m_model->addFolder("mail", KindRegistration).isValid());
    // Cleared so the refusal below can be shown not to set the flag.
    m_model->setModified(false);

    m_messages->answerNext(MessageAnswer::Ok);
    QVERIFY(!m_model->addFolder("Mail", KindMiscellaneous).isValid());
    QCOMPARE(m_messages->texts(),
             QStringList{"Folder \"Mail\" already exists. Please try a different name."});
    // The refusal message uses the exclamation icon.
    QCOMPARE(m_messages->shown().first().icon, MessageIcon::Exclamation);
    QCOMPARE(m_model->folderCount(), 2);
    QVERIFY(!m_model->isModified());
}

void TestHierarchyModel::duplicateRecordRefusedInSameFolderOnly()
{
    const QModelIndex mail = m_model->addFolder("Mail", KindPassword);
    const QModelIndex web = m_model->addFolder("Web", KindPassword);
    QVERIFY(m_model->addRecord(mail, "Home").isValid());
    QVERIFY(m_model->addRecord(web, "Home").isValid());
    // Record names are compared with case too, and only within one folder.
    QVERIFY(m_model->addRecord(mail, "home").isValid());

    m_messages->answerNext(MessageAnswer::Ok);
    QVERIFY(!m_model->addRecord(mail, "Home").isValid());
    QCOMPARE(m_messages->texts(),
             QStringList{"Record \"Home\" already exists. Please try a different name."});
    // "Mail" holds "Home" and "home"; "Web" holds the third record.
    QCOMPARE(m_model->rowCount(mail), 2);
    QCOMPARE(m_model->recordCount(), 3);
}

void TestHierarchyModel::folderKindKeepsLowEightBits_data()
{
    QTest::addColumn<qint32>("given");
    QTest::addColumn<qint32>("stored");
    QTest::newRow("1") << 1 << 1;
    // Only the low byte is kept: 258 is 0x102 and keeps 2, 256 keeps 0, and -1 keeps 255.
    QTest::newRow("258") << 258 << 2;
    QTest::newRow("255") << 255 << 255;
    QTest::newRow("256") << 256 << 0;
    QTest::newRow("-1") << -1 << 255;
}

void TestHierarchyModel::folderKindKeepsLowEightBits()
{
    QFETCH(qint32, given);
    QFETCH(qint32, stored);
    const QModelIndex folder = m_model->addFolder("F", given);
    QCOMPARE(m_model->folderKind(folder), stored);
    QCOMPARE(m_model->data(folder, HierarchyModel::KindRole).toInt(), stored);
}

void TestHierarchyModel::recordImageAndKindFollowFolder_data()
{
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<int>("image");
    QTest::newRow("password") << 1 << 2;
    QTest::newRow("registration") << 2 << 26;
    QTest::newRow("miscellaneous") << 3 << 20;
    // Kinds 1 to 3 have their own pictures; these rows show 7 and 0 both giving 8.
    QTest::newRow("other") << 7 << 8;
    QTest::newRow("zero") << 0 << 8;
}

void TestHierarchyModel::recordImageAndKindFollowFolder()
{
    QFETCH(qint32, kind);
    QFETCH(int, image);
    const QModelIndex record = m_model->addRecord(m_model->addFolder("F", kind), "R");
    // The tree draws the picture of the kind's row.
    QCOMPARE(int(RecordKinds::of(m_model->folderKind(record.parent())).recordPicture), image);
    const RecordData* data = m_model->recordData(record);
    QVERIFY(data);
    QCOMPARE(data->name, QByteArray("R"));
    // The record takes its folder's kind and starts with all three texts empty.
    QCOMPARE(data->kind, kind);
    QVERIFY(data->text1.isEmpty() && data->text2.isEmpty() && data->text3.isEmpty());
}

void TestHierarchyModel::findFolder_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("found"); // empty: none

    // Folders in order: "Bank", "bankers", "Mail", "Web mail"
    QTest::newRow("exact case") << QByteArray("Mail") << true << true << 0 << QByteArray("Mail");
    QTest::newRow("exact wrong case") << QByteArray("mail") << true << true << 0 << QByteArray();
    QTest::newRow("exact no case") << QByteArray("mail") << true << false << 0 << QByteArray("Mail");
    // Case-sensitive substring search skips "Mail" and finds "Web mail".
    QTest::newRow("substring case") << QByteArray("mail") << false << true << 0 << QByteArray("Web mail");
    // n counts matches in tree order: n=0 is "Mail", n=1 is "Web mail", and n=2 finds none.
    QTest::newRow("substring no case 0") << QByteArray("MAIL") << false << false << 0 << QByteArray("Mail");
    QTest::newRow("substring no case 1")
        << QByteArray("MAIL") << false << false << 1 << QByteArray("Web mail");
    QTest::newRow("substring no case 2") << QByteArray("MAIL") << false << false << 2 << QByteArray();
    // n=0 would be "Bank"; n=1 is "bankers".
    QTest::newRow("bank n=1") << QByteArray("bank") << false << false << 1 << QByteArray("bankers");
    // The empty string is in every name, so n=3 is the fourth folder.
    QTest::newRow("empty contained") << QByteArray() << false << true << 3 << QByteArray("Web mail");
}

void TestHierarchyModel::findFolder()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, exact);
    QFETCH(bool, matchCase);
    QFETCH(int, n);
    QFETCH(QByteArray, found);
    // Added in reverse, so the expected rows depend on the sorted order.
    for (const char* folder : {"Web mail", "Mail", "bankers", "Bank"})
        m_model->addFolder(folder, KindPassword);
    const QModelIndex result = m_model->findFolder(name, exact, matchCase, n);
    // An empty expectation means an invalid index, whose label must be empty.
    QCOMPARE(result.isValid(), !found.isEmpty());
    QCOMPARE(m_model->label(result), found);
}

void TestHierarchyModel::findRecordCountsAcrossFolders()
{
    // An invalid folder index searches all folders; an empty model has none.
    QVERIFY(!m_model->findRecord({}, "x", false, false, 0).isValid());
    const QModelIndex a = m_model->addFolder("A", KindPassword);
    const QModelIndex empty = m_model->addFolder("B", KindPassword);
    const QModelIndex c = m_model->addFolder("C", KindPassword);
    m_model->addRecord(a, "login");
    m_model->addRecord(a, "other");
    m_model->addRecord(c, "Login2");

    // Ignoring case, "login" in A is n=0 and "Login2" in C is n=1; with case, only "login"
    // matches, so n=1 finds nothing.
    QCOMPARE(m_model->findRecord({}, "login", false, false, 1), m_model->index(0, 0, c));
    QCOMPARE(m_model->findRecord({}, "login", false, true, 1), QModelIndex());
    QCOMPARE(m_model->findRecord(c, "login", false, false, 0), m_model->index(0, 0, c));
    // Folder B has no records to search.
    QCOMPARE(m_model->findRecord(empty, "login", false, false, 0), QModelIndex());
    // A record handle is no folder to search in.
    QCOMPARE(m_model->findRecord(m_model->index(0, 0, a), "login", false, false, 0), QModelIndex());
}

void TestHierarchyModel::findText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("found"); // record label, empty: none

    // Folders: "A empty" (no records), "B" with "both" (text1 and text3 hold "alpha"),
    // "secret" (only text2 holds "alpha"), "C" with "last" (text3 "ALPHA beta").
    QTest::newRow("first field") << QByteArray("alpha") << false << true << 0 << QByteArray("both");
    // n counts matching fields, not records: text1 and text3 of "both" are n=0 and n=1.
    QTest::newRow("second field same record")
        << QByteArray("alpha") << false << true << 1 << QByteArray("both");
    // With case, "ALPHA beta" does not match and text2 of "secret" is skipped, so only two matches
    // exist.
    QTest::newRow("text2 never searched") << QByteArray("alpha") << false << true << 2 << QByteArray();
    // Ignoring case, the third match is text3 of "last".
    QTest::newRow("no case reaches last") << QByteArray("alpha") << false << false << 2 << QByteArray("last");
    QTest::newRow("exact whole field") << QByteArray("alpha") << true << true << 0 << QByteArray("both");
    // Exact ignoring case matches only text1 of "both": the others hold more than "alpha".
    QTest::newRow("exact no partial") << QByteArray("ALPHA") << true << false << 2 << QByteArray();
    QTest::newRow("exact no case") << QByteArray("alpha beta") << true << false << 0 << QByteArray("last");
    // "hunter" appears only in a text2 field.
    QTest::newRow("password text") << QByteArray("hunter") << false << false << 0 << QByteArray();
    // The search text and text1 of "last" are both UTF-8 and differ only in case.
    QTest::newRow("non-ASCII no case")
        << QByteArray("\xC3\x84RGER") << false << false << 0 << QByteArray("last");
    // Ignoring case, the UTF-8 search text finds the Windows-1252 text3 of "both".
    QTest::newRow("cp1252 no case") << QByteArray("caf\xC3\x89") << false << false << 0 << QByteArray("both");
}

void TestHierarchyModel::findText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, exact);
    QFETCH(bool, matchCase);
    QFETCH(int, n);
    QFETCH(QByteArray, found);

    // Searching before any folder exists finds nothing.
    QVERIFY(!m_model->findText("alpha", false, false, 0).isValid());
    m_model->addFolder("A empty", KindPassword);
    const QModelIndex b = m_model->addFolder("B", KindPassword);
    const QModelIndex both = m_model->addRecord(b, "both");
    m_model->setRecordText(both, 1, "alpha");
    m_model->setRecordText(both, 3, "notes alpha caf\xE9"); // Windows-1252 e acute
    const QModelIndex secret = m_model->addRecord(b, "secret");
    m_model->setRecordText(secret, 2, "alpha hunter2");
    const QModelIndex last = m_model->addRecord(m_model->addFolder("C", KindMiscellaneous), "last");
    m_model->setRecordText(last, 1, "\xC3\xA4rger"); // UTF-8 a umlaut
    m_model->setRecordText(last, 3, "ALPHA beta");

    const QModelIndex result = m_model->findText(text, exact, matchCase, n);
    QCOMPARE(m_model->label(result), found);
}

void TestHierarchyModel::renameRules()
{
    const QModelIndex root = m_model->root();
    // The root is renamed only when the last argument is true; otherwise it is refused and keeps
    // its label.
    QVERIFY(!m_model->renameItem(root, "file.qly", false));
    QCOMPARE(m_model->label(root), QByteArray("Quillory"));
    QVERIFY(m_model->renameItem(root, "file.qly", true));
    QCOMPARE(m_model->label(root), QByteArray("file.qly"));

    const QModelIndex folder = m_model->addFolder("F", KindPassword);
    const QModelIndex first = m_model->addRecord(folder, "a");
    m_model->addRecord(folder, "b");
    m_model->setModified(false);
    // No uniqueness check: "a" may become "b"; it keeps its row and its name follows the label.
    QVERIFY(m_model->renameItem(first, "b", false));
    QCOMPARE(labelsUnder(folder), (QList<QByteArray>{"b", "b"}));
    QCOMPARE(m_model->recordData(first)->name, QByteArray("b"));
    // Renaming does not set the modified flag.
    QVERIFY(!m_model->isModified());
}

void TestHierarchyModel::setDataTellsTheViews_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("modifies");
    const int label = HierarchyModel::LabelRole;
    const QVariant bytes = QByteArray("new");
    // Label changes through setData are accepted for folders and records but leave the flag clear;
    // the root's label is refused.
    QTest::newRow("record label") << "record" << label << bytes << true << false;
    QTest::newRow("folder label") << "folder" << label << bytes << true << false;
    QTest::newRow("root label") << "root" << label << bytes << false << false;
    QTest::newRow("label as a string")
        << "record" << label << QVariant(QStringLiteral("new")) << false << false;
    for (int text = 1; text <= 3; ++text) {
        // Record texts 1 to 3 are accepted and set the modified flag.
        QTest::addRow("record text %d", text)
            << "record" << HierarchyModel::textRole(text) << bytes << true << true;
    }
    // Folders have no texts, and the display role cannot be set.
    QTest::newRow("folder text") << "folder" << HierarchyModel::textRole(1) << bytes << false << false;
    QTest::newRow("display role") << "record" << int(Qt::DisplayRole) << bytes << false << false;
}

void TestHierarchyModel::setDataTellsTheViews()
{
    QFETCH(QString, item);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(bool, modifies);
    const QModelIndex folder = m_model->addFolder("F", KindRegistration);
    const QModelIndex record = m_model->addRecord(folder, "R");
    m_model->setModified(false);
    const QModelIndex target = item == "root" ? m_model->root() : item == "folder" ? folder : record;
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

    QCOMPARE(m_model->setData(target, value, role), accepted);
    // One dataChanged for an accepted change, none for a refused one.
    QCOMPARE(changed.size(), accepted ? 1 : 0);
    QCOMPARE(m_model->isModified(), modifies);
    if (!accepted)
        return;
    // Argument 0 is the top-left index and argument 2 the list of changed roles.
    QCOMPARE(changed.at(0).at(0).toModelIndex(), target);
    QVERIFY(changed.at(0).at(2).value<QList<int>>().contains(role));
    QCOMPARE(m_model->data(target, role).toByteArray(), QByteArray("new"));
}

void TestHierarchyModel::renamedDuplicateStillGuardsAddition()
{
    const QModelIndex folder = m_model->addFolder("F", KindPassword);
    const QModelIndex first = m_model->addRecord(folder, "a");
    m_model->addRecord(folder, "b");
    // After this both records are named "b".
    m_model->renameItem(first, "b", false);
    // One of the two "b" leaves: the other still blocks a new "b"; "a" is free again.
    m_model->deleteRecord(first);
    m_messages->answerNext(MessageAnswer::Ok);
    QVERIFY(!m_model->addRecord(folder, "b").isValid());
    QVERIFY(m_model->addRecord(folder, "a").isValid());
}

void TestHierarchyModel::deleteRecordAndFolder()
{
    const QModelIndex folder = m_model->addFolder("F", KindPassword);
    const QModelIndex other = m_model->addFolder("G", KindPassword);
    const QModelIndex record = m_model->addRecord(folder, "r1");
    m_model->addRecord(folder, "r2");
    m_model->addRecord(other, "r3");
    // Six items: the root, two folders and three records.
    QCOMPARE(m_model->itemCount(), 6);
    m_model->setModified(false);

    // deleteRecord refuses a folder, deleteFolder refuses a record and the root, and none of these
    // set the flag.
    QVERIFY(!m_model->deleteRecord(folder));
    QVERIFY(!m_model->deleteFolder(record));
    QVERIFY(!m_model->deleteFolder(m_model->root()));
    QVERIFY(!m_model->isModified());

    QVERIFY(m_model->deleteRecord(record));
    QVERIFY(m_model->isModified());
    QCOMPARE(labelsUnder(folder), QList<QByteArray>{"r2"});
    // Deleting the folder takes its last record "r2" with it, leaving the root, "G" and "r3".
    QVERIFY(m_model->deleteFolder(folder));
    QCOMPARE(labelsUnder(m_model->root()), QList<QByteArray>{"G"});
    QCOMPARE(m_model->itemCount(), 3);
    QCOMPARE(m_model->recordCount(), 1);
}

void TestHierarchyModel::adoptFoldersMovesEverything()
{
    HierarchyModel source;
    const QAbstractItemModelTester sourceTester(&source,
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex mail = source.addFolder("Mail", KindPassword);
    source.addRecord(mail, "Web");
    source.addRecord(source.addFolder("Codes", KindRegistration), "Editor");
    // Kept persistent so the test can see whether the source tells its views.
    const QPersistentModelIndex web = source.findRecord(mail, "Web", true, true, 0);

    m_model->addFolder("Notes", KindMiscellaneous);
    m_model->setModified(false);
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    // All of the source's folders move in one step, with one model reset.
    m_model->adoptFolders(source);

    QCOMPARE(resets.count(), 1);
    QVERIFY(m_model->isModified());
    // Appended after what was there, each record still with its folder.
    QCOMPARE(labelsUnder(m_model->root()), (QList<QByteArray>{"Notes", "Codes", "Mail"}));
    QCOMPARE(labelsUnder(folderAt(2)), QList<QByteArray>{"Web"});
    QCOMPARE(m_model->folderKind(folderAt(1)), KindRegistration);
    QCOMPARE(m_model->recordCount(), 2);
    QCOMPARE(m_model->itemCount(), 6);
    // Only the source's root is left.
    QCOMPARE(source.itemCount(), 1);
    QVERIFY(!web.isValid()); // the source's views were told
    // The moved folders guard their names here now, though they stand out of order.
    m_messages->answerNext(MessageAnswer::Ok);
    QVERIFY(!m_model->addFolder("Codes", KindPassword).isValid());
}

void TestHierarchyModel::removeAllFolders_data()
{
    QTest::addColumn<bool>("removeRoot");
    QTest::addColumn<bool>("withFolders");
    QTest::newRow("keep root, empty") << false << false;
    QTest::newRow("keep root, folders") << false << true;
    QTest::newRow("remove root, empty") << true << false;
    QTest::newRow("remove root, folders") << true << true;
}

void TestHierarchyModel::removeAllFolders()
{
    QFETCH(bool, removeRoot);
    QFETCH(bool, withFolders);
    // The root gets a new label so the keep-root rows can check it survives.
    m_model->renameItem(m_model->root(), "doc.qly", true);
    if (withFolders) {
        for (const char* name : {"a", "b", "c"})
            m_model->addRecord(m_model->addFolder(name, KindRegistration), "r");
    }
    m_model->setModified(false);

    // The call succeeds even when there are no folders.
    QVERIFY(m_model->removeAllFolders(removeRoot));
    QCOMPARE(m_model->folderCount(), 0);
    QCOMPARE(m_model->recordCount(), 0);
    // The flag is set only when something was removed.
    QCOMPARE(m_model->isModified(), withFolders);
    QCOMPARE(m_model->root().isValid(), !removeRoot);
    if (removeRoot) {
        QCOMPARE(m_model->rowCount(), 0);
        // With no root a folder cannot be added; ensureRoot makes a new root with the default
        // label.
        QVERIFY(!m_model->addFolder("x", KindPassword).isValid());
        QCOMPARE(m_model->label(m_model->ensureRoot()), QByteArray("Quillory"));
    } else {
        QCOMPARE(m_model->label(m_model->root()), QByteArray("doc.qly"));
    }
}

void TestHierarchyModel::modifiedSignalsOnlyOnChange()
{
    QSignalSpy spy(m_model.get(), &HierarchyModel::modifiedChanged);
    const QModelIndex folder = m_model->addFolder("F", KindPassword);
    m_model->addRecord(folder, "r");
    m_model->setRecordText(m_model->index(0, 0, folder), 2, "pw");
    // Three changes give a single modifiedChanged(true).
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toBool(), true);
    m_model->setModified(false);
    m_model->setModified(false);
    // Two setModified(false) calls give a single signal.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toBool(), false);
}

void TestHierarchyModel::levelQueries()
{
    const QModelIndex root = m_model->root();
    const QModelIndex folder = m_model->addFolder("F", KindPassword);
    const QModelIndex record = m_model->addRecord(folder, "R");
    QVERIFY(m_model->isRoot(root) && !m_model->isFolder(root) && !m_model->isRecord(root));
    QVERIFY(!m_model->isRoot(folder) && m_model->isFolder(folder) && !m_model->isRecord(folder));
    QVERIFY(!m_model->isRoot(record) && !m_model->isFolder(record) && m_model->isRecord(record));
    // Each query is true for one level only, and false for an invalid index.
    QVERIFY(!m_model->isRoot({}) && !m_model->isFolder({}) && !m_model->isRecord({}));
    QCOMPARE(m_model->parent(record), folder);
    // The display role gives the label as a string.
    QCOMPARE(m_model->data(record).toString(), QStringLiteral("R"));
    // Records are flagged as never having children.
    QVERIFY(m_model->flags(record).testFlag(Qt::ItemNeverHasChildren));
}

QTEST_GUILESS_MAIN(TestHierarchyModel)
#include "tst_hierarchymodel.moc"
