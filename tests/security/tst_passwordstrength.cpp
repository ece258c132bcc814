// The strength rating: where each step starts, and zxcvbn's estimate passed through for texts
// people type.
#include "security/passwordstrength.h"

#include <QTest>

#include <zxcvbn.h>

#include <cmath>

// The registration lets StrengthRating serve as a data column.
Q_DECLARE_METATYPE(StrengthRating)

class TestPasswordStrength : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void estimates_data();
    void estimates();
    void generatedNeverAboveItsBits_data();
    void generatedNeverAboveItsBits();
    void words();
};

void TestPasswordStrength::steps_data()
{
    QTest::addColumn<double>("bits");
    QTest::addColumn<StrengthRating>("rating");

    // Each step starts exactly at its bound of 50, 70 or 100 bits, and a value just under a bound
    // stays in the step below.
    QTest::newRow("none") << 0.0 << StrengthRating::Weak;
    QTest::newRow("just under fair") << 49.99 << StrengthRating::Weak;
    QTest::newRow("fair") << 50.0 << StrengthRating::Fair;
    QTest::newRow("just under good") << 69.99 << StrengthRating::Fair;
    QTest::newRow("good") << 70.0 << StrengthRating::Good;
    QTest::newRow("just under excellent") << 99.99 << StrengthRating::Good;
    QTest::newRow("excellent") << 100.0 << StrengthRating::Excellent;
    QTest::newRow("far beyond") << 600.0 << StrengthRating::Excellent;
}

void TestPasswordStrength::steps()
{
    QFETCH(double, bits);
    QFETCH(StrengthRating, rating);
    QCOMPARE(PasswordStrength::ratingFor(bits), rating);
}

void TestPasswordStrength::estimates_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<StrengthRating>("rating");

    // A null array stands for the empty text.
    QTest::newRow("empty") << QByteArray() << StrengthRating::Weak;
    QTest::newRow("common word") << QByteArray("password") << StrengthRating::Weak;
    QTest::newRow("keyboard walk") << QByteArray("qwertyuiop") << StrengthRating::Weak;
    QTest::newRow("word with substitutions") << QByteArray("P@ssw0rd1") << StrengthRating::Weak;
    QTest::newRow("random 10") << QByteArray("k7#Qm2!vZx") << StrengthRating::Fair;
    QTest::newRow("random 14") << QByteArray("k7#Qm2!vZx9@Rp") << StrengthRating::Good;
    QTest::newRow("random 20") << QByteArray("k7#Qm2!vZx9@Rp4#Kd8&") << StrengthRating::Excellent;
    // zxcvbn knows words in ASCII only: other letters are weighed as random bytes.
    QTest::newRow("UTF-8 weighed as bytes") << QByteArray("p\xc3\xa4ssw\xc3\xb6rd") << StrengthRating::Fair;
}

void TestPasswordStrength::estimates()
{
    QFETCH(QByteArray, password);
    QFETCH(StrengthRating, rating);

    const PasswordStrength strength = estimateStrength(password);
    // The bits are zxcvbn's own figure, raised to 0 when it is negative, with no other change.
    QCOMPARE(strength.entropyBits, std::max(0.0, ZxcvbnMatch(password.constData(), nullptr, nullptr)));
    QCOMPARE(strength.rating, rating);
    // The rating follows from the bits alone, by the same steps as ratingFor.
    QCOMPARE(strength.rating, PasswordStrength::ratingFor(strength.entropyBits));

    // A view of part of a longer text weighs that part alone.
    const QByteArray longer = password + "Zq9!Zq9!";
    // The first password.size() bytes of a longer array have no terminator after them, so this
    // checks that only the view's bytes are weighed and none of the text after them.
    QCOMPARE(estimateStrength(QByteArrayView(longer).first(password.size())).entropyBits,
             strength.entropyBits);
}

void TestPasswordStrength::generatedNeverAboveItsBits_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<double>("generatedBits");
    QTest::addColumn<double>("bits");
    QTest::addColumn<StrengthRating>("rating");

    // 6 × log2 7,776 is about 77.55 bits, which falls in Good (70 to under 100).
    const double sixWords = 6 * std::log2(7776.0);
    QTest::newRow("six words") << QByteArray("ethically essay volatile versus shame zippy") << sixWords
                               << sixWords << StrengthRating::Good;
    QTest::newRow("zxcvbn lower") << QByteArray("password") << 100.0 << 0.0 << StrengthRating::Weak;
    QTest::newRow("random 20") << QByteArray("k7#Qm2!vZx9@Rp4#Kd8&") << 131.0
                               << std::max(0.0, ZxcvbnMatch("k7#Qm2!vZx9@Rp4#Kd8&", nullptr, nullptr))
                               << StrengthRating::Excellent;
}

void TestPasswordStrength::generatedNeverAboveItsBits()
{
    QFETCH(QByteArray, password);
    QFETCH(double, generatedBits);
    QFETCH(double, bits);
    QFETCH(StrengthRating, rating);

    // The rows expect the smaller of the generated bits and zxcvbn's figure: six words keep their
    // generated 77.55 bits, "password" drops to 0 even though 100 were claimed, and the 20 random
    // characters take zxcvbn's figure instead of 131.
    const PasswordStrength strength = estimateStrength(password, generatedBits);
    QCOMPARE(strength.entropyBits, bits);
    QCOMPARE(strength.rating, rating);
}

void TestPasswordStrength::words()
{
    // Each rating has its own lowercase word.
    QCOMPARE(PasswordStrength::word(StrengthRating::Weak), QStringLiteral("weak"));
    QCOMPARE(PasswordStrength::word(StrengthRating::Fair), QStringLiteral("fair"));
    QCOMPARE(PasswordStrength::word(StrengthRating::Good), QStringLiteral("good"));
    QCOMPARE(PasswordStrength::word(StrengthRating::Excellent), QStringLiteral("excellent"));
}

QTEST_GUILESS_MAIN(TestPasswordStrength)
#include "tst_passwordstrength.moc"
