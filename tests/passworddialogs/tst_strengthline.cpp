// The strength line under a password field: what it says for what is typed, and blank for nothing.
#include "passworddialogs/strengthline.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// QTest runs each private slot; describes takes its rows from describes_data.
class TestStrengthLine : public QObject
{
    Q_OBJECT

private slots:
    void describes_data();
    void describes();
    void followsTheField();
};

void TestStrengthLine::describes_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("word");

    QTest::newRow("common") << QStringLiteral("password") << QStringLiteral("weak");
    QTest::newRow("10 random") << QStringLiteral("k7#Qm2!vZx") << QStringLiteral("fair");
    QTest::newRow("14 random") << QStringLiteral("k7#Qm2!vZx9@Rp") << QStringLiteral("good");
    QTest::newRow("20 random") << QStringLiteral("k7#Qm2!vZx9@Rp4#Kd8&") << QStringLiteral("excellent");
    // This row has no expected word, so only the line's format and its match with estimateStrength
    // are checked.
    QTest::newRow("outside ASCII") << QStringLiteral("gr\u00fc\u00dfe \u2603") << QString();
}

void TestStrengthLine::describes()
{
    QFETCH(QString, password);
    QFETCH(QString, word);

    // Built from the raw characters so it has a buffer of its own; a plain copy would share
    // password's data and would change along with it if rate wrote to it.
    const QString original(password.constData(), password.size()); // a copy of its own
    StrengthLine line;
    line.rate(password);
    // Rated in UTF-8, the form the password is kept in.
    const PasswordStrength expected = estimateStrength(password.toUtf8());
    QVERIFY(line.strength());
    QCOMPARE(line.strength()->entropyBits, expected.entropyBits);
    // The line reads "Strength: " followed by the rating's word and the bits rounded to the
    // nearest whole number, so 39.4 bits shows as 39.
    QCOMPARE(line.text(), QStringLiteral("Strength: %1 (%2 bits)")
                              .arg(PasswordStrength::word(expected.rating))
                              .arg(qRound(expected.entropyBits)));
    if (!word.isEmpty())
        QCOMPARE(PasswordStrength::word(line.strength()->rating), word);
    // The caller's text is left as it was.
    QCOMPARE(password, original);
}

void TestStrengthLine::followsTheField()
{
    QLineEdit field;
    field.setText(QStringLiteral("password"));
    StrengthLine line;
    // follow rates the text the field already holds, so "password" is described before anything is
    // typed.
    line.follow(&field);
    QCOMPARE(line.text(), QStringLiteral("Strength: weak (0 bits)"));

    field.clear();
    // Emptying the field blanks the line and leaves no strength at all.
    QVERIFY(line.text().isEmpty());
    QVERIFY(!line.strength());
    field.setFocus();
    // Typed key by key, so the line is rated again each time the text changes.
    QTest::keyClicks(&field, QStringLiteral("k7#Qm2!vZx9@Rp4#Kd8&"));
    QCOMPARE(PasswordStrength::word(line.strength()->rating), QStringLiteral("excellent"));
    QCOMPARE(line.text(), StrengthLine::describe(estimateStrength("k7#Qm2!vZx9@Rp4#Kd8&")));
    // Ctrl+A then Delete empties the field as a user would, and the line goes blank again.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Delete);
    QVERIFY(line.text().isEmpty());
}

QTEST_MAIN(TestStrengthLine)
#include "tst_strengthline.moc"
