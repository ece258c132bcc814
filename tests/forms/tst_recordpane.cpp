/*
 * Qt Test suite for the RecordPane holding the four forms numbered FormMain to FormMisc. It checks
 * which single form is visible after showForm or a tree selection, that loading a record form asks
 * for focus back to the tree, and that the first initial update sets the forms up once and fixes
 * each card's reference rectangle. It also checks how the logo form paints card, outline, shadow
 * and surround, and that model changes reach the shown fields. Some tests use a bare RecordPane;
 * the others use a FormBench that supplies the model, tree and window.
 */
#include "formbench.h"

#include "forms/cardpainter.h"
#include "forms/formcolours.h"
#include "forms/logoform.h"
#include "forms/miscellaneousform.h"
#include "forms/passwordform.h"
#include "forms/promptedit.h"
#include "forms/registrationform.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestRecordPane : public QObject
{
    Q_OBJECT

private slots:
    void startsWithMainForm();
    void showFormSwitches_data();
    void showFormSwitches();
    void selectionPicksForm();
    void loadHandsFocusToTree();
    void enteringPaneFocusesShownForm();
    void initialUpdateSetsUpOnce();
    void loadBeforeInitialUpdateRunsIt();
    void cardFixedAtFirstInitialUpdate_data();
    void cardFixedAtFirstInitialUpdate();
    void mainFormLogoAtLowerRight();
    void renameRefreshesTitle();
    void textSetElsewhereReachesTheField_data();
    void textSetElsewhereReachesTheField();

private:
    // Returns the numbers of the forms not explicitly hidden; isHidden is used because isVisible
    // stays false while the pane itself is not shown.
    static QList<int> visibleForms(const RecordPane& frame);
};

QList<int> TestRecordPane::visibleForms(const RecordPane& frame)
{
    QList<int> shown;
    for (int n = FormMain; n <= FormMisc; ++n) {
        if (!frame.form(n)->isHidden())
            shown << n;
    }
    return shown;
}

void TestRecordPane::startsWithMainForm()
{
    RecordPane frame;
    // A new pane shows only the main form, and form() gives null for numbers outside 1 to 4.
    QCOMPARE(frame.formNumber(), int(FormMain));
    QCOMPARE(visibleForms(frame), QList<int>{FormMain});
    QCOMPARE(frame.form(FormMain), frame.logoForm());
    QCOMPARE(frame.form(FormPass), frame.passwordForm());
    QCOMPARE(frame.form(FormReg), frame.registrationForm());
    QCOMPARE(frame.form(FormMisc), frame.miscellaneousForm());
    QVERIFY(!frame.form(0));
    QVERIFY(!frame.form(5));
    // No initial update has run before the pane is shown.
    QVERIFY(!frame.hasInitialUpdate());
}

void TestRecordPane::showFormSwitches_data()
{
    QTest::addColumn<QList<int>>("requests");
    QTest::addColumn<QList<int>>("numbers");
    // An out-of-range request leaves the current form in place: from the start that is the main
    // form, and after form 3 a request for 9 keeps 3.
    QTest::newRow("each form") << QList<int>{2, 3, 4, 1} << QList<int>{2, 3, 4, 1};
    QTest::newRow("out of range") << QList<int>{0, 5, -1} << QList<int>{1, 1, 1};
    QTest::newRow("same form twice") << QList<int>{3, 3, 9} << QList<int>{3, 3, 3};
}

void TestRecordPane::showFormSwitches()
{
    QFETCH(QList<int>, requests);
    QFETCH(QList<int>, numbers);
    RecordPane frame;
    frame.show();
    for (int i = 0; i < requests.size(); ++i) {
        frame.showForm(requests[i]);
        QCOMPARE(frame.formNumber(), numbers[i]);
        QCOMPARE(visibleForms(frame), QList<int>{numbers[i]});
        // The shown form fills the pane's contents rectangle.
        QCOMPARE(frame.form(numbers[i])->geometry(), frame.contentsRect());
    }
}

