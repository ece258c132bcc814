// The kind table: what each kind of record calls itself, its texts and its new records, and the
// fall-back row for values only a file can hold.
#include "document/recordkind.h"

#include <QTest>

// Looks kinds up only through RecordKinds. Numbers outside the known kinds are checked to land on
// the same fall-back row that data read from a file would reach.
class TestRecordKind : public QObject
{
    Q_OBJECT

private slots:
    void eachKind_data();
    void eachKind();
    void textsOfEachKind_data();
    void textsOfEachKind();
    void knownKindsInOrder();
};

// The three known kinds map to rows numbered as themselves. Each other number listed here (0, 7,
// -1 and 257) maps to the row numbered 0, which has empty names, the word Record, secretText 2,
// the main form and the page picture. secretText is 2 for password and registration too, and 0
// only for miscellaneous.
void TestRecordKind::eachKind_data()
{
    QTest::addColumn<qint32>("number");
    QTest::addColumn<qint32>("rowNumber");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folderType");
    QTest::addColumn<QString>("newRecordWord");
    QTest::addColumn<int>("secretText");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("recordPicture");

    QTest::newRow("password") << qint32(1) << qint32(1) << "Password"
                              << "Passwords"
                              << "Password" << 2 << int(FormPass) << int(TreePicture::Keys);
    QTest::newRow("registration") << qint32(2) << qint32(2) << "Registration"
                                  << "Registrations"
                                  << "Registration" << 2 << int(FormReg) << int(TreePicture::Card);
    QTest::newRow("miscellaneous") << qint32(3) << qint32(3) << "Miscellaneous"
                                   << "Miscellaneous"
                                   << "Misc" << 0 << int(FormMisc) << int(TreePicture::BookPage);
    // Values a file may hold: the fall-back, shown with the main form.
    QTest::newRow("zero") << qint32(0) << qint32(0) << ""
                          << ""
                          << "Record" << 2 << int(FormMain) << int(TreePicture::Page);
    QTest::newRow("seven") << qint32(7) << qint32(0) << ""
                           << ""
                           << "Record" << 2 << int(FormMain) << int(TreePicture::Page);
    QTest::newRow("negative") << qint32(-1) << qint32(0) << ""
                              << ""
                              << "Record" << 2 << int(FormMain) << int(TreePicture::Page);
    // 257 shares its low byte with 1, so this row shows that the lookup uses the whole value and
    // does not wrap onto kind 1.
    QTest::newRow("257 is no kind 1") << qint32(257) << qint32(0) << ""
                                      << ""
                                      << "Record" << 2 << int(FormMain) << int(TreePicture::Page);
}

void TestRecordKind::eachKind()
{
    QFETCH(qint32, number);
    QFETCH(qint32, rowNumber);
    // of returns a reference to a row in the table, which lets knownKindsInOrder compare rows by
    // address.
    const RecordKind& kind = RecordKinds::of(number);
    QCOMPARE(kind.number, rowNumber);
    // isKnown must be true exactly when the row found is numbered nonzero, so the flag follows the
    // row and not the number asked for.
    QCOMPARE(kind.isKnown(), rowNumber != 0);
    QTEST(kind.name, "name");
    QTEST(kind.folderType, "folderType");
    QTEST(kind.newRecordWord, "newRecordWord");
    QTEST(kind.secretText, "secretText");
    QTEST(int(kind.form), "form");
    QTEST(int(kind.recordPicture), "recordPicture");
    // Folders look alike whatever they hold.
    QCOMPARE(kind.folderPicture, TreePicture::FolderClosed);
    QCOMPARE(kind.openFolderPicture, TreePicture::FolderOpen);
}

// Each kind has texts numbered 1 to 3. Miscellaneous hides its first two and shows only the third.
// An unknown kind (9 here) shows all three, captioned text1 to text3, with no prompt or tool tip.
void TestRecordKind::textsOfEachKind_data()
{
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("password 1") << qint32(1) << 1 << true << "Username / Login Name"
                                << "Username"
                                << "Name";
    QTest::newRow("password 2") << qint32(1) << 2 << true << "Password"
                                << "Password"
                                << "Password";
    QTest::newRow("password 3") << qint32(1) << 3 << true << "Notes/URL/etc."
                                << "Notes"
                                << "Login notes, web address, etc";
    QTest::newRow("registration 1") << qint32(2) << 1 << true << "Registration Name"
                                    << "Registration Name"
                                    << "Full name program is registered to";
    QTest::newRow("registration 2") << qint32(2) << 2 << true << "Registration Key / Unlock Code"
                                    << "Registration Code"
                                    << "Code supplied by software vendor";
    QTest::newRow("registration 3") << qint32(2) << 3 << true << "Other Information"
                                    << "Other Information"
                                    << "Information to remember later";
    QTest::newRow("miscellaneous 1") << qint32(3) << 1 << false << ""
                                     << ""
                                     << "";
    QTest::newRow("miscellaneous 2") << qint32(3) << 2 << false << ""
                                     << ""
                                     << "";
    QTest::newRow("miscellaneous 3") << qint32(3) << 3 << true << "Miscellaneous Information"
                                     << "Misc. Information"
                                     << "";
    QTest::newRow("unknown 1") << qint32(9) << 1 << true << "text1"
                               << ""
                               << "";
    QTest::newRow("unknown 2") << qint32(9) << 2 << true << "text2"
                               << ""
                               << "";
    QTest::newRow("unknown 3") << qint32(9) << 3 << true << "text3"
                               << ""
                               << "";
}

void TestRecordKind::textsOfEachKind()
{
    QFETCH(qint32, kind);
    QFETCH(int, number);
    // text takes the 1-based number used in the rows and returns a reference into the kind's
    // texts. The number stored in the text must match the one asked for.
    const RecordText& text = RecordKinds::of(kind).text(number);
    QCOMPARE(text.number, number);
    QTEST(text.shown, "shown");
    QTEST(text.caption, "caption");
    QTEST(text.prompt, "prompt");
    QTEST(text.toolTip, "toolTip");
}

// known yields the kinds in the order password, registration, miscellaneous. Each entry must be
// the very object that of returns for its number. 4, the first number past them, must give the
// fall-back row itself, compared by address.
void TestRecordKind::knownKindsInOrder()
{
    QList<qint32> numbers;
    for (const RecordKind& kind : RecordKinds::known()) {
        numbers << kind.number;
        QCOMPARE(&RecordKinds::of(kind.number), &kind);
    }
    QCOMPARE(numbers, QList<qint32>({KindPassword, KindRegistration, KindMiscellaneous}));
    QCOMPARE(&RecordKinds::of(4), &RecordKinds::fallBack());
}

QTEST_GUILESS_MAIN(TestRecordKind)
#include "tst_recordkind.moc"
