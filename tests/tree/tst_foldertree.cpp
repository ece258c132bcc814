// The left pane: order, pictures, expansion, label editing, pop-up menus, the form chosen per
// selection and the lock state it shows.
#include "document/hierarchymodel.h"
#include "services/activity.h"
#include "services/settings.h"
#include "tree/foldertree.h"
#include "tree/imagestrip.h"
#include "tree/rootexpansionguard.h"
#include "tree/treeimages.h"

#include "scriptedmessages.h"
#include "testsettings.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <tuple>

namespace {

// The fixture holds three folders of known kinds and one of kind 7, each with one or two records,
// shown in a FolderTree sized 260 by 400.
struct Tree
{
    HierarchyModel model;
    FolderTree view;
    // Rows move as siblings arrive: the items are held by persistent indexes.
    QPersistentModelIndex passwords;
    QPersistentModelIndex registrations;
    QPersistentModelIndex misc;
    QPersistentModelIndex odd; // a folder of kind 7
    QPersistentModelIndex bank;
    QPersistentModelIndex mail;
    QPersistentModelIndex licence;
    QPersistentModelIndex note;
    QPersistentModelIndex stray;

    Tree()
    {
        passwords = model.addFolder("Passwords", KindPassword);
        registrations = model.addFolder("Registrations", KindRegistration);
        misc = model.addFolder("Misc", KindMiscellaneous);
        odd = model.addFolder("Odd", 7);
        // Mail is added before Bank, so sorting, not insertion order, is what puts Bank first.
        mail = model.addRecord(passwords, "Mail");
        bank = model.addRecord(passwords, "Bank");
        licence = model.addRecord(registrations, "Licence");
        note = model.addRecord(misc, "Note");
        stray = model.addRecord(odd, "Stray");
        // Cleared after building, so later tests can tell whether their own action marked the
        // document modified.
        model.setModified(false);
        view.setHierarchy(&model);
        // This is the document's initial update; lockSoundFollowsOption relies on it having run
        // with no settings set, which leaves no lock sound.
        view.prepareForDocument();
        view.resize(260, 400);
    }

    QModelIndex root() const { return model.root(); }

