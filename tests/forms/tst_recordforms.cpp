/*
 * Qt Test suite that drives the record forms through a FormBench: each test adds records to the
 * bench's model and selects them in its tree so the pane loads the matching form. It then types,
 * clicks or sends events, and compares the fields and the record's three stored byte texts with
 * what it expects, along with the model's modified flag. The private helpers map a kind number to
 * its form, field and input widget, read a record's stored texts, compare icons by their rendered
 * image, and replace a field's content by keyboard. Each _data slot supplies the rows for the test
 * slot of the same name.
 */
#include "formbench.h"

#include "forms/formcolours.h"
#include "forms/formpictures.h"
#include "forms/miscellaneousform.h"
#include "forms/passwordform.h"
#include "forms/promptedit.h"
#include "forms/registrationform.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QToolTip>

#include <memory>

using Texts3 = QList<QByteArray>;

// Run by QTEST_MAIN: the private slots run in declaration order, init before and cleanup after
// each one (and each data row), and each _data slot feeds the slot that follows it.
class TestRecordForms : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadShowsRecord_data();
    void loadShowsRecord();
    void emptyAndBlankRecords_data();
    void emptyAndBlankRecords();
    void typingWritesOnlyOwnText_data();
    void typingWritesOnlyOwnText();
    void blankEntryOnLeaving_data();
    void blankEntryOnLeaving();
    void textEqualToPromptIsAnEntry_data();
    void textEqualToPromptIsAnEntry();
    void tabbingThroughPromptsLeavesRecordAlone();
    void noRecordShowsInvalidEntry();
    void showHideCycle();
    void recordWithoutPasswordStaysShown();
    void hiddenPasswordRefusesTypingAndPaste();
    void editsGoOnlyToLoadedRecord_data();
    void editsGoOnlyToLoadedRecord();
    void undoNeverReachesAnotherRecord();
    void hiddenFormForgetsRecord_data();
    void hiddenFormForgetsRecord();
    void tabOrder_data();
    void tabOrder();
    void toolTips_data();
    void toolTips();

private:
    // Any kind other than password or registration yields the miscellaneous form, so an unknown
    // kind still gets a non-null form.
    RecordForm* form(int kind) const;
    PromptEdit* field(int kind, int index) const { return form(kind)->field(index); }
    // The widget that takes focus, keys and the font and palette, as distinct from the PromptEdit
    // wrapping it; tests cast it to QLineEdit or QPlainTextEdit.
    QWidget* control(int kind, int index) const { return field(kind, index)->control(); }
    // Reads the record's stored texts from the bench's data rather than from the form, so
    // comparisons see exactly the bytes kept.
    Texts3 textsOf(const QModelIndex& record);
    // Icons are compared by what they draw, not as objects, so separately built icons of one
    // picture match.
    static bool sameImage(const QIcon& a, const QIcon& b);
    void typeInto(QWidget* control, const QString& text);

    // Rebuilt by init and destroyed by cleanup for every test and data row, so no record, focus or
    // modified flag carries over between them.
    std::unique_ptr<FormBench> m_bench;
};

void TestRecordForms::init()
{
    m_bench = std::make_unique<FormBench>();
    // A failing QVERIFY here fails the current test before its body runs.
    QVERIFY(m_bench->show());
}

void TestRecordForms::cleanup()
{
    m_bench.reset();
}

RecordForm* TestRecordForms::form(int kind) const
{
    RecordPane& frame = m_bench->frame();
    switch (kind) {
    case KindPassword:
        return frame.passwordForm();
    case KindRegistration:
        return frame.registrationForm();
    default:
        return frame.miscellaneousForm();
    }
}

Texts3 TestRecordForms::textsOf(const QModelIndex& record)
{
    const RecordData& data = m_bench->data(record);
    return {data.text1, data.text2, data.text3};
}

bool TestRecordForms::sameImage(const QIcon& a, const QIcon& b)
{
    return a.pixmap(32, 32).toImage() == b.pixmap(32, 32).toImage();
}