void TestRecordPane::selectionPicksForm()
{
    FormBench bench;
    QVERIFY(bench.show());
    const QModelIndex pass = bench.addRecord(KindPassword, "Mail", "a", "b");
    const QModelIndex reg = bench.addRecord(KindRegistration, "Editor");
    const QModelIndex misc = bench.addRecord(KindMiscellaneous, "Note");
    // Kind 7 is none of the three record kinds and must fall back to the main form.
    const QModelIndex strange = bench.addRecord(7, "Odd", "x", "y", "z");

    const std::pair<QModelIndex, int> steps[] = {
        {pass, FormPass},    {reg, FormReg},
        {misc, FormMisc},    {bench.folder(KindPassword), FormMain},
        {pass, FormPass},    {bench.model().root(), FormMain},
        {strange, FormMain},
    };
    // Folders, the root and the unknown kind show the main form, and every selection leaves focus
    // on the tree.
    for (const auto& [item, number] : steps) {
        bench.select(item);
        QCOMPARE(bench.frame().formNumber(), number);
        QCOMPARE(visibleForms(bench.frame()), QList<int>{number});
        QVERIFY(bench.tree().hasFocus());
    }
}

void TestRecordPane::loadHandsFocusToTree()
{
    FormBench bench;
    QVERIFY(bench.show());
    // Setting the current index directly makes a record current without going through the bench's
    // select.
    bench.tree().setCurrentIndex(bench.addRecord(KindRegistration, "Editor"));
    QSignalSpy handBack(&bench.frame(), &RecordPane::treeFocusRequested);
    // Each of the three record forms asks once for the tree's focus when loaded.
    for (const int number : {FormPass, FormReg, FormMisc})
        bench.frame().loadRecord(number);
    QCOMPARE(handBack.count(), 3);
    // Loading the main form does not ask for focus.
    bench.frame().loadRecord(FormMain);
    QCOMPARE(handBack.count(), 3);
}

void TestRecordPane::enteringPaneFocusesShownForm()
{
    FormBench bench;
    QVERIFY(bench.show());
    bench.select(bench.addRecord(KindRegistration, "Editor", "Alice"));
    // Focusing the pane passes focus on to the first field of the form it shows.
    bench.frame().setFocus(Qt::OtherFocusReason);
    QVERIFY(bench.frame().registrationForm()->field(RegistrationForm::Name)->control()->hasFocus());
    bench.select(bench.addRecord(KindMiscellaneous, "Note"));
    bench.frame().setFocus(Qt::OtherFocusReason);
    QVERIFY(bench.frame().miscellaneousForm()->field(MiscellaneousForm::Text)->control()->hasFocus());
}

void TestRecordPane::initialUpdateSetsUpOnce()
{
    FormBench bench;
    RegistrationForm* reg = bench.frame().registrationForm();
    QWidget* code = reg->findChild<QWidget*>(QStringLiteral("code"));
    QVERIFY(code);
    // Before the first initial update the field is not attached to its control and the control has
    // no tooltip.
    QVERIFY(!reg->field(RegistrationForm::Code)->isAttached());
    QVERIFY(code->toolTip().isEmpty());

    QVERIFY(bench.show()); // the first initial update
    QVERIFY(reg->isInitialised());
    QCOMPARE(reg->field(RegistrationForm::Code)->shownText(), QStringLiteral("Registration Code"));
    QCOMPARE(reg->field(RegistrationForm::Code)->control(), code);
    QCOMPARE(code->toolTip(), QStringLiteral("Code supplied by software vendor"));
    // Reference rectangle fixed by the first initial update, compared again after the resize.
    const QRect card = reg->cardPainter().referenceRect();

    bench.select(bench.addRecord(KindRegistration, "Editor", "Alice", "AB-12"));
    // Opening another document: the fields are not set up again, so they keep what they show.
    bench.window().resize(bench.window().size() + QSize(300, 200));
    bench.frame().prepareForDocument();
    QCOMPARE(reg->field(RegistrationForm::Name)->text(), QStringLiteral("Alice"));
    QCOMPARE(reg->field(RegistrationForm::Code)->text(), QStringLiteral("AB-12"));
    QCOMPARE(reg->cardPainter().referenceRect(), card);
}