    // The labels of the rows on show, top to bottom.
    QStringList shownLabels() const
    {
        QStringList labels;
        // indexBelow steps only through rows whose parents are expanded, so children of collapsed
        // folders are left out; the walk starts at the root.
        for (QModelIndex row = view.model()->index(0, 0); row.isValid(); row = view.indexBelow(row))
            labels << row.data().toString();
        return labels;
    }
};

QModelIndex itemNamed(const Tree& tree, const QString& name)
{
    // The name "root" stands for the root, whatever its label.
    if (name == QLatin1String("root"))
        return tree.root();
    const QModelIndexList found =
        tree.model.match(tree.root(), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// Whether the row shows the picture: its opaque pixels appear somewhere along the row.
bool rowShows(FolderTree& view, const QModelIndex& item, TreePicture picture)
{
    // Converting to RGB32 lets screen pixels compare as plain QRgb values with the picture's.
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The strip holds 16-by-16 pictures side by side, so picture n starts at x = 16n; picture 3,
    // for example, covers x 48 to 63.
    const QImage image = TreeImages::strip().image().copy(int(picture) * 16, 0, 16, 16);
    const QRect row = view.visualRect(item);
    // Pixels in the mask colour are transparent in the tree, so they match anything.
    const QColor green = ImageStrip::maskColor();
    for (int x = 0; x + 16 <= shot.width(); ++x) {
        // Only y positions where the whole 16-pixel block fits inside both the row and the shot
        // are tried.
        for (int y = row.top(); y <= row.bottom() - 15 && y + 16 <= shot.height(); ++y) {
            bool same = true;
            for (int py = 0; same && py < 16; ++py) {
                for (int px = 0; same && px < 16; ++px) {
                    const QRgb want = image.pixel(px, py);
                    if (QColor(want) != green && shot.pixel(x + px, y + py) != want)
                        same = false;
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

QLineEdit* startEdit(FolderTree& view, const QModelIndex& item)
{
    // Returns null when no line editor opened on the item.
    view.edit(item);
    return qobject_cast<QLineEdit*>(view.indexWidget(item));
}

// The items a menu shows: a record's menu hides the copy commands of the other kinds.
QStringList captions(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible())
            result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return result;
}

} // namespace

// init() gives each test a fresh settings folder, scripted message answers and Tree, and cleanup()
// tears them down in the reverse order.
class TestFolderTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsSiblingsInCaseBlindOrder();
    void renamedItemKeepsItsPlace();
    void picturesFollowExpansion();
    void keyboardMovesSelectionAndExpands();
    void lastChildGoneClosesParent();
    void loadingResetSelectsRoot();

    void formPerSelection_data();
    void formPerSelection();
    void sameSelectionDoesNotSwitch();

    void labelEdit_data();
    void labelEdit();
    void f2RenamesFolderOrRecord_data();
    void f2RenamesFolderOrRecord();
    void renameItemKeepsSelection();
    void editEndedByMovingSelectionLeavesItMoved();

    void contextMenuPerLevel_data();
    void contextMenuPerLevel();
    void rightClickSelectsAndPopsUp();
    void keyboardOpensItemMenu_data();
    void keyboardOpensItemMenu();
    void contextMenuCommandIsAnnounced();

    void lockState();
    void rootGuardGoesBeforeTheTree();
    void activityIsAnnounced();
    void lockSoundFollowsOption_data();
    void lockSoundFollowsOption();

private:
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<Tree> m_tree;
};

void TestFolderTree::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_tree = std::make_unique<Tree>();
}

void TestFolderTree::cleanup()
{
    m_tree.reset();
    m_messages.reset();
    m_settings.reset();
}

void TestFolderTree::showsSiblingsInCaseBlindOrder()
{
    HierarchyModel model;
    // The tester checks the model's consistency on every change made below.
    QAbstractItemModelTester tester(&model);
    FolderTree view;
    view.setHierarchy(&model);
    // The folders are added in scrambled order; the rows come out sorted regardless of case.
    for (const char* name : {"beta", "Alpha", "gamma", "alpha 2", "Beta 0"})
        model.addFolder(name, KindPassword);
    const QModelIndex beta = model.findFolder("beta", true, true, 0);
    for (const char* name : {"zulu", "Echo", "delta"})
        model.addRecord(beta, name);
    view.expandAll();

    QStringList labels;
    for (QModelIndex row = model.index(0, 0); row.isValid(); row = view.indexBelow(row))
        labels << row.data().toString();
    // "Alpha" sorts before "alpha 2" and "beta" before "Beta 0" because the shorter prefix comes
    // first, and beta's records sort the same way beneath it.
    QCOMPARE(labels, QStringList({"Quillory", "Alpha", "alpha 2", "beta", "delta", "Echo", "zulu", "Beta 0",
                                  "gamma"}));
}

void TestFolderTree::renamedItemKeepsItsPlace()
{
    Tree& t = *m_tree;
    // Everything is expanded, so shownLabels() lists the records too.
    t.view.expandAll();
    t.view.selectItem(t.bank);
    // A label another record of the folder already has: no uniqueness check, no re-sorting.
    QVERIFY(t.view.renameItem(t.bank, "Mail", false));
    QCOMPARE(t.model.label(t.bank), QByteArray("Mail"));
    // The record's own name follows the label.
    QCOMPARE(t.model.recordData(t.bank)->name, QByteArray("Mail"));
    QCOMPARE(t.shownLabels().mid(0, 4), QStringList({"Quillory", "Misc", "Note", "Odd"}));
    // Bank, now also labelled Mail, still sits directly above the original Mail.
    QCOMPARE(t.view.indexBelow(t.bank), QModelIndex(t.mail));
    QCOMPARE(t.view.currentIndex(), QModelIndex(t.bank));
}

void TestFolderTree::picturesFollowExpansion()
{
    Tree& t = *m_tree;
    t.view.show();
    // Grabbing pixels needs a shown, exposed widget.
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    // Each state is checked both in the picture the view reports and in the pixels it paints.
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootClosed));
    QVERIFY(rowShows(t.view, t.root(), TreePicture::RootClosed));

    t.view.expand(t.root());
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootOpen));
    QCOMPARE(int(t.view.picture(t.passwords)), int(TreePicture::FolderClosed));
    QVERIFY(rowShows(t.view, t.root(), TreePicture::RootOpen));
    QVERIFY(rowShows(t.view, t.passwords, TreePicture::FolderClosed));