// Replaces whatever the field holds with the text, as the user would.
void TestRecordForms::typeInto(QWidget* control, const QString& text)
{
    // Mouse focus reason makes the field take focus as a click would; a failed QVERIFY here only
    // returns from this helper, and the caller carries on.
    control->setFocus(Qt::MouseFocusReason);
    QVERIFY(control->hasFocus());
    // Ctrl+A selects everything so the typed text replaces it; an empty text deletes the selection
    // instead, leaving the field empty.
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(control, Qt::Key_Delete);
    else
        QTest::keyClicks(control, text);
}

// shown is what each field displays and promptStyle whether it is in prompt styling; both lists
// have one entry per field of the form.
void TestRecordForms::loadShowsRecord_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Texts3>("texts");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<bool>>("promptStyle");

    // A hidden password displays its prompt in prompt style while the record keeps the real
    // password.
    QTest::newRow("password, hidden")
        << int(KindPassword) << Texts3{"alice", "s3cret", "https://example.org"}
        << QStringList{"alice", "Password", "https://example.org"} << QList<bool>{false, true, false};
    QTest::newRow("registration") << int(KindRegistration) << Texts3{"Alice Smith", "AB-12-CD", "bought 2004"}
                                  << QStringList{"Alice Smith", "AB-12-CD", "bought 2004"}
                                  << QList<bool>{false, false, false};
    // The name bytes are not valid UTF-8; the field must still show the accented letters, read as
    // Windows-1252 as the row name says.
    QTest::newRow("registration, Windows-1252 name")
        << int(KindRegistration) << Texts3{"J\xfcrgen M\xfcller", "X", "Y"}
        << QStringList{QStringLiteral("J\u00fcrgen M\u00fcller"), "X", "Y"}
        << QList<bool>{false, false, false};
    // The miscellaneous form has a single field showing only the third text; the first two stay
    // stored but are never shown.
    QTest::newRow("miscellaneous, several lines")
        << int(KindMiscellaneous) << Texts3{"hidden one", "hidden two", "first\r\nsecond\r\nthird"}
        << QStringList{"first\r\nsecond\r\nthird"} << QList<bool>{false};
}

void TestRecordForms::loadShowsRecord()
{
    QFETCH(int, kind);
    QFETCH(Texts3, texts);
    QFETCH(QStringList, shown);
    QFETCH(QList<bool>, promptStyle);
    const QModelIndex record = m_bench->addRecord(kind, "Entry", texts[0], texts[1], texts[2]);

    m_bench->select(record);
    // The pane must be on the form the bench assigns to this record.
    QCOMPARE(m_bench->frame().formNumber(), m_bench->formFor(record));
    RecordForm* shownForm = form(kind);
    QVERIFY(shownForm->isVisible());
    QCOMPARE(shownForm->titleLine()->text(), QStringLiteral("Entry"));
    // Guards the loop below, which indexes shown and promptStyle by field number.
    QCOMPARE(shownForm->fieldCount(), int(shown.size()));
    for (int i = 0; i < shownForm->fieldCount(); ++i) {
        QCOMPARE(shownForm->field(i)->shownText(), shown[i]);
        QCOMPARE(shownForm->field(i)->showsPromptStyle(), promptStyle[i]);
    }
    // Loading must neither rewrite the stored bytes nor mark the model modified.
    QCOMPARE(textsOf(record), texts);
    QVERIFY(!m_bench->model().isModified());
    // After a load the focus is handed back to the tree.
    QVERIFY(m_bench->tree().hasFocus());
}

// Whitespace-only texts display the prompt just as empty ones do, while stored holds the bytes
// expected afterwards, unchanged from those loaded; every row expects the model to stay
// unmodified.
void TestRecordForms::emptyAndBlankRecords_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Texts3>("texts");
    QTest::addColumn<Texts3>("stored");
    QTest::addColumn<bool>("modified");

    // Prompts are only ever shown, in single-line and multi-line fields alike.
    QTest::newRow("password, empty") << int(KindPassword) << Texts3{"", "", ""} << Texts3{"", "", ""}
                                     << false;
    QTest::newRow("password, blank user name and notes")
        << int(KindPassword) << Texts3{"  ", "s3cret", " \r\n "} << Texts3{"  ", "s3cret", " \r\n "} << false;
    QTest::newRow("registration, empty")
        << int(KindRegistration) << Texts3{"", "", ""} << Texts3{"", "", ""} << false;
    QTest::newRow("registration, blank")
        << int(KindRegistration) << Texts3{"  ", "\t", "\r\n"} << Texts3{"  ", "\t", "\r\n"} << false;
    QTest::newRow("miscellaneous, empty")
        << int(KindMiscellaneous) << Texts3{"", "", ""} << Texts3{"", "", ""} << false;
}

