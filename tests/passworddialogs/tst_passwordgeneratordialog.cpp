// The Password Generator dialog driven as a user would, with a random source of fixed output: the
// options reach the generator, the strength line rates what is shown, and Use and Cancel hand the
// password over or drop it.
#include "fixedrandom.h"
#include "passworddialogs/passwordgeneratordialog.h"
#include "passworddialogs/strengthline.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// Restarts its numbers on demand, so each Generate of a test starts from the same point.
class RestartingRandom : public RandomSource
{
public:
    // Keeps the numbers to be handed out in turn; m_drawn counts the draws since construction or
    // the last restart.
    explicit RestartingRandom(QList<quint32> numbers) : m_numbers(std::move(numbers)) {}
    // Indexes by the draw count modulo the list size, so the list repeats: with {0, 26, 52, 62}
    // the fifth draw gives 0 again. The count goes up after the read.
    quint32 next() override { return m_numbers.at(m_drawn++ % m_numbers.size()); }
    // Sets the count back, so the next draw is the first number of the list once more.
    void restart() { m_drawn = 0; }
    qsizetype drawn() const { return m_drawn; }

private:
    QList<quint32> m_numbers;
    qsizetype m_drawn = 0;
};

// Looks the widget up by object name among all descendants, since findChild searches recursively
// by default. On a miss it logs the name and returns null, so a failing test shows which widget
// was not found.
template <typename T> T* child(QWidget& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        qWarning("no child named %s", qPrintable(name));
    return found;
}

// Clicks a check box or radio button on its indicator: a click past the end of its text, where a
// wide box in a layout has its centre, does nothing.
void clickBox(QAbstractButton* button)
{
    // initFrom copies the button's rectangle, state and direction into the option, which the style
    // needs to place the indicator.
    QStyleOptionButton option;
    option.initFrom(button);
    // qobject_cast gives null for a check box, so anything that is not a radio button is measured
    // as a check box.
    const bool radio = qobject_cast<QRadioButton*>(button);
    // The indicator's rectangle is in the button's own coordinates, the same ones mouseClick takes
    // for its position.
    const QRect indicator = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}

// Selects the spin box's text and types a number over it.
void typeNumber(QSpinBox* spin, int value)
{
    // Ctrl+A selects all the text, so the typed digits replace the value instead of joining what
    // is already there.
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::number(value));
}

// The text of the password field, which is what the user sees.
QString shown(QWidget& dialog)
{
    return child<QLineEdit>(dialog, QStringLiteral("passwordEdit"))->text();
}

} // namespace

// QTest runs each private slot as a test; a slot named X_data fills the rows that X then reads
// with QFETCH.
class TestPasswordGeneratorDialog : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheOptionsGiven();
    void optionsReachTheGenerator_data();
    void optionsReachTheGenerator();
    void lastClassCannotBeLeftOut();
    void lengthHoldsOneOfEachClass();
    void generateMakesAnother();
    void useHandsThePasswordOver();
    void cancelDropsIt();
};