void TestRecordPane::loadBeforeInitialUpdateRunsIt()
{
    FormBench bench;
    const QModelIndex record = bench.addRecord(KindMiscellaneous, "Note", "", "", "text");
    // Selecting a record before the bench is shown runs the initial update on demand, so the
    // record still loads.
    bench.select(record);
    QVERIFY(bench.frame().hasInitialUpdate());
    QCOMPARE(bench.frame().miscellaneousForm()->field(MiscellaneousForm::Text)->text(),
             QStringLiteral("text"));
    // Off screen the card takes the form's design size.
    QCOMPARE(bench.frame().miscellaneousForm()->cardPainter().referenceRect().size(),
             bench.frame().miscellaneousForm()->designSize());
}

void TestRecordPane::cardFixedAtFirstInitialUpdate_data()
{
    // designWidth and designHeight say which dimensions of the reference rectangle come from the
    // form's design size rather than from the pane.
    QTest::addColumn<QSize>("pane"); // empty: not on screen at the first initial update
    QTest::addColumn<bool>("designWidth");
    QTest::addColumn<bool>("designHeight");
    // A small pane gives its own size, a large one the design size, and a narrow, tall one the
    // pane's width with the design height.
    QTest::newRow("small pane") << QSize(300, 200) << false << false;
    QTest::newRow("large pane") << QSize(1000, 800) << true << true;
    QTest::newRow("narrow, tall pane") << QSize(300, 800) << false << true;
    QTest::newRow("pane not shown yet") << QSize() << true << true;
}

void TestRecordPane::cardFixedAtFirstInitialUpdate()
{
    QFETCH(QSize, pane);
    QFETCH(bool, designWidth);
    QFETCH(bool, designHeight);
    RecordPane frame;
    LogoForm* form = frame.logoForm();
    if (pane.isValid()) {
        frame.resize(pane);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
    }
    frame.prepareForDocument();
    const QSize design = form->designSize();
    // When the pane was not shown both flags are set, so the invalid pane size is never used.
    const int w = designWidth ? design.width() : pane.width();
    const int h = designHeight ? design.height() : pane.height();
    QCOMPARE(form->cardPainter().referenceRect(), QRect(0, 0, w, h));

    // A larger pane later shows more surround, not a larger card.
    frame.resize(w + 200, h + 100);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.prepareForDocument();
    QCOMPARE(form->cardPainter().referenceRect(), QRect(0, 0, w, h));

    const QImage image = form->grab().toImage();
    QCOMPARE(image.size(), QSize(w + 200, h + 100));
    const QColor surround = FormColours::surround();
    // The pixels traced below put the card's right edge at w - 9 and its bottom at h + 8, with the
    // outline at x = 4 and y = 4.
    QCOMPARE(image.pixel(10, 10), FormColours::card().rgb());
    QCOMPARE(image.pixel(w - 9, h + 8), FormColours::card().rgb());
    QCOMPARE(image.pixel(10, 4), FormColours::outline().rgb());
    QCOMPARE(image.pixel(4, 10), FormColours::outline().rgb());
    // The shadow is four pixels wide: for w = 300 it covers columns 292 to 295, and column 296 is
    // surround.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(image.pixel(w - 8 + i, 20), FormColours::shadow().rgb());
        QCOMPARE(image.pixel(20, h + 9 + i), FormColours::shadow().rgb());
    }
    QCOMPARE(image.pixel(w - 4, 20), surround.rgb());
    QCOMPARE(image.pixel(20, h + 13), surround.rgb());
    QCOMPARE(image.pixel(w - 8 + 1, 6), surround.rgb()); // the shadow starts 8 pixels down
    QCOMPARE(image.pixel(w + 100, 20), surround.rgb());
    QCOMPARE(image.pixel(2, 2), surround.rgb());
}

