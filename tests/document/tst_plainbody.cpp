/*
 * Checks that a body being filled by deciphering on one thread can be read on another while it
 * grows. A reader calls waitFor with ever larger sizes, compares each new stretch of data against
 * the plain bytes, and stops when a call brings nothing new and falls short of what it asked for.
 * Filler starts the fill on its own thread as it is built and joins it in finish or its
 * destructor, so the fill's result is read only after the thread has ended. Cipher text the cipher
 * refuses must release a waiting reader with less than it asked for, and the fill must report
 * failure.
 */
#include "cipherbytes.h"
#include "document/plainbody.h"
#include "security/compatiblecipher.h"

#include <QTest>

#include <limits>
#include <thread>

namespace {

// Large enough to be handed over in many steps.
constexpr int LargeSize = 600 * 1024 + 5;

// Enciphers a copy in place, so the caller's bytes stay as given. An empty result marks a refusal,
// which the tests check with isEmpty before using it.
QByteArray enciphered(const QByteArray& plain, const QByteArray& keyText)
{
    QByteArray stream = plain;
    return CompatibleCipher(keyText).encipher(stream) ? stream : QByteArray();
}

// Fills a body on a thread of its own, as loading does, while the test reads it.
class Filler
{
public:
    // The thread starts in the initializer list after m_cipher and m_deciphered are built, because
    // members are initialized in declaration order and m_thread is declared last. cipherText is
    // captured by copy, but body and this are captured by reference, so the body must outlive the
    // Filler.
    Filler(PlainBody& body, const QByteArray& cipherText, const QByteArray& keyText)
        : m_cipher(keyText), m_thread([&, cipherText] { m_deciphered = body.fill(m_cipher, cipherText); })
    {}
    // Joining here means a test that returns early on a failed check still waits for the thread
    // before the body it writes to is destroyed.
    ~Filler() { finish(); }
    bool finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_deciphered;
    }

private:
    CompatibleCipher m_cipher;
    bool m_deciphered = false;
    std::thread m_thread;
};

} // namespace

class TestPlainBody : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatIsDeciphered_data();
    void readsWhatIsDeciphered();
    void refusedCipherTextLetsTheReaderGo_data();
    void refusedCipherTextLetsTheReaderGo();
};

void TestPlainBody::readsWhatIsDeciphered_data()
{
    QTest::addColumn<int>("plainSize");
    QTest::addColumn<int>("readStep"); // how much more the reader asks for each time

    QTest::newRow("empty body") << 0 << 100;
    QTest::newRow("small body, one byte at a time") << 5000 << 1;
    QTest::newRow("large body, small reads") << LargeSize << 97;
    QTest::newRow("large body, reads past the steps") << LargeSize << 70000;
    QTest::newRow("large body, one read of it all") << LargeSize << std::numeric_limits<int>::max();
}

void TestPlainBody::readsWhatIsDeciphered()
{
    QFETCH(int, plainSize);
    QFETCH(int, readStep);

    const QByteArray plain = patternBytes(plainSize, 21);
    const QByteArray cipherText = enciphered(plain, "hunter2");
    QVERIFY(!cipherText.isEmpty());

    PlainBody body(cipherText.size());
    Filler filler(body, cipherText, "hunter2");
    qsizetype have = 0;
    for (;;) {
        // Each pass asks for readStep bytes beyond what is already held. With a step of 97 the
        // first call asks for 97, and if it returns 97 the next asks for 194.
        const qsizetype wanted = have + readStep;
        const qsizetype now = body.waitFor(wanted);
        QVERIFY(now >= have);
        // A call that gains nothing and still falls short of the wish means the fill is over. The
        // empty body ends here on the first pass, where 0 comes back for a wish of 100.
        if (now == have && now < wanted)
            break; // nothing more is coming
        // waitFor may hand back more than was asked, but never less than the wanted amount, or
        // less than the whole plain text when that is smaller.
        QVERIFY(now >= std::min<qsizetype>(wanted, plain.size()));
        QVERIFY(now <= plain.size());
        QCOMPARE(QByteArrayView(body.data() + have, now - have),
                 QByteArrayView(plain).sliced(have, now - have));
        have = now;
    }
    QVERIFY(filler.finish());
    QCOMPARE(have, plain.size());
    QCOMPARE(body.waitFor(1), plain.size()); // all of it is there now, whatever is asked
}

void TestPlainBody::refusedCipherTextLetsTheReaderGo_data()
{
    QTest::addColumn<QByteArray>("cipherText");
    QTest::addColumn<QByteArray>("keyText");

    const QByteArray small = enciphered(patternBytes(5000, 4), "secret");
    const QByteArray large = enciphered(patternBytes(LargeSize, 5), "secret");
    QTest::newRow("small, bad padding") << withBadPadding(small) << QByteArray("secret");
    QTest::newRow("large, bad padding") << withBadPadding(large) << QByteArray("secret");
    QTest::newRow("large, wrong key") << large << QByteArray("Secret");
    QTest::newRow("large, not whole blocks") << large.left(large.size() - 3) << QByteArray("secret");
}

void TestPlainBody::refusedCipherTextLetsTheReaderGo()
{
    QFETCH(QByteArray, cipherText);
    QFETCH(QByteArray, keyText);

    PlainBody body(cipherText.size());
    Filler filler(body, cipherText, keyText);
    // A reader asking for everything is let go when the cipher gives up.
    QVERIFY(body.waitFor(cipherText.size()) < cipherText.size());
    // finish joins the thread, so the false result from the refused fill is read only once fill
    // has returned.
    QVERIFY(!filler.finish());
}

QTEST_GUILESS_MAIN(TestPlainBody)
#include "tst_plainbody.moc"