void TestRecordForms::emptyAndBlankRecords()
{
    QFETCH(int, kind);
    QFETCH(Texts3, texts);
    QFETCH(Texts3, stored);
    QFETCH(bool, modified);
    const QModelIndex record = m_bench->addRecord(kind, "Blank", texts[0], texts[1], texts[2]);

    m_bench->select(record);
    for (int i = 0; i < form(kind)->fieldCount(); ++i) {
        PromptEdit* edit = field(kind, i);
        // In prompt state the field reports no text of its own and shows the prompt in italics
        // with the prompt colour.
        QCOMPARE(edit->shownText(), edit->prompt());
        QVERIFY(edit->text().isEmpty());
        QVERIFY(edit->showsPromptStyle());
        QVERIFY(edit->control()->font().italic());
        QCOMPARE(edit->control()->palette().color(QPalette::Text), FormColours::prompt());
    }
    QCOMPARE(textsOf(record), stored);
    QCOMPARE(m_bench->model().isModified(), modified);
}

// recordText is the 1-based record text a field writes to; the miscellaneous form's only field
// writes text 3.
void TestRecordForms::typingWritesOnlyOwnText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("recordText");
    QTest::newRow("user name") << int(KindPassword) << int(PasswordForm::UserName) << 1;
    QTest::newRow("shown password") << int(KindPassword) << int(PasswordForm::Password) << 2;
    QTest::newRow("notes") << int(KindPassword) << int(PasswordForm::Notes) << 3;
    QTest::newRow("registration name") << int(KindRegistration) << int(RegistrationForm::Name) << 1;
    QTest::newRow("registration code") << int(KindRegistration) << int(RegistrationForm::Code) << 2;
    QTest::newRow("other information") << int(KindRegistration) << int(RegistrationForm::Other) << 3;
    QTest::newRow("miscellaneous text") << int(KindMiscellaneous) << int(MiscellaneousForm::Text) << 3;
}

void TestRecordForms::typingWritesOnlyOwnText()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, recordText);
    // The first text is not valid UTF-8: untouched, it must keep its bytes.
    const QModelIndex record = m_bench->addRecord(kind, "Typed", "one\xe9", "two", "three");
    m_bench->select(record);
    // A hidden password refuses typing, so it is shown first for that row.
    if (kind == KindPassword && index == PasswordForm::Password) {
        QTest::mouseClick(m_bench->frame().passwordForm()->showHideButton(), Qt::LeftButton);
        QVERIFY(m_bench->frame().passwordForm()->isPasswordShown());
    }
    QVERIFY(!m_bench->model().isModified());
    // The baseline is taken after the load, so only the typing can change it.
    Texts3 expected = textsOf(record);

    // After "new " replaces the content, a key event with no key code but the text é arrives as
    // plain text input.
    typeInto(control(kind, index), QStringLiteral("new "));
    QTest::sendKeyEvent(QTest::Click, control(kind, index), Qt::Key_unknown, QStringLiteral("\u00e9"),
                        Qt::NoModifier);
    // The typed text is stored as UTF-8, é becoming the two bytes c3 a9, and only in this field's
    // text; the other texts, including the invalid first one, keep their bytes.
    expected[recordText - 1] = "new \xc3\xa9";
    QCOMPARE(textsOf(record), expected);
    QVERIFY(m_bench->model().isModified());
    // Typing into a field never renames the record.
    QCOMPARE(m_bench->data(record).name, QByteArray("Typed"));
}