    t.view.expand(t.passwords);
    QCOMPARE(int(t.view.picture(t.passwords)), int(TreePicture::FolderOpen));
    QVERIFY(rowShows(t.view, t.passwords, TreePicture::FolderOpen));
    // Each record shows its folder kind's picture: Keys for password records, Card for
    // registrations, BookPage for miscellaneous and Page under the kind-7 folder.
    QVERIFY(rowShows(t.view, t.bank, TreePicture::Keys));
    t.view.expandAll();
    QVERIFY(rowShows(t.view, t.licence, TreePicture::Card));
    QVERIFY(rowShows(t.view, t.note, TreePicture::BookPage));
    QVERIFY(rowShows(t.view, t.stray, TreePicture::Page));

    // A selected item keeps its picture as it is.
    t.view.selectItem(t.misc);
    // Misc was opened by expandAll, so it still shows FolderOpen while selected.
    QVERIFY(rowShows(t.view, t.misc, TreePicture::FolderOpen));

    // Collapsing switches each picture back to its closed form.
    t.view.collapse(t.passwords);
    QCOMPARE(int(t.view.picture(t.passwords)), int(TreePicture::FolderClosed));
    t.view.collapse(t.root());
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootClosed));
    // Expansion is no change of the document.
    QVERIFY(!t.model.isModified());
}

void TestFolderTree::keyboardMovesSelectionAndExpands()
{
    Tree& t = *m_tree;
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.expand(t.root());
    t.view.expand(t.passwords);
    // Odd is the row just above Passwords, since Misc is closed and sorts first.
    t.view.selectItem(t.odd);
    QSignalSpy shown(&t.view, &FolderTree::showFormRequested);

    QTest::keyClick(&t.view, Qt::Key_Down); // Passwords
    QTest::keyClick(&t.view, Qt::Key_Down); // Bank
    QCOMPARE(t.view.currentIndex(), QModelIndex(t.bank));
    // Each move asks for a form once.
    QCOMPARE(shown.size(), 2);
    // Bank is a password record, hence FormPass.
    QCOMPARE(shown.last().at(0).toInt(), int(FormPass));

    QTest::keyClick(&t.view, Qt::Key_Left); // back to the folder
    QTest::keyClick(&t.view, Qt::Key_Left); // closes it
    QCOMPARE(t.view.currentIndex(), QModelIndex(t.passwords));
    QCOMPARE(int(t.view.picture(t.passwords)), int(TreePicture::FolderClosed));
    // Right opens the folder again.
    QTest::keyClick(&t.view, Qt::Key_Right);
    QCOMPARE(int(t.view.picture(t.passwords)), int(TreePicture::FolderOpen));
}

void TestFolderTree::lastChildGoneClosesParent()
{
    Tree& t = *m_tree;
    t.view.expandAll();
    // Licence was the only record of Registrations.
    QVERIFY(t.model.deleteRecord(t.licence));
    // Losing its last child closes the folder and switches its picture.
    QCOMPARE(int(t.view.picture(t.registrations)), int(TreePicture::FolderClosed));
    QVERIFY(!t.view.isExpanded(t.registrations));

    // With every folder gone, the root closes and takes the selection.
    QVERIFY(t.model.removeAllFolders(false));
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootClosed));
    QVERIFY(!t.view.isExpanded(t.root()));
    QCOMPARE(t.view.currentIndex(), t.root());

    // The next folder arrives under a closed root.
    t.model.addFolder("New", KindPassword);
    QVERIFY(!t.view.isExpanded(t.root()));
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootClosed));
}