// With empty options the dialog opens on its defaults and has already generated a password. With
// word options it shows a phrase and keeps the character rules for the caller.
void TestPasswordGeneratorDialog::opensWithTheOptionsGiven()
{
    MixedRandom source;
    PasswordGeneratorDialog defaults({}, nullptr, source);
    QCOMPARE(child<QSpinBox>(defaults, QStringLiteral("lengthSpin"))->value(), 20);
    QVERIFY(child<QRadioButton>(defaults, QStringLiteral("charactersRadio"))->isChecked());
    for (const char* name : {"upperCheck", "lowerCheck", "digitsCheck", "symbolsCheck"})
        QVERIFY(child<QCheckBox>(defaults, QLatin1String(name))->isChecked());
    QVERIFY(!child<QCheckBox>(defaults, QStringLiteral("lookAlikesCheck"))->isChecked());
    QVERIFY(!child<QSpinBox>(defaults, QStringLiteral("wordsSpin"))->isEnabled());
    QCOMPARE(shown(defaults).size(), 20);
    // The dialog keeps the password as bytes, so the field's text is turned into Latin-1 bytes to
    // be compared with them.
    QCOMPARE(shown(defaults).toLatin1(), defaults.password().view().toByteArray());
    // The expected line is built from the dialog's own password and entropy, which ties the line
    // to the generator's bits rather than to fixed wording.
    QCOMPARE(child<StrengthLine>(defaults, QStringLiteral("strengthLine"))->text(),
             StrengthLine::describe(estimateStrength(defaults.password().view(), defaults.entropyBits())));

    GeneratorOptions words;
    words.kind = GeneratorOptions::Kind::Words;
    words.words.words = 3;
    words.words.separator = "_";
    words.characters.length = 9;
    words.characters.classes = CharacterClass::Digits;
    // Three draws for three words, which the dialog joins with the "_" separator.
    ScriptedRandom fixed({0, 26, 52});
    PasswordGeneratorDialog phrase(words, nullptr, fixed);
    QVERIFY(child<QRadioButton>(phrase, QStringLiteral("wordsRadio"))->isChecked());
    // While Words is chosen, the controls for the character kind are disabled.
    QVERIFY(!child<QSpinBox>(phrase, QStringLiteral("lengthSpin"))->isEnabled());
    QVERIFY(!child<QCheckBox>(phrase, QStringLiteral("digitsCheck"))->isEnabled());
    QCOMPARE(shown(phrase), QStringLiteral("abacus_acclimate_acutely"));
    // Rated by the 39 bits three words hold, not by how random the words look.
    QCOMPARE(child<StrengthLine>(phrase, QStringLiteral("strengthLine"))->text(),
             QStringLiteral("Strength: weak (39 bits)"));
    // The rules of the kind not in use are kept for the caller.
    const GeneratorOptions back = phrase.options();
    QCOMPARE(back.characters.length, 9);
    QCOMPARE(back.characters.classes, CharacterClasses(CharacterClass::Digits));
    QCOMPARE(back.words.separator, QByteArray("_"));
}

void TestPasswordGeneratorDialog::optionsReachTheGenerator_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("length"); // 0 leaves it
    QTest::addColumn<int>("words");  // 0 leaves it
    QTest::addColumn<QString>("expected");

    // The source gives 0, 26, 52, 62 over and over: 'A', 'a', '0' and '!' with every class.
    QTest::newRow("defaults") << QStringList() << 0 << 0 << QStringLiteral("Aa0!Aa0!Aa0!Aa0!Aa0!");
    // Length 8 takes the four-character cycle twice.
    QTest::newRow("length 8") << QStringList() << 8 << 0 << QStringLiteral("Aa0!Aa0!");
    // Clicking a box that starts checked unchecks it, so each name in the list leaves that class
    // out.
    QTest::newRow("no symbols") << QStringList{"symbolsCheck"} << 6 << 0 << QStringLiteral("Aa0Aa0");
    QTest::newRow("upper only") << QStringList{"lowerCheck", "digitsCheck", "symbolsCheck"} << 4 << 0
                                << QStringLiteral("AUAU");
    // Without look-alikes: 24 upper, 24 lower, 8 digits, then symbols from '!'.
    QTest::newRow("no look-alikes") << QStringList{"lookAlikesCheck"} << 4 << 0 << QStringLiteral("Ac6)");
    // Four words come out joined by spaces when no separator is given.
    QTest::newRow("words") << QStringList{"wordsRadio"} << 0 << 4
                           << QStringLiteral("abacus acclimate acutely affection");
    // Choosing Characters again puts the character options back in force.
    QTest::newRow("back to characters")
        << QStringList{"wordsRadio", "charactersRadio"} << 4 << 0 << QStringLiteral("Aa0!");
}

void TestPasswordGeneratorDialog::optionsReachTheGenerator()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, length);
    QFETCH(int, words);
    QFETCH(QString, expected);

    // Created before the dialog, because the dialog draws from it when it first generates.
    RestartingRandom source({0, 26, 52, 62});
    PasswordGeneratorDialog dialog({}, nullptr, source);
    // The window must be shown and exposed, so that layouts have given the boxes their size,
    // before clicks aimed at indicator positions can land.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const QString& name : std::as_const(clicks))
        clickBox(child<QAbstractButton>(dialog, name));
    if (length)
        typeNumber(child<QSpinBox>(dialog, QStringLiteral("lengthSpin")), length);
    if (words)
        typeNumber(child<QSpinBox>(dialog, QStringLiteral("wordsSpin")), words);

    // Opening the dialog and changing options can already draw numbers, so the source is restarted
    // to make the Generate click start from 0.
    source.restart();
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("generateButton")), Qt::LeftButton);
    QCOMPARE(shown(dialog), expected);
    // The strength line is rated on the expected text with the dialog's entropy for the chosen
    // options.
    QCOMPARE(child<StrengthLine>(dialog, QStringLiteral("strengthLine"))->text(),
             StrengthLine::describe(estimateStrength(expected.toLatin1(), dialog.entropyBits())));
}