// stored is the byte text expected after leaving the field: the blanks as typed, or an empty
// QByteArray when the field was emptied.
void TestRecordForms::blankEntryOnLeaving_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("user name keeps the blanks")
        << int(KindPassword) << int(PasswordForm::UserName) << "   " << QByteArray("   ");
    QTest::newRow("user name emptied")
        << int(KindPassword) << int(PasswordForm::UserName) << "" << QByteArray();
    QTest::newRow("notes keep the blanks")
        << int(KindPassword) << int(PasswordForm::Notes) << "   " << QByteArray("   ");
    QTest::newRow("registration code keeps the blanks")
        << int(KindRegistration) << int(RegistrationForm::Code) << "   " << QByteArray("   ");
    QTest::newRow("registration code emptied")
        << int(KindRegistration) << int(RegistrationForm::Code) << "" << QByteArray();
    QTest::newRow("miscellaneous text keeps the blanks")
        << int(KindMiscellaneous) << int(MiscellaneousForm::Text) << "   " << QByteArray("   ");
}

void TestRecordForms::blankEntryOnLeaving()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    const QModelIndex record = m_bench->addRecord(kind, "Blanked", "one", "two", "three");
    m_bench->select(record);

    typeInto(control(kind, index), typed);
    // Tab moves focus off the field, which is when it falls back to its prompt.
    QTest::keyClick(control(kind, index), Qt::Key_Tab);
    QVERIFY(!control(kind, index)->hasFocus());

    PromptEdit* edit = field(kind, index);
    QCOMPARE(edit->shownText(), edit->prompt());
    QVERIFY(edit->showsPromptStyle());
    // The miscellaneous form's only field maps to text 3; the other forms store field i in text i
    // + 1.
    const int recordText = kind == KindMiscellaneous ? 3 : index + 1;
    QCOMPARE(textsOf(record)[recordText - 1], stored);
    // Storing blanks or emptying a field still counts as a change.
    QVERIFY(m_bench->model().isModified());
}

// Each row stores the prompt's own word, exactly or in another case, as the record's text for that
// field.
void TestRecordForms::textEqualToPromptIsAnEntry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("registration code, exact")
        << int(KindRegistration) << int(RegistrationForm::Code) << QByteArray("Registration Code");
    QTest::newRow("registration code, other case")
        << int(KindRegistration) << int(RegistrationForm::Code) << QByteArray("registration code");
    QTest::newRow("miscellaneous, exact")
        << int(KindMiscellaneous) << int(MiscellaneousForm::Text) << QByteArray("Misc. Information");
    QTest::newRow("user name, exact")
        << int(KindPassword) << int(PasswordForm::UserName) << QByteArray("Username");
    QTest::newRow("user name, other case")
        << int(KindPassword) << int(PasswordForm::UserName) << QByteArray("USERNAME");
    QTest::newRow("password, exact") << int(KindPassword) << int(PasswordForm::Password)
                                     << QByteArray("Password");
}

void TestRecordForms::textEqualToPromptIsAnEntry()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QByteArray, text);
    Texts3 texts{"a", "b", "c"};
    // Same field-to-text mapping as in blankEntryOnLeaving, counted from zero.
    texts[kind == KindMiscellaneous ? 2 : index] = text;
    const QModelIndex record = m_bench->addRecord(kind, "Prompted", texts[0], texts[1], texts[2]);
    m_bench->select(record);

    // Files from earlier Quillory versions may hold the prompt's word: it is the record's entry.
    PromptEdit* edit = field(kind, index);
    // The text is shown as an ordinary entry: plain font, entry colour, no prompt style.
    QCOMPARE(edit->text(), QString::fromLatin1(text));
    QVERIFY(!edit->showsPromptStyle());
    QVERIFY(!edit->control()->font().italic());
    QCOMPARE(edit->control()->palette().color(QPalette::Text), FormColours::entryText());
    QCOMPARE(textsOf(record), texts);

    // Entering and leaving the field keeps it.
    edit->control()->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->text(), QString::fromLatin1(text));
    m_bench->tree().setFocus();
    QCOMPARE(edit->text(), QString::fromLatin1(text));
    QCOMPARE(textsOf(record), texts);
    QVERIFY(!m_bench->model().isModified());
}