void TestFolderTree::loadingResetSelectsRoot()
{
    Tree& t = *m_tree;
    t.view.expandAll();
    t.view.selectItem(t.bank);
    QSignalSpy shown(&t.view, &FolderTree::showFormRequested);
    QVERIFY(t.model.removeAllFolders(false));
    {
        // Rows are added while the BulkInsert lives; when it ends, the view resets to the root.
        HierarchyModel::BulkInsert load(t.model);
        t.model.addRecord(t.model.addFolder("Loaded", KindRegistration), "One");
    }
    // The reset selects the root and asks for the main form, with the root still closed.
    QCOMPARE(t.view.currentIndex(), t.root());
    QCOMPARE(shown.last().at(0).toInt(), int(FormMain));
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootClosed));
    t.view.expand(t.root());
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootOpen));
    // Only the new folder is left under the root.
    QCOMPARE(t.shownLabels(), QStringList({"Quillory", "Loaded"}));
}

void TestFolderTree::formPerSelection_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("form");
    // The root and folders use the main form, each known record kind has its own, and a record
    // under the kind-7 folder falls back to the main form.
    QTest::newRow("root") << "root" << int(FormMain);
    QTest::newRow("folder") << "Passwords" << int(FormMain);
    QTest::newRow("password record") << "Bank" << int(FormPass);
    QTest::newRow("registration record") << "Licence" << int(FormReg);
    QTest::newRow("miscellaneous record") << "Note" << int(FormMisc);
    QTest::newRow("record of kind 7") << "Stray" << int(FormMain);
}

void TestFolderTree::formPerSelection()
{
    QFETCH(QString, item);
    QFETCH(int, form);
    Tree& t = *m_tree;
    // Start somewhere else, so the selection really changes.
    t.view.selectItem(t.odd);

    // Both signals go into one list, so their order is checked as well.
    QList<QPair<QString, int>> calls;
    connect(&t.view, &FolderTree::loadRecordRequested, this,
            [&](int n) { calls << qMakePair(QString("load"), n); });
    connect(&t.view, &FolderTree::showFormRequested, this,
            [&](int n) { calls << qMakePair(QString("show"), n); });
    QVERIFY(t.view.selectItem(itemNamed(t, item)));

    QList<QPair<QString, int>> expected;
    // A record form is loaded before it is shown; the main form is shown without a load.
    if (form != FormMain)
        expected << qMakePair(QString("load"), form);
    expected << qMakePair(QString("show"), form);
    QCOMPARE(calls, expected);
    QCOMPARE(t.view.formNumber(), form);
    // The static mapping gives the same number without changing the selection.
    QCOMPARE(FolderTree::formNumberFor(t.model, itemNamed(t, item)), form);
}

void TestFolderTree::sameSelectionDoesNotSwitch()
{
    Tree& t = *m_tree;
    t.view.selectItem(t.bank);
    t.view.selectItem(t.licence);
    QSignalSpy shown(&t.view, &FolderTree::showFormRequested);
    QSignalSpy loaded(&t.view, &FolderTree::loadRecordRequested);
    // Selecting the item that is already selected emits neither signal.
    t.view.selectItem(t.licence);
    QCOMPARE(shown.size(), 0);
    QCOMPARE(loaded.size(), 0);
    t.view.selectItem(t.passwords);
    QCOMPARE(shown.size(), 1);
    // Leaving a record for a folder asks for the main form only.
    QCOMPARE(shown.at(0).at(0).toInt(), int(FormMain));
}

