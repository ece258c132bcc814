#include "document/backgrounddecipher.h"
#include "security/filecipher.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

namespace {

// Below about 256 KiB the body is deciphered before any reading; above it, on a worker.
constexpr int ThreadedSize = 600 * 1024 + 5;

QByteArray patternBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray enciphered(const QByteArray& plain, const QByteArray& keyText)
{
    QByteArray stream = plain;
    return CFileCipher(keyText).Encipher(stream) ? stream : QByteArray();
}

// The last plain byte is the padding length: flipping its top bit through the block before it
// makes the padding impossible, whatever the key.
QByteArray withBadPadding(QByteArray cipherText)
{
    cipherText[cipherText.size() - 9] = char(cipherText[cipherText.size() - 9] ^ 0x80);
    return cipherText;
}

} // namespace

class TestBackgroundDecipher : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatIsDeciphered_data();
    void readsWhatIsDeciphered();
    void refusedCipherText_data();
    void refusedCipherText();
    void finishWaitsForTheWorker();
    void droppedUnreadWaitsForTheWorker();
};

void TestBackgroundDecipher::readsWhatIsDeciphered_data()
{
    QTest::addColumn<int>("plainSize");
    QTest::addColumn<int>("readStep"); // how much more the reader asks for each time

    QTest::newRow("empty body") << 0 << 100;
    QTest::newRow("small body, one byte at a time") << 5000 << 1;
    QTest::newRow("large body, small reads") << ThreadedSize << 97;
    QTest::newRow("large body, reads past the steps") << ThreadedSize << 70000;
    QTest::newRow("large body, one read of it all") << ThreadedSize << std::numeric_limits<int>::max();
}

void TestBackgroundDecipher::readsWhatIsDeciphered()
{
    QFETCH(int, plainSize);
    QFETCH(int, readStep);

    const QByteArray plain = patternBytes(plainSize, 21);
    const QByteArray cipherText = enciphered(plain, "hunter2");
    QVERIFY(!cipherText.isEmpty());

    CBackgroundDecipher body(cipherText, std::make_unique<CFileCipher>("hunter2"));
    qsizetype have = 0;
    for (;;) {
        const qsizetype wanted =
            std::min<qsizetype>(have + readStep, std::numeric_limits<qsizetype>::max() / 2);
        const qsizetype now = body.waitFor(wanted);
        QVERIFY(now >= have);
        QVERIFY(now <= cipherText.size());
        if (now < wanted && now == have)
            break; // nothing more is coming
        QVERIFY(now >= std::min<qsizetype>(wanted, plain.size()));
        QCOMPARE(QByteArrayView(body.data() + have, now - have),
                 QByteArrayView(plain).sliced(have, now - have));
        have = now;
    }
    QVERIFY(body.finish());
    QCOMPARE(have, plain.size());
    QCOMPARE(body.waitFor(cipherText.size() + 1), plain.size());
}

void TestBackgroundDecipher::refusedCipherText_data()
{
    QTest::addColumn<QByteArray>("cipherText");
    QTest::addColumn<QByteArray>("keyText");

    const QByteArray small = enciphered(patternBytes(5000, 4), "secret");
    const QByteArray large = enciphered(patternBytes(ThreadedSize, 5), "secret");
    QTest::newRow("small, bad padding") << withBadPadding(small) << QByteArray("secret");
    QTest::newRow("large, bad padding") << withBadPadding(large) << QByteArray("secret");
    QTest::newRow("large, wrong key") << withBadPadding(large) << QByteArray("Secret");
    QTest::newRow("large, not whole blocks") << large.left(large.size() - 3) << QByteArray("secret");
}

void TestBackgroundDecipher::refusedCipherText()
{
    QFETCH(QByteArray, cipherText);
    QFETCH(QByteArray, keyText);

    CBackgroundDecipher body(cipherText, std::make_unique<CFileCipher>(keyText));
    // A reader asking for everything is let go when the worker gives up.
    QVERIFY(body.waitFor(cipherText.size()) <= cipherText.size());
    QVERIFY(!body.finish());
    QVERIFY(!body.finish()); // asking again changes nothing
}

void TestBackgroundDecipher::finishWaitsForTheWorker()
{
    const QByteArray plain = patternBytes(ThreadedSize, 8);
    const QByteArray cipherText = enciphered(plain, "pw");
    CBackgroundDecipher body(cipherText, std::make_unique<CFileCipher>("pw"));
    QVERIFY(body.finish());
    QCOMPARE(body.waitFor(1), plain.size()); // all of it is there now, whatever was asked
    QCOMPARE(QByteArrayView(body.data(), plain.size()), QByteArrayView(plain));
}

void TestBackgroundDecipher::droppedUnreadWaitsForTheWorker()
{
    // The worker reads the cipher text until it is done: dropping the reader must wait for that,
    // or the buffer freed below would still be read (the sanitizer build reports it).
    for (int round = 0; round < 3; ++round) {
        QByteArray cipherText = enciphered(patternBytes(ThreadedSize, 6), "pw");
        {
            const CBackgroundDecipher body(cipherText, std::make_unique<CFileCipher>("pw"));
        }
        cipherText = QByteArray();
    }
}

QTEST_GUILESS_MAIN(TestBackgroundDecipher)
#include "tst_backgrounddecipher.moc"