void TestRecordForms::tabbingThroughPromptsLeavesRecordAlone()
{
    // No texts are given, so the record's three texts are empty.
    const QModelIndex record = m_bench->addRecord(KindRegistration, "Empty");
    m_bench->select(record);
    // Focus starts on the name field so the Tab below lands on the code field.
    control(KindRegistration, RegistrationForm::Name)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control(KindRegistration, RegistrationForm::Name), Qt::Key_Tab);

    PromptEdit* code = field(KindRegistration, RegistrationForm::Code);
    QVERIFY(code->control()->hasFocus());
    // While focused, a prompted field shows nothing and drops the italic prompt font, ready for
    // typing.
    QVERIFY(code->text().isEmpty());
    QVERIFY(!code->control()->font().italic());

    QTest::keyClick(code->control(), Qt::Key_Tab);
    QVERIFY(control(KindRegistration, RegistrationForm::Other)->hasFocus());
    // Leaving without typing restores the prompt and writes nothing to the record.
    QCOMPARE(code->shownText(), QStringLiteral("Registration Code"));
    QVERIFY(code->control()->font().italic());
    QCOMPARE(textsOf(record), (Texts3{"", "", ""}));
    QVERIFY(!m_bench->model().isModified());
}

void TestRecordForms::noRecordShowsInvalidEntry()
{
    const QModelIndex record = m_bench->addRecord(KindRegistration, "Kept", "one", "two", "three");
    m_bench->select(record);
    // Selecting the folder leaves no record selected and shows the main form.
    m_bench->select(m_bench->folder(KindRegistration));
    QCOMPARE(m_bench->frame().formNumber(), int(FormMain));

    // Each record kind paired with the number of the form that shows it.
    const std::pair<int, int> forms[] = {
        {KindPassword, FormPass}, {KindRegistration, FormReg}, {KindMiscellaneous, FormMisc}};
    for (const auto& [kind, number] : forms) {
        // Loading a form directly with no record selected shows the "Invalid Entry" title and
        // empty fields.
        m_bench->frame().loadRecord(number);
        QCOMPARE(form(kind)->titleLine()->text(), QStringLiteral("Invalid Entry"));
        for (int i = 0; i < form(kind)->fieldCount(); ++i)
            QVERIFY(field(kind, i)->text().isEmpty());
    }

    // With no record selected an edit goes nowhere.
    m_bench->frame().showForm(FormReg);
    // The record loaded earlier must not receive this typing.
    typeInto(control(KindRegistration, RegistrationForm::Code), QStringLiteral("lost"));
    QCOMPARE(textsOf(record), (Texts3{"one", "two", "three"}));
    QVERIFY(!m_bench->model().isModified());
}

void TestRecordForms::showHideCycle()
{
    const QModelIndex record = m_bench->addRecord(KindPassword, "Mail", "alice", "s3cret", "");
    PasswordForm* pass = m_bench->frame().passwordForm();
    PromptEdit* password = pass->field(PasswordForm::Password);
    m_bench->select(record);

    QVERIFY(!pass->isPasswordShown());
    QCOMPARE(password->shownText(), QStringLiteral("Password"));
    QVERIFY(password->showsPromptStyle());
    // The show/hide button shows the closed eye while the password is hidden.
    QVERIFY(sameImage(pass->showHideButton()->icon(), FormPictures::closedEye()));

    QTest::mouseClick(pass->showHideButton(), Qt::LeftButton);
    QVERIFY(pass->isPasswordShown());
    QCOMPARE(password->text(), QStringLiteral("s3cret"));
    QVERIFY(!password->showsPromptStyle());
    QVERIFY(sameImage(pass->showHideButton()->icon(), FormPictures::openEye()));
    // Clicking the button hands focus back to the tree rather than keeping it.
    QVERIFY(m_bench->tree().hasFocus());

    QTest::mouseClick(pass->showHideButton(), Qt::LeftButton);
    QVERIFY(!pass->isPasswordShown());
    QCOMPARE(password->shownText(), QStringLiteral("Password"));
    QVERIFY(sameImage(pass->showHideButton()->icon(), FormPictures::closedEye()));
    QVERIFY(m_bench->tree().hasFocus());

    // Selecting the record again always hides it.
    QTest::mouseClick(pass->showHideButton(), Qt::LeftButton);
    m_bench->select(m_bench->model().root());
    m_bench->select(record);
    QVERIFY(!pass->isPasswordShown());
    // Neither showing nor hiding the password alters its stored bytes.
    QCOMPARE(m_bench->data(record).text2, QByteArray("s3cret"));
    QVERIFY(!m_bench->model().isModified());
}