void TestFolderTree::labelEdit_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("typed"); // empty: the text is cleared
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("label");

    QTest::newRow("record renamed") << "Bank"
                                    << "Savings" << int(Qt::Key_Return) << "Savings";
    QTest::newRow("folder renamed") << "Misc"
                                    << "Notes" << int(Qt::Key_Return) << "Notes";
    QTest::newRow("cancelled") << "Bank"
                               << "Savings" << int(Qt::Key_Escape) << "Bank";
    // Ending with empty text keeps the old label.
    QTest::newRow("ended empty") << "Bank"
                                 << "" << int(Qt::Key_Return) << "Bank";
    // edit() opens an editor on the root too, but the root's label stays.
    QTest::newRow("root") << "root"
                          << "Mine" << int(Qt::Key_Return) << "Quillory";
    // Tab ends the edit and keeps the text, like Return.
    QTest::newRow("tab ends it") << "Licence"
                                 << "Key" << int(Qt::Key_Tab) << "Key";
}

void TestFolderTree::labelEdit()
{
    QFETCH(QString, item);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, label);
    Tree& t = *m_tree;
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.expandAll();
    const QPersistentModelIndex edited = itemNamed(t, item);
    t.view.selectItem(edited);

    QLineEdit* editor = startEdit(t.view, edited);
    QVERIFY(editor);
    // Clearing first makes the typed text replace the label.
    editor->clear();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key(key));

    // Return ends the edit from the event loop, after the editor has seen the key.
    QTRY_VERIFY(!t.view.isEditingLabel());
    QVERIFY(!t.view.indexWidget(edited));
    // Labels are stored as UTF-8 bytes.
    QCOMPARE(QString::fromUtf8(t.model.label(edited)), label);
    if (t.model.isRecord(edited))
        QCOMPARE(QString::fromUtf8(t.model.recordData(edited)->name), label);
    QVERIFY2(t.model.isModified(), "every ended edit marks the document modified");
    // The edited item stays selected.
    QCOMPARE(t.view.currentIndex(), QModelIndex(edited));
}

void TestFolderTree::f2RenamesFolderOrRecord_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("label"); // after typing "Renamed" and Return
    QTest::newRow("record") << "Bank"
                            << "Renamed";
    QTest::newRow("folder") << "Misc"
                            << "Renamed";
    QTest::newRow("root") << "root"
                          << "Quillory";
}