void TestRecordPane::mainFormLogoAtLowerRight()
{
    FormBench bench;
    QVERIFY(bench.show());
    LogoForm* form = bench.frame().logoForm();
    QVERIFY(form->isVisible());
    const QRect card = form->cardPainter().cardRect();
    const QRect logo = form->logo()->geometry();
    // The logo must be 120 by 34 pixels and lie wholly on the card.
    QCOMPARE(logo.size(), QSize(120, 34));
    QVERIFY2(card.contains(logo), qPrintable(QStringLiteral("logo %1,%2 %3x%4 off the card")
                                                 .arg(logo.x())
                                                 .arg(logo.y())
                                                 .arg(logo.width())
                                                 .arg(logo.height())));
    // Its centre is right of and below the card's centre.
    QVERIFY(logo.center().x() > card.center().x());
    QVERIFY(logo.center().y() > card.center().y());

    // The picture is drawn on the card colour.
    const QImage image = form->grab().toImage();
    int inked = 0;
    for (int y = logo.top(); y <= logo.bottom(); ++y) {
        for (int x = logo.left(); x <= logo.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // No logo pixel may show the surround colour, so the logo is drawn on the card.
            QVERIFY(pixel != FormColours::surround().rgb());
            if (pixel != FormColours::card().rgb())
                ++inked;
        }
    }
    // More than 200 pixels differing from the card colour show the picture was drawn at all.
    QVERIFY(inked > 200);
    QCOMPARE(image.pixel(logo.topLeft()), FormColours::card().rgb());
}

void TestRecordPane::renameRefreshesTitle()
{
    FormBench bench;
    QVERIFY(bench.show());
    const QModelIndex record = bench.addRecord(KindPassword, "Old name", "alice", "s3cret");
    bench.select(record);
    QCOMPARE(bench.frame().passwordForm()->titleLine()->text(), QStringLiteral("Old name"));
    // Renaming keeps the same form shown and only refreshes its title; the field texts stay.
    bench.rename(record, "New name");
    QCOMPARE(bench.frame().formNumber(), int(FormPass));
    QCOMPARE(bench.frame().passwordForm()->titleLine()->text(), QStringLiteral("New name"));
    QCOMPARE(bench.frame().passwordForm()->field(PasswordForm::UserName)->text(), QStringLiteral("alice"));
}

void TestRecordPane::textSetElsewhereReachesTheField_data()
{
    // text is the record's 1-based text number and field the form's field index; follows says
    // whether the field must show the new value.
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("follows");
    QTest::newRow("user name") << qint32(KindPassword) << 1 << int(PasswordForm::UserName) << true;
    // A hidden password field keeps what it showed before the change.
    QTest::newRow("hidden password") << qint32(KindPassword) << 2 << int(PasswordForm::Password) << false;
    // Registration text 2 is shown in field 1, and the miscellaneous text 3 in field 0.
    QTest::newRow("registration key") << qint32(KindRegistration) << 2 << 1 << true;
    QTest::newRow("miscellaneous") << qint32(KindMiscellaneous) << 3 << 0 << true;
}

void TestRecordPane::textSetElsewhereReachesTheField()
{
    QFETCH(qint32, kind);
    QFETCH(int, text);
    QFETCH(int, field);
    QFETCH(bool, follows);
    FormBench bench;
    QVERIFY(bench.show());
    const QModelIndex record = bench.addRecord(kind, "Shown", "one", "two", "three");
    bench.select(record);
    // form() returns a plain widget, so it is cast to RecordForm to reach the fields.
    auto* form = qobject_cast<RecordForm*>(bench.frame().form(bench.formFor(record)));
    QVERIFY(form);
    // Captured before the change so the non-following case can be compared against it.
    const QString before = form->field(field)->text();
    QSignalSpy changed(&bench.model(), &QAbstractItemModel::dataChanged);

    // Setting one text role must emit exactly one dataChanged for this record, naming only that
    // role, and mark the model modified.
    QVERIFY(bench.model().setData(record, QByteArray("set elsewhere"), HierarchyModel::textRole(text)));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), record);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{HierarchyModel::textRole(text)});
    QVERIFY(bench.model().isModified());
    QCOMPARE(bench.data(record).text(text), QByteArray("set elsewhere"));
    QCOMPARE(form->field(field)->text(), follows ? QStringLiteral("set elsewhere") : before);
}

QTEST_MAIN(TestRecordPane)
#include "tst_recordpane.moc"