void TestRecordForms::recordWithoutPasswordStaysShown()
{
    // The record's password text is empty.
    const QModelIndex record = m_bench->addRecord(KindPassword, "Open", "bob", "", "");
    PasswordForm* pass = m_bench->frame().passwordForm();
    m_bench->select(record);
    // With no password to hide the form starts in the shown state with the open eye, and the field
    // displays its prompt.
    QVERIFY(pass->isPasswordShown());
    QVERIFY(sameImage(pass->showHideButton()->icon(), FormPictures::openEye()));
    QVERIFY(pass->field(PasswordForm::Password)->isShowingPrompt());
    QCOMPARE(m_bench->data(record).text2, QByteArray());
    QVERIFY(!m_bench->model().isModified());

    // Clicking the button leaves it shown, and focus still goes back to the tree.
    QTest::mouseClick(pass->showHideButton(), Qt::LeftButton);
    QVERIFY(pass->isPasswordShown());
    QVERIFY(sameImage(pass->showHideButton()->icon(), FormPictures::openEye()));
    QVERIFY(m_bench->tree().hasFocus());
}

void TestRecordForms::hiddenPasswordRefusesTypingAndPaste()
{
    const QModelIndex record = m_bench->addRecord(KindPassword, "Bank", "carol", "s3cret", "pin");
    m_bench->select(record);
    QWidget* password = control(KindPassword, PasswordForm::Password);
    PromptEdit* edit = field(KindPassword, PasswordForm::Password);
    password->setFocus(Qt::TabFocusReason);
    // Focusing a hidden password leaves the field empty rather than revealing the stored text.
    QVERIFY(edit->text().isEmpty());

    QTest::keyClicks(password, QStringLiteral("abc"));
    QVERIFY(edit->text().isEmpty());

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(edit->text().isEmpty());

    // Not even the prompt's own word.
    QGuiApplication::clipboard()->setText(QStringLiteral("Password"));
    QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(edit->shownText().isEmpty());
    // The refused input left nothing to undo; the cast relies on this control being a QLineEdit.
    QVERIFY(!qobject_cast<QLineEdit*>(password)->isUndoAvailable());

    QCOMPARE(textsOf(record), (Texts3{"carol", "s3cret", "pin"}));
    QVERIFY(!m_bench->model().isModified());
}

void TestRecordForms::editsGoOnlyToLoadedRecord_data()
{
    // Each row puts the form out of step with the tree or model without telling it, before the
    // typing.
    QTest::addColumn<QString>("meanwhile"); // what happens between the load and the typing
    QTest::newRow("another item made current unseen") << "moved";
    QTest::newRow("form hidden") << "hidden";
    QTest::newRow("record deleted unseen") << "deleted";
}