void TestFolderTree::f2RenamesFolderOrRecord()
{
    QFETCH(QString, item);
    QFETCH(QString, label);
    Tree& t = *m_tree;
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.expandAll();
    const QPersistentModelIndex renamed = itemNamed(t, item);
    t.view.selectItem(renamed);

    // F2 opens an editor on folders and records; on the root it opens none.
    QTest::keyClick(&t.view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(t.view.indexWidget(renamed));
    const bool root = t.model.isRoot(renamed);
    QCOMPARE(t.view.isEditingLabel(), !root);
    if (editor) {
        // Selecting everything makes the typed text replace the label.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!t.view.isEditingLabel());
    }
    QCOMPARE(QString::fromUtf8(t.model.label(renamed)), label);
    // With no editor there was no edit to end, so the root leaves the document unmodified.
    QCOMPARE(t.model.isModified(), !root);
    QCOMPARE(t.view.currentIndex(), QModelIndex(renamed));
}

void TestFolderTree::renameItemKeepsSelection()
{
    Tree& t = *m_tree;
    t.view.selectItem(t.licence);
    QSignalSpy shown(&t.view, &FolderTree::showFormRequested);
    QSignalSpy loaded(&t.view, &FolderTree::loadRecordRequested);
    // The dataChanged spy shows how the rename is announced.
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    QVERIFY(t.view.renameItem(t.licence, "Office", false));
    // The selection stays put: the right pane follows the model's change instead.
    QVERIFY(shown.isEmpty());
    QVERIFY(loaded.isEmpty());
    // There is exactly one change, at the renamed item.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), QModelIndex(t.licence));
    QCOMPARE(t.view.currentIndex(), QModelIndex(t.licence));

    // With false the root refuses a new label and keeps its own; with true it takes the new one.
    QVERIFY(!t.view.renameItem(t.root(), "Mine", false));
    QCOMPARE(t.model.label(t.root()), QByteArray("Quillory"));
    QVERIFY(t.view.renameItem(t.root(), "mine.qly", true));
    QCOMPARE(t.model.label(t.root()), QByteArray("mine.qly"));
}

void TestFolderTree::editEndedByMovingSelectionLeavesItMoved()
{
    Tree& t = *m_tree;
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.expandAll();
    t.view.selectItem(t.bank);
    QLineEdit* editor = startEdit(t.view, t.bank);
    QVERIFY(editor);
    // setText leaves the edit open.
    editor->setText(QStringLiteral("Savings"));
    // Moving the selection ends the edit and keeps its text.
    t.view.selectItem(t.note);
    QCOMPARE(t.model.label(t.bank), QByteArray("Savings"));
    QCOMPARE(t.view.currentIndex(), QModelIndex(t.note));
    // The form follows the new selection, Note being a miscellaneous record.
    QCOMPARE(t.view.formNumber(), int(FormMisc));
    QVERIFY(t.model.isModified());
}

void TestFolderTree::contextMenuPerLevel_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<bool>>("enabled");

    // Unlock and Lock are enabled opposite to the lock state, while Create Folder stays enabled
    // either way.
    const QStringList root{"&Unlock", "&Lock", "-", "&Create Folder..."};
    QTest::newRow("root, unlocked") << "root" << false << root << QList<bool>{false, true, true, true};
    QTest::newRow("root, locked") << "root" << true << root << QList<bool>{true, false, true, true};
    QTest::newRow("folder") << "Passwords" << false
                            << QStringList{"&New Record\t Alt+INS", "&Rename\tF2", "&Delete\tAlt+DEL"}
                            << QList<bool>{true, true, true};
    // These copy commands belong to password records; Bank shows them but has them disabled while
    // unlocked.
    const QStringList passwordCopies{"-", "Copy &User Name\tCtrl+B", "Copy &Password\tCtrl+C", "Copy N&otes"};
    QTest::newRow("record") << "Bank" << false
                            << QStringList{"&Rename\tF2", "&Delete\tAlt+DEL"} + passwordCopies
                            << QList<bool>{true, true, true, false, false, false};
    // The registration record has its own copy commands, enabled here with the tree locked.
    QTest::newRow("registration record, locked")
        << "Licence" << true << QStringList{"&Rename\tF2", "&Delete\tAlt+DEL", "-", "Copy Na&me", "Copy &Key"}
        << QList<bool>{true, true, true, true, true};
    // A record of kind 7 shows no copy commands and no separator.
    QTest::newRow("record of an unknown kind")
        << "Stray" << false << QStringList{"&Rename\tF2", "&Delete\tAlt+DEL"} << QList<bool>{true, true};
}

void TestFolderTree::contextMenuPerLevel()
{
    QFETCH(QString, item);
    QFETCH(bool, locked);
    QFETCH(QStringList, captions);
    QFETCH(QList<bool>, enabled);
    Tree& t = *m_tree;
    // The lock state is set first because the root's Unlock and Lock entries follow it.
    t.view.setLockState(locked);

    // Builds the item's menu without showing it.
    QMenu* menu = t.view.contextMenuFor(itemNamed(t, item));
    QVERIFY(menu);
    QCOMPARE(::captions(menu), captions);
    QList<bool> states;
    for (const QAction* action : menu->actions()) {
        // Only visible actions count, so the states line up with the captions.
        if (action->isVisible())
            states << action->isEnabled();
    }
    QCOMPARE(states, enabled);
}

void TestFolderTree::rightClickSelectsAndPopsUp()
{
    Tree& t = *m_tree;
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.expandAll();
    QSignalSpy activity(&Activity::instance(), &Activity::restartIdleTimerRequested);

    QStringList shownCaptions;
    // A zero-delay timer fires once events are processed, including inside any loop the pop-up
    // runs, so the open pop-up is read and closed there.
    QTimer::singleShot(0, this, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup) {
            shownCaptions = captions(popup);
            popup->close();
        }
    });
    const QPoint at = t.view.visualRect(t.licence).center();
    // A mouse-reason context event at Licence's centre, given in both viewport and global
    // coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, t.view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(t.view.viewport(), &event);

    // A right-click selects the item before its menu appears.
    QCOMPARE(t.view.currentIndex(), QModelIndex(t.licence));
    QCOMPARE(shownCaptions, QStringList({"&Rename\tF2", "&Delete\tAlt+DEL", "-", "Copy Na&me", "Copy &Key"}));
    // Showing the pop-up counts as activity.
    QVERIFY(activity.size() >= 1);
}