// Once only one class is left checked, its box is disabled, so the generator is never left with no
// classes.
void TestPasswordGeneratorDialog::lastClassCannotBeLeftOut()
{
    MixedRandom source;
    PasswordGeneratorDialog dialog({}, nullptr, source);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Unchecks three of the four default classes, leaving digits alone.
    for (const char* name : {"upperCheck", "lowerCheck", "symbolsCheck"})
        clickBox(child<QCheckBox>(dialog, QLatin1String(name)));
    auto* digits = child<QCheckBox>(dialog, QStringLiteral("digitsCheck"));
    // Digits is now the last class, so its box is disabled.
    QVERIFY(!digits->isEnabled());
    // Clicking the disabled box has no effect, so it stays checked.
    clickBox(digits);
    QVERIFY(digits->isChecked());
    // Twenty digits: the default length with digits as the only class.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{20}$")).match(shown(dialog)).hasMatch());

    // Checking upper case again gives two classes, so digits can be left out once more.
    clickBox(child<QCheckBox>(dialog, QStringLiteral("upperCheck")));
    QVERIFY(digits->isEnabled());
}

// The shortest allowed length equals the number of chosen classes, so each class can appear at
// least once: 4 with all four, 1 with digits alone.
void TestPasswordGeneratorDialog::lengthHoldsOneOfEachClass()
{
    MixedRandom source;
    PasswordGeneratorDialog dialog({}, nullptr, source);
    auto* length = child<QSpinBox>(dialog, QStringLiteral("lengthSpin"));
    QCOMPARE(length->minimum(), 4);
    // QSpinBox clamps a value below its minimum, so asking for 2 gives 4, and the password follows
    // at that length.
    length->setValue(2);
    QCOMPARE(length->value(), 4);
    QCOMPARE(shown(dialog).size(), 4);
    // click() toggles each box without needing the dialog shown or laid out, unlike the mouse
    // clicks of clickBox.
    for (const char* name : {"upperCheck", "lowerCheck", "symbolsCheck"})
        child<QCheckBox>(dialog, QLatin1String(name))->click();
    QCOMPARE(length->minimum(), 1);
    length->setValue(1);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]$")).match(shown(dialog)).hasMatch());
}

// QSet holds each text once, so a size of 6 shows that the opening password and the five generated
// ones all differ.
void TestPasswordGeneratorDialog::generateMakesAnother()
{
    MixedRandom source;
    PasswordGeneratorDialog dialog({}, nullptr, source);
    QSet<QString> seen{shown(dialog)};
    auto* generate = child<QPushButton>(dialog, QStringLiteral("generateButton"));
    for (int i = 0; i < 5; ++i) {
        generate->click();
        QCOMPARE(shown(dialog).size(), 20);
        seen.insert(shown(dialog));
    }
    QCOMPARE(seen.size(), 6);
}

void TestPasswordGeneratorDialog::useHandsThePasswordOver()
{
    ScriptedRandom source({0, 26, 52, 62});
    PasswordGeneratorDialog dialog({}, nullptr, source);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeNumber(child<QSpinBox>(dialog, QStringLiteral("lengthSpin")), 12);
    // Use accepts the dialog and leaves the generated password in place.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("useButton")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // What the caller receives is exactly what the field shows.
    QCOMPARE(dialog.password().view(), QByteArrayView(shown(dialog).toLatin1()));
    QCOMPARE(dialog.password().size(), 12);
    // options() reports the length that was typed in, for the caller to keep.
    QCOMPARE(dialog.options().characters.length, 12);
    // Twelve characters drawn from all four default classes must rate above 70 bits.
    QVERIFY(dialog.entropyBits() > 70);
}

void TestPasswordGeneratorDialog::cancelDropsIt()
{
    MixedRandom source;
    PasswordGeneratorDialog dialog({}, nullptr, source);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A password exists before Cancel, so an empty one afterwards comes from Cancel.
    QVERIFY(!dialog.password().isEmpty());
    // Cancel rejects the dialog and clears both the stored password and the field.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cancelButton")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.password().isEmpty());
    QVERIFY(shown(dialog).isEmpty());
}

// Creates the QApplication the widgets need and runs the slots of the test class.
QTEST_MAIN(TestPasswordGeneratorDialog)
#include "tst_passwordgeneratordialog.moc"