void TestRecordForms::editsGoOnlyToLoadedRecord()
{
    QFETCH(QString, meanwhile);
    const QModelIndex other = m_bench->addRecord(KindPassword, "Other", "bob", "pw", "note");
    // A persistent index becomes invalid when its row is removed, which is how the deleted case is
    // told apart below.
    const QPersistentModelIndex loaded = m_bench->addRecord(KindPassword, "Loaded", "alice", "s3cret", "pin");
    m_bench->select(loaded);
    PasswordForm* pass = m_bench->frame().passwordForm();
    // The form keeps the record it was loaded with, which the meanwhile cases then leave stale.
    QCOMPARE(pass->loadedRecord(), QModelIndex(loaded));
    QWidget* userName = control(KindPassword, PasswordForm::UserName);
    userName->setFocus(Qt::TabFocusReason);
    QVERIFY(userName->hasFocus());

    {
        // Nothing is told to the forms.
        const QSignalBlocker quiet(m_bench->tree().selectionModel());
        // moved changes the current item in the tree, hidden hides the form itself, and any other
        // value deletes the loaded record from the model.
        if (meanwhile == QLatin1String("moved"))
            m_bench->tree().selectionModel()->setCurrentIndex(other, QItemSelectionModel::ClearAndSelect);
        else if (meanwhile == QLatin1String("hidden"))
            pass->hide();
        else
            m_bench->model().deleteRecord(loaded);
    }
    // The flag is cleared so the check below measures only the typing, whatever the changes above
    // did to it.
    m_bench->model().setModified(false);
    QTest::keyClicks(userName, QStringLiteral("typed"));

    QCOMPARE(textsOf(other), (Texts3{"bob", "pw", "note"}));
    // Only the deleted case leaves the persistent index invalid.
    if (loaded.isValid())
        QCOMPARE(textsOf(loaded), (Texts3{"alice", "s3cret", "pin"}));
    QVERIFY(!m_bench->model().isModified());
    // A record that went takes its texts out of the form with it.
    if (!loaded.isValid()) {
        QVERIFY(pass->title().isEmpty());
        QVERIFY(pass->field(PasswordForm::Notes)->text().isEmpty());
    }
}

void TestRecordForms::undoNeverReachesAnotherRecord()
{
    const QModelIndex first = m_bench->addRecord(KindMiscellaneous, "First", "", "", "same");
    const QModelIndex second = m_bench->addRecord(KindMiscellaneous, "Second", "", "", "same");
    m_bench->select(first);
    QWidget* text = control(KindMiscellaneous, MiscellaneousForm::Text);
    text->setFocus(Qt::TabFocusReason);
    // Ctrl+End puts the cursor after "same"; typing X and erasing it leaves the text unchanged but
    // adds undo steps.
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_X);
    QTest::keyClick(text, Qt::Key_Backspace);
    // Leaves the field's undo history non-empty just before another record is loaded into it.
    QCOMPARE(textsOf(first)[2], QByteArray("same"));

    // The next record shows the same text; an undo there has nothing of the first to bring back.
    m_bench->select(second);
    text->setFocus(Qt::TabFocusReason);
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(textsOf(second)[2], QByteArray("same"));
    // The field still shows the second record's own text after the undo.
    QCOMPARE(field(KindMiscellaneous, MiscellaneousForm::Text)->text(), QStringLiteral("same"));
}

// typedInto is the field typed into before the form is hidden.
void TestRecordForms::hiddenFormForgetsRecord_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("typedInto");
    QTest::newRow("password") << int(KindPassword) << int(PasswordForm::Notes);
    QTest::newRow("registration") << int(KindRegistration) << int(RegistrationForm::Code);
    QTest::newRow("miscellaneous") << int(KindMiscellaneous) << int(MiscellaneousForm::Text);
}

void TestRecordForms::hiddenFormForgetsRecord()
{
    QFETCH(int, kind);
    QFETCH(int, typedInto);
    const QModelIndex record = m_bench->addRecord(kind, "Secret", "alice", "s3cret", "pin 1234");
    m_bench->select(record);
    RecordForm* shown = form(kind);
    // The password is shown first so the secret itself sits in the field before the form hides.
    if (kind == KindPassword) {
        QTest::mouseClick(m_bench->frame().passwordForm()->showHideButton(), Qt::LeftButton);
        QCOMPARE(field(kind, PasswordForm::Password)->text(), QStringLiteral("s3cret"));
    }
    // Typing leaves the text in the field's undo history too.
    typeInto(control(kind, typedInto), QStringLiteral("typed secret"));
    // Focus moves off the field before the form is hidden.
    m_bench->tree().setFocus();

    // Selecting the folder switches the pane away from this form.
    m_bench->select(m_bench->folder(kind));
    QVERIFY(shown->isHidden());
    // The hidden form drops its loaded record, title and texts.
    QVERIFY(!shown->loadedRecord().isValid());
    QVERIFY(shown->title().isEmpty());
    QVERIFY(shown->titleLine()->text().isEmpty());
    for (int i = 0; i < shown->fieldCount(); ++i) {
        PromptEdit* edit = shown->field(i);
        // Each field's member(i) must be empty as well as its text.
        QVERIFY(shown->member(i).isEmpty());
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(edit->shownText(), edit->prompt());
        // A line edit keeps its undo history itself, a plain text edit in its document, so each
        // kind is checked its own way.
        if (auto* line = qobject_cast<QLineEdit*>(edit->control()))
            QVERIFY(!line->isUndoAvailable());
        else
            QVERIFY(!qobject_cast<QPlainTextEdit*>(edit->control())->document()->isUndoAvailable());
    }
    // Only what was typed reached the record.
    Texts3 expected{"alice", "s3cret", "pin 1234"};
    // Same field-to-text mapping as elsewhere, counted from zero.
    expected[kind == KindMiscellaneous ? 2 : typedInto] = "typed secret";
    QCOMPARE(textsOf(record), expected);
}