void TestFolderTree::keyboardOpensItemMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("captions");

    const QStringList root{"&Unlock", "&Lock", "-", "&Create Folder..."};
    const QStringList folder{"&New Record\t Alt+INS", "&Rename\tF2", "&Delete\tAlt+DEL"};
    const QStringList record{"&Rename\tF2", "&Delete\tAlt+DEL"};
    // Each key is tried on the root, a folder and a record, which gives six rows.
    for (const auto& [name, key, modifiers] : {std::tuple{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
                                               std::tuple{"Menu", Qt::Key_Menu, Qt::NoModifier}}) {
        QTest::addRow("%s on the root", name) << "root" << int(key) << int(modifiers) << root;
        QTest::addRow("%s on a folder", name) << "Passwords" << int(key) << int(modifiers) << folder;
        QTest::addRow("%s on a record", name) << "Note" << int(key) << int(modifiers) << record;
    }
}

void TestFolderTree::keyboardOpensItemMenu()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, captions);
    Tree& t = *m_tree;
    // At only 80 pixels high, some rows lie outside the viewport.
    t.view.resize(260, 80);
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.expandAll();
    const QModelIndex selected = itemNamed(t, item);
    t.view.selectItem(selected);

    QStringList shownCaptions;
    QPoint shownAt;
    // Reads the pop-up's captions and position, then closes it.
    QTimer::singleShot(0, this, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownCaptions = ::captions(popup);
            shownAt = popup->pos();
            popup->close();
        }
    });
    QTest::keyClick(&t.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(shownCaptions, captions);
    // At the item, scrolled into view first.
    const QRect row = t.view.visualRect(selected);
    // The row was scrolled into view before the menu opened.
    QVERIFY(t.view.viewport()->rect().contains(row.center()));
    // The menu's top-left corner lies inside the item's row on screen.
    QVERIFY(QRect(t.view.viewport()->mapToGlobal(row.topLeft()), row.size()).contains(shownAt));
    QCOMPARE(t.view.currentIndex(), selected);
}

void TestFolderTree::contextMenuCommandIsAnnounced()
{
    Tree& t = *m_tree;
    QSignalSpy chosen(&t.view, &FolderTree::commandRequested);
    // Triggering the actions directly, with no menu shown, still announces each command once and
    // in order.
    t.view.contextMenus().action(TreeContextMenus::Level::Folder, CommandId::DeleteFolder)->trigger();
    t.view.contextMenus().action(TreeContextMenus::Level::Root, CommandId::CreateFolder)->trigger();
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.at(0).at(0).value<CommandId>(), CommandId::DeleteFolder);
    QCOMPARE(chosen.at(1).at(0).value<CommandId>(), CommandId::CreateFolder);
}

void TestFolderTree::lockState()
{
    Tree& t = *m_tree;
    t.view.expandAll();
    t.view.selectItem(t.bank);

    // Locking closes the root, shows its closed picture and moves the selection to it.
    t.view.setLockState(true);
    QVERIFY(t.view.isLocked());
    QVERIFY(!t.view.isExpanded(t.root()));
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootClosed));
    QCOMPARE(t.view.currentIndex(), t.root());
    CommandState lock;
    // updateCommand returns true for Lock and fills in a disabled state while locked.
    QVERIFY(t.view.updateCommand(CommandId::Lock, lock));
    QVERIFY(!lock.enabled);

    t.view.setLockState(false);
    QVERIFY(!t.view.isLocked());
    // Unlocking opens the root again.
    QVERIFY(t.view.isExpanded(t.root()));
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootOpen));

    // Unlocking an already open root leaves it open.
    t.view.setLockState(false);
    QCOMPARE(int(t.view.picture(t.root())), int(TreePicture::RootOpen));

    // Collapsing the root by hand hides the records: they count as locked.
    t.view.collapse(t.root());
    QVERIFY(t.view.isLocked());

    // An empty document is never locked.
    QVERIFY(t.model.removeAllFolders(false));
    t.view.setLockState(true);
    QVERIFY(!t.view.isLocked());
    // The record lock's flag agrees.
    QVERIFY(!t.view.recordLock().lockedFlag());
}

void TestFolderTree::rootGuardGoesBeforeTheTree()
{
    // The guard over the root's gestures reads the tree on the tree's events. A tree being
    // destroyed still sends some (focus, hide), and by then it is no tree any more: the guard must
    // have gone while the view was still whole.
    Tree& t = *m_tree;
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.expand(t.root());
    // The tree is shown, expanded and focused, so its destruction has hide and focus events to
    // send.
    t.view.setFocus();
    auto* guard = t.view.findChild<RootExpansionGuard*>();
    QVERIFY(guard);
    const QObject* view = &t.view;
    bool viewWasWhole = false;
    connect(guard, &QObject::destroyed, this,
            [view, &viewWasWhole] { viewWasWhole = qobject_cast<const FolderTree*>(view) != nullptr; });
    // Destroys the whole fixture, the view included.
    m_tree.reset();
    QVERIFY(viewWasWhole);
}

void TestFolderTree::activityIsAnnounced()
{
    Tree& t = *m_tree;
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.expand(t.root());
    QSignalSpy activity(&Activity::instance(), &Activity::restartIdleTimerRequested);

    t.view.selectItem(t.passwords);
    // A selection change counts once.
    QCOMPARE(activity.size(), 1);
    // A left press on the selected row changes nothing but still counts.
    QTest::mousePress(t.view.viewport(), Qt::LeftButton, {}, t.view.visualRect(t.passwords).center());
    QTest::mouseRelease(t.view.viewport(), Qt::LeftButton, {}, t.view.visualRect(t.passwords).center());
    QCOMPARE(activity.size(), 2);
    // A right press alone is no sign of activity; the pop-up it brings is.
    QTest::mousePress(t.view.viewport(), Qt::RightButton, {}, t.view.visualRect(t.passwords).center());
    QCOMPARE(activity.size(), 2);
}

void TestFolderTree::lockSoundFollowsOption_data()
{
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<bool>("soundEffects");
    QTest::newRow("option on") << true << true;
    QTest::newRow("option off") << true << false;
    // Without settings, the view makes no sound even though the option would be on.
    QTest::newRow("no settings") << false << true;
}

void TestFolderTree::lockSoundFollowsOption()
{
    QFETCH(bool, withSettings);
    QFETCH(bool, soundEffects);
    Settings settings;
    settings.useSoundEffects = soundEffects;
    FolderTree& view = m_tree->view;
    // The fixture's initial update ran without settings: no sound yet.
    QVERIFY(!view.lockSound().sound());
    if (withSettings)
        view.setSettings(&settings);
    // The guard is declared after settings, so it runs first at return and hands the view nullptr
    // before the local Settings is destroyed.
    const auto forget = qScopeGuard([&view] { view.setSettings(nullptr); });
    // A new initial update now reads the settings, or their absence.
    view.prepareForDocument();
    const bool made = withSettings && soundEffects;
    // A sound is made only when settings are set and their option is on.
    QCOMPARE(view.lockSound().sound() != nullptr, made);
    // Locking plays it once; with no sound it is silent and safe.
    view.playLockSound();
    if (!made)
        return;
    WaveSound* sound = view.lockSound().sound();
    QVERIFY(sound->isLoaded());
    // The play is counted once, whether or not an audio output exists.
    QCOMPARE(sound->playCount(), 1);
    // A later initial update keeps the same sound.
    view.prepareForDocument();
    QCOMPARE(view.lockSound().sound(), sound);
}

QTEST_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