void TestRecordForms::tabOrder_data()
{
    QTest::addColumn<int>("kind");
    // Object names of the controls in their expected tab order; the password form ends on the
    // show/hide button.
    QTest::addColumn<QStringList>("order");
    QTest::newRow("password") << int(KindPassword)
                              << QStringList{"userName", "password", "notes", "showHide"};
    QTest::newRow("registration") << int(KindRegistration) << QStringList{"name", "code", "other"};
}

void TestRecordForms::tabOrder()
{
    QFETCH(int, kind);
    QFETCH(QStringList, order);
    m_bench->select(m_bench->addRecord(kind, "Order", "a", "b", "c"));
    QWidget* current = form(kind)->findChild<QWidget*>(order.first());
    current->setFocus(Qt::TabFocusReason);
    for (const QString& name : order) {
        // Each Tab must move focus to the next name; where the final Tab lands is not checked.
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The title line never takes focus, so it is outside the tab order.
    QCOMPARE(form(kind)->findChildren<QWidget*>(QStringLiteral("title")).first()->focusPolicy(), Qt::NoFocus);
}

void TestRecordForms::toolTips_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");
    // An empty tip means the control must show no tooltip.
    QTest::newRow("user name") << int(KindPassword) << "userName"
                               << "Name";
    QTest::newRow("password") << int(KindPassword) << "password"
                              << "Password";
    QTest::newRow("notes") << int(KindPassword) << "notes"
                           << "Login notes, web address, etc";
    QTest::newRow("show/hide") << int(KindPassword) << "showHide"
                               << "Click here to show or hide your password";
    QTest::newRow("registration name") << int(KindRegistration) << "name"
                                       << "Full name program is registered to";
    QTest::newRow("registration code") << int(KindRegistration) << "code"
                                       << "Code supplied by software vendor";
    QTest::newRow("other information") << int(KindRegistration) << "other"
                                       << "Information to remember later";
    QTest::newRow("miscellaneous text has none") << int(KindMiscellaneous) << "text"
                                                 << "";
}

void TestRecordForms::toolTips()
{
    QFETCH(int, kind);
    QFETCH(QString, control);
    QFETCH(QString, tip);
    m_bench->select(m_bench->addRecord(kind, "Tipped"));
    QWidget* target = form(kind)->findChild<QWidget*>(control);
    QVERIFY(target);
    // The tip event goes where the mouse rests, which for a multi-line field is its viewport.
    const QPoint at(target->width() / 2, target->height() / 2);
    // A plain text edit's centre lies on its viewport child, so the event goes there; a line edit
    // has no child there and gets the event itself.
    QWidget* under = target->childAt(at) ? target->childAt(at) : target;
    // Any tip left from an earlier row is hidden so it cannot satisfy this row's check.
    QToolTip::hideText();
    // The local position is mapped into the receiving widget, while the global one is taken from
    // the target's centre.
    QHelpEvent event(QEvent::ToolTip, under->mapFrom(target, at), target->mapToGlobal(at));
    QApplication::sendEvent(under, &event);
    if (tip.isEmpty())
        QVERIFY(!QToolTip::isVisible());
    else
        QTRY_COMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
}

QTEST_MAIN(TestRecordForms)
#include "tst_recordforms.moc"
