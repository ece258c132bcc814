/*
 * Tests the password-based strong cipher format and the cost calibration for its key derivation.
 * initTestCase first opens known-secret.qly with the compatible cipher to get m_body. Known-answer
 * tests then pin key derivation, writing and reading against a fixed strong file made from that
 * body. Other tests round-trip fresh headers and damage the known file by truncation, single bit
 * flips and rewritten header fields, checking which StrongError each damage yields and which field
 * is judged first. Calibration arithmetic is driven through an injected timing function, and only
 * the last test times real derivations.
 */
#include "cipherbytes.h"
#include "security/argon2calibration.h"
#include "security/compatiblecipher.h"
#include "security/strongcipher.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <numeric>

namespace {

using namespace std::chrono_literals;

// The strong form of known-secret.qly, computed apart from this code: password "secret", salt
// 00..0f, nonce 20..37, time cost 2, 8192 KiB.
const QByteArray KnownFileHex =
    "26201212010001000200000000200000000102030405060708090a0b0c0d0e0f202122232425262728292a2b2c2d2e2f"
    "3031323334353637c52499f147b0b711908df2298801cd0ad94657750cea8131c2320e43f1ce2ac074a70665da41a420"
    "5c7816aa26adf2aeb9a0a27f4df9d89e398edbc7eaf5a1435be880b0aa561a52d188875c49e43952cf1b7e706b6922b0"
    "57508425f74e763b463563fd69dde82e4eb56dba1bb84790a2d4afa77d20b4fe9ac5fd3f0d1011ae";
// The key derived from "secret" and the known header, as hex; its 32 bytes are the size a file key
// must have.
const QByteArray KnownKeyHex = "0c54b680ce329c41e07ff83fe690aea04e9aa61cecb348de483fc8fc2455185e";

// Costs small enough for tests, which derive many keys.
constexpr KeyDerivationCosts TestCosts{2, 8192};

// A fresh array on each call, so a caller may alter its copy freely.
QByteArray knownFile()
{
    return QByteArray::fromHex(KnownFileHex);
}

// Rebuilds the known file's header from its parts, so reading can be compared with it and writing
// can reproduce the file.
StrongHeader knownHeader()
{
    StrongHeader::Salt salt;
    // Salt bytes count up from 0x00 and nonce bytes from 0x20, as the fixture's description gives
    // them.
    std::iota(salt.begin(), salt.end(), 0x00);
    StrongHeader::Nonce nonce;
    std::iota(nonce.begin(), nonce.end(), 0x20);
    return StrongHeader(TestCosts, salt, nonce);
}

// The plain body of known-secret.qly, as the compatible cipher opens it.
QByteArray knownBody()
{
    // The directory comes from QUILLORY_TEST_DATA; if that is unset the path points at the root
    // directory and, when the open fails, the body is empty.
    QFile file(qEnvironmentVariable("QUILLORY_TEST_DATA") + QStringLiteral("/known-secret.qly"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first four bytes are dropped before deciphering; any failure yields an empty array,
    // which initTestCase turns into a failed check.
    QByteArray body = file.readAll().mid(4);
    return CompatibleCipher("secret").decipher(body) ? body : QByteArray();
}

QByteArray withBitFlipped(QByteArray bytes, int offset, int bit)
{
    // bytes arrives by value, so the caller's array is untouched. Example: byte 8 holding 2 with
    // bit 1 flipped becomes 0.
    bytes[offset] = char(bytes[offset] ^ (1 << bit));
    return bytes;
}

// A header of the known file with other values in its fields.
QByteArray headerWith(quint16 version, quint16 derivation, quint32 timeCost, quint32 memoryKiB)
{
    // Rewrites version, derivation, time cost and memory at offsets 4, 6, 8 and 12 in
    // little-endian order, leaving bytes 0 to 3 and everything from byte 16 on as in the known
    // file.
    QByteArray bytes = knownFile();
    qToLittleEndian(version, bytes.data() + 4);
    qToLittleEndian(derivation, bytes.data() + 6);
    qToLittleEndian(timeCost, bytes.data() + 8);
    qToLittleEndian(memoryKiB, bytes.data() + 12);
    return bytes;
}

} // namespace

// Lets QFETCH carry StrongError as a column type.
Q_DECLARE_METATYPE(StrongError)

char* toString(StrongError error)
{
    // QtTest uses this overload to print StrongError values when a QCOMPARE fails. The table is
    // indexed by the enumerator's value, so its names must follow the enum's order. It returns a
    // qstrdup copy because QtTest deletes the string it is given.
    static const char* const names[] = {
        "None",
        "Truncated",
        "NotStrongFile",
        "UnknownVersion",
        "UnknownKeyDerivation",
        "TimeCostTooLow",
        "TimeCostTooHigh",
        "MemoryTooSmall",
        "MemoryTooLarge",
        "NoPassword",
        "KeyDerivationFailed",
        "InvalidKey",
        "AuthenticationFailed",
        "LibraryUnavailable",
    };
    return qstrdup(names[int(error)]);
}

class TestStrongCipher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void knownAnswerKey();
    void knownAnswerWrites();
    void knownAnswerReads();
    void roundTripWithFreshSaltAndNonce_data();
    void roundTripWithFreshSaltAndNonce();
    void wrongPasswordFails_data();
    void wrongPasswordFails();
    void truncatedFileIsRefused_data();
    void truncatedFileIsRefused();
    void flippedBitIsRefused_data();
    void flippedBitIsRefused();
    void absurdParametersAreRefused_data();
    void absurdParametersAreRefused();
    void keyMustBeAFileKey();
    void calibrationFollowsTheMachine_data();
    void calibrationFollowsTheMachine();
    void calibrationProbesAtTheSmallestCost();
    void derivationIsMeasured();

private:
    QByteArray m_body;
};

void TestStrongCipher::initTestCase()
{
    // Runs once before all tests, so every test can use the known body.
    m_body = knownBody();
    QVERIFY2(!m_body.isEmpty(), "known-secret.qly did not open with the compatible cipher");
    // 112 bytes, the body the fixture was enciphered from, which knownAnswerWrites needs to
    // reproduce the file.
    QCOMPARE(m_body.size(), 112);
}

void TestStrongCipher::knownAnswerKey()
{
    const StrongResult<SecretBuffer> key = StrongCipher::deriveKey("secret", knownHeader());
    QVERIFY(key.ok());
    QCOMPARE(key.value().view().toByteArray().toHex(), KnownKeyHex);
}

void TestStrongCipher::knownAnswerWrites()
{
    // With the salt and nonce fixed by the header, nothing random goes in, so the output must
    // match the fixture byte for byte.
    const StrongResult<QByteArray> file = StrongCipher::encipher(m_body, "secret", knownHeader());
    QCOMPARE(file.error(), StrongError::None);
    QCOMPARE(file.value().toHex(), KnownFileHex);
}

void TestStrongCipher::knownAnswerReads()
{
    const StrongResult<StrongHeader> header = StrongHeader::parse(knownFile());
    QVERIFY(header.ok());
    QVERIFY(header.value() == knownHeader());
    // Serializing the parsed header must give back the file's first Size bytes unchanged.
    QCOMPARE(header.value().toBytes(), knownFile().left(StrongHeader::Size));

    const StrongResult<SecretBuffer> body = StrongCipher::decipher(knownFile(), "secret");
    QCOMPARE(body.error(), StrongError::None);
    QCOMPARE(body.value().view().toByteArray().toHex(), m_body.toHex());
}

void TestStrongCipher::roundTripWithFreshSaltAndNonce_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("known body") << knownBody();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("100 kB") << patternBytes(100'000, 16);
}

void TestStrongCipher::roundTripWithFreshSaltAndNonce()
{
    QFETCH(QByteArray, body);
    const QByteArray password = QStringLiteral(u"p\u00e4ssw\u00f6rd").toUtf8();
    // Each fresh header draws its own salt and nonce; two draws must differ in both.
    const StrongResult<StrongHeader> first = StrongHeader::fresh(TestCosts);
    const StrongResult<StrongHeader> second = StrongHeader::fresh(TestCosts);
    QVERIFY(first.ok() && second.ok());
    QVERIFY(first.value().salt() != second.value().salt());
    QVERIFY(first.value().nonce() != second.value().nonce());

    const StrongResult<QByteArray> firstFile = StrongCipher::encipher(body, password, first.value());
    const StrongResult<QByteArray> secondFile = StrongCipher::encipher(body, password, second.value());
    QVERIFY(firstFile.ok() && secondFile.ok());
    // Header, then cipher text as long as the body, then the tag: for the known body, Size + 112 +
    // TagSize.
    QCOMPARE(firstFile.value().size(), StrongHeader::Size + body.size() + StrongCipher::TagSize);
    // Same body and password under a different salt and nonce must give different cipher text.
    QVERIFY(firstFile.value().mid(StrongHeader::Size) != secondFile.value().mid(StrongHeader::Size));

    for (const QByteArray& file : {firstFile.value(), secondFile.value()}) {
        // The costs the header was made with are written into the file and read back.
        QCOMPARE(StrongHeader::parse(file).value().costs(), TestCosts);
        const StrongResult<SecretBuffer> opened = StrongCipher::decipher(file, password);
        QCOMPARE(opened.error(), StrongError::None);
        QVERIFY(opened.value().view() == body);
    }

    // A key derived once serves both ways.
    const StrongResult<SecretBuffer> key = StrongCipher::deriveKey(password, first.value());
    QVERIFY(key.ok());
    const StrongResult<QByteArray> withKey = StrongCipher::encipher(body, key.value(), first.value());
    // The key path writes the same bytes as the password path for the same header.
    QCOMPARE(withKey.value(), firstFile.value());
    QVERIFY(StrongCipher::decipher(firstFile.value(), key.value()).value().view() == body);
}

void TestStrongCipher::wrongPasswordFails_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<StrongError>("error");
    // A case change, an added space or a missing byte is caught only as failed authentication;
    // only the empty password has an error of its own.
    QTest::newRow("other case") << QByteArray("Secret") << StrongError::AuthenticationFailed;
    QTest::newRow("one more byte") << QByteArray("secret ") << StrongError::AuthenticationFailed;
    QTest::newRow("one byte less") << QByteArray("secre") << StrongError::AuthenticationFailed;
    QTest::newRow("empty") << QByteArray() << StrongError::NoPassword;
}

void TestStrongCipher::wrongPasswordFails()
{
    QFETCH(QByteArray, password);
    QFETCH(StrongError, error);
    QCOMPARE(StrongCipher::decipher(knownFile(), password).error(), error);
}

void TestStrongCipher::truncatedFileIsRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<StrongError>("error");
    // Sizes 0 to Size − 1 cannot hold a header.
    for (int size = 0; size < StrongHeader::Size; ++size)
        QTest::addRow("%d bytes", size) << size << StrongError::Truncated;
    // A whole header, with too little or a cut cipher text after it.
    for (int size : {56, 57, 71, 72, 183})
        QTest::addRow("%d bytes", size) << size << StrongError::AuthenticationFailed;
}

void TestStrongCipher::truncatedFileIsRefused()
{
    QFETCH(int, size);
    QFETCH(StrongError, error);
    const QByteArray file = knownFile().left(size);
    // Parsing fails only below Size; longer pieces parse and then fail authentication.
    const StrongError headerError = size < StrongHeader::Size ? error : StrongError::None;
    QCOMPARE(StrongHeader::parse(file).error(), headerError);
    QCOMPARE(StrongCipher::decipher(file, "secret").error(), error);
}

void TestStrongCipher::flippedBitIsRefused_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("bit");
    QTest::addColumn<StrongError>("error");

    const auto add = [](int offset, int bit, StrongError error) {
        QTest::addRow("byte %d bit %d", offset, bit) << offset << bit << error;
    };
    for (int offset = 0; offset < 4; ++offset)
        add(offset, offset * 2, StrongError::NotStrongFile);
    // The low bit and the high bit of the 16-bit version field, and then of the derivation field.
    add(4, 0, StrongError::UnknownVersion);
    add(5, 7, StrongError::UnknownVersion);
    add(6, 0, StrongError::UnknownKeyDerivation);
    add(7, 3, StrongError::UnknownKeyDerivation);
    // Time cost 2: to 3, a cost that still reads but is authenticated as 2; to 0; far too high.
    add(8, 0, StrongError::AuthenticationFailed);
    // Byte 8 holds 2, so bit 1 clears it to 0. Bit 7 of bytes 9 to 11 adds at least 2^15, far
    // above 1000.
    add(8, 1, StrongError::TimeCostTooLow);
    for (int offset = 9; offset < 12; ++offset)
        add(offset, 7, StrongError::TimeCostTooHigh);
    // Memory 8192 KiB: to 8208, to 0, past 4 GiB.
    add(12, 4, StrongError::AuthenticationFailed);
    add(13, 5, StrongError::MemoryTooSmall);
    add(14, 6, StrongError::MemoryTooLarge);
    add(15, 7, StrongError::MemoryTooLarge);
    // Salt, nonce, cipher text and tag: every byte, each bit position in turn.
    for (int offset = 16; offset < 184; ++offset)
        add(offset, offset % 8, StrongError::AuthenticationFailed);
}

void TestStrongCipher::flippedBitIsRefused()
{
    QFETCH(int, offset);
    QFETCH(int, bit);
    QFETCH(StrongError, error);
    QCOMPARE(StrongCipher::decipher(withBitFlipped(knownFile(), offset, bit), "secret").error(), error);
}

void TestStrongCipher::absurdParametersAreRefused_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("derivation");
    QTest::addColumn<quint32>("timeCost");
    QTest::addColumn<quint32>("memoryKiB");
    QTest::addColumn<StrongError>("error");

    // 4 GiB counted in KiB.
    const quint32 fourGiB = 4u * 1024 * 1024;
    QTest::newRow("version 0") << 0 << 1 << 2u << 8192u << StrongError::UnknownVersion;
    QTest::newRow("version 2") << 2 << 1 << 2u << 8192u << StrongError::UnknownVersion;
    QTest::newRow("derivation 0") << 1 << 0 << 2u << 8192u << StrongError::UnknownKeyDerivation;
    QTest::newRow("derivation 2") << 1 << 2 << 2u << 8192u << StrongError::UnknownKeyDerivation;
    QTest::newRow("time cost 0") << 1 << 1 << 0u << 8192u << StrongError::TimeCostTooLow;
    // Both ranges are inclusive: time cost 1 to 1000 and memory 8 KiB to 4 GiB.
    QTest::newRow("time cost 1") << 1 << 1 << 1u << 8192u << StrongError::None;
    QTest::newRow("time cost 1000") << 1 << 1 << 1000u << 8192u << StrongError::None;
    QTest::newRow("time cost 1001") << 1 << 1 << 1001u << 8192u << StrongError::TimeCostTooHigh;
    QTest::newRow("time cost 2^32-1") << 1 << 1 << 0xFFFFFFFFu << 8192u << StrongError::TimeCostTooHigh;
    QTest::newRow("memory 0") << 1 << 1 << 2u << 0u << StrongError::MemoryTooSmall;
    QTest::newRow("memory 7 KiB") << 1 << 1 << 2u << 7u << StrongError::MemoryTooSmall;
    QTest::newRow("memory 8 KiB") << 1 << 1 << 2u << 8u << StrongError::None;
    QTest::newRow("memory 4 GiB") << 1 << 1 << 2u << fourGiB << StrongError::None;
    QTest::newRow("memory 4 GiB + 1 KiB") << 1 << 1 << 2u << fourGiB + 1 << StrongError::MemoryTooLarge;
    QTest::newRow("memory 2^32-1 KiB") << 1 << 1 << 2u << 0xFFFFFFFFu << StrongError::MemoryTooLarge;
    // The version decides what the rest means, so it is judged first.
    QTest::newRow("everything wrong") << 9 << 9 << 0u << 0u << StrongError::UnknownVersion;
}

void TestStrongCipher::absurdParametersAreRefused()
{
    QFETCH(int, version);
    QFETCH(int, derivation);
    QFETCH(quint32, timeCost);
    QFETCH(quint32, memoryKiB);
    QFETCH(StrongError, error);

    // The 16-bit fields are narrowed from int here; every row's values fit.
    const QByteArray file = headerWith(quint16(version), quint16(derivation), timeCost, memoryKiB);
    const StrongResult<StrongHeader> header = StrongHeader::parse(file);
    QCOMPARE(header.error(), error);
    if (error == StrongError::None) {
        // Accepted as it stands; the key is not derived here, since 4 GiB is allowed.
        QCOMPARE(header.value().costs(), (KeyDerivationCosts{timeCost, memoryKiB}));
        QCOMPARE(header.value().toBytes(), file.left(StrongHeader::Size));
        return;
    }
    // Refused before any key is derived, and never written either.
    QCOMPARE(StrongCipher::decipher(file, "secret").error(), error);
    // Only with a valid version and derivation can a header be built around the bad costs, and
    // then encipher and fresh must refuse them with the same error.
    if (version == StrongHeader::CurrentVersion && derivation == StrongHeader::Argon2id13) {
        const StrongHeader costly({timeCost, memoryKiB}, knownHeader().salt(), knownHeader().nonce());
        QCOMPARE(StrongCipher::encipher(m_body, "secret", costly).error(), error);
        QCOMPARE(StrongHeader::fresh({timeCost, memoryKiB}).error(), error);
    }
}

void TestStrongCipher::keyMustBeAFileKey()
{
    // Any key that is not 32 bytes long is refused as InvalidKey, whether reading or writing.
    const SecretBuffer shortKey(QByteArrayView("not thirty-two bytes"));
    QCOMPARE(StrongCipher::decipher(knownFile(), shortKey).error(), StrongError::InvalidKey);
    QCOMPARE(StrongCipher::encipher(m_body, shortKey, knownHeader()).error(), StrongError::InvalidKey);
    // An empty view goes to the password overload and is refused as NoPassword.
    QCOMPARE(StrongCipher::encipher(m_body, QByteArrayView(), knownHeader()).error(),
             StrongError::NoPassword);

    // A key of the right size from another salt is simply the wrong key.
    const StrongHeader otherSalt(TestCosts, StrongHeader::Salt{}, knownHeader().nonce());
    const StrongResult<SecretBuffer> otherKey = StrongCipher::deriveKey("secret", otherSalt);
    QCOMPARE(StrongCipher::decipher(knownFile(), otherKey.value()).error(),
             StrongError::AuthenticationFailed);
}

void TestStrongCipher::calibrationFollowsTheMachine_data()
{
    QTest::addColumn<qint64>("probeMs");
    QTest::addColumn<qint64>("targetMs");
    QTest::addColumn<quint32>("timeCost");

    // The probe runs two passes; the answer is how many passes fit in the target.
    QTest::newRow("100 ms a pass") << qint64(200) << qint64(1000) << 10u;
    // 260 ms for two passes is 130 ms a pass, and 1000 / 130 ≈ 7.7 rounds to 8.
    QTest::newRow("rounds to the nearest") << qint64(260) << qint64(1000) << 8u;
    QTest::newRow("shorter target") << qint64(200) << qint64(500) << 5u;
    // 1500 ms is 750 ms a pass, so one pass fits, but the result is held at 2. At 4000 ms half a
    // pass fits, also held at 2.
    QTest::newRow("slow machine") << qint64(1500) << qint64(1000) << 2u;
    QTest::newRow("slower than the target") << qint64(4000) << qint64(1000) << 2u;
    // 1 ms is half a millisecond a pass, so 2000 passes would fit, but the result is held at 1000,
    // the highest time cost a header accepts. A zero probe gets the same answer, with no division
    // by zero.
    QTest::newRow("fast machine") << qint64(1) << qint64(1000) << 1000u;
    QTest::newRow("instant") << qint64(0) << qint64(1000) << 1000u;
}

void TestStrongCipher::calibrationFollowsTheMachine()
{
    QFETCH(qint64, probeMs);
    QFETCH(qint64, targetMs);
    QFETCH(quint32, timeCost);
    // The injected timer ignores the costs it is given and reports the row's probe time.
    const auto measure = [probeMs](KeyDerivationCosts) { return std::chrono::milliseconds(probeMs); };
    // Calibrated at 65536 KiB of memory.
    QCOMPARE(Argon2Calibration::timeCostFor(std::chrono::milliseconds(targetMs), 65536, measure), timeCost);
}

void TestStrongCipher::calibrationProbesAtTheSmallestCost()
{
    QList<KeyDerivationCosts> probes;
    int calls = 0;
    // A disturbed first probe: the undisturbed one decides.
    const auto measure = [&](KeyDerivationCosts costs) {
        probes.append(costs);
        // The first call reports 2 s; every later call reports 250 ms.
        return ++calls == 1 ? std::chrono::nanoseconds(2s) : std::chrono::nanoseconds(250ms);
    };
    // 250 ms for two passes is 125 ms a pass, and eight fit in a second. Had the 2 s probe
    // decided, the answer would have been held at 2.
    QCOMPARE(Argon2Calibration::timeCostFor(1s, 65536, measure), 8u);
    QVERIFY(!probes.isEmpty());
    for (const KeyDerivationCosts& costs : probes)
        QCOMPARE(costs, (KeyDerivationCosts{Argon2Calibration::MinimumTimeCost, 65536}));
}

void TestStrongCipher::derivationIsMeasured()
{
    // A real derivation at the small test costs takes measurable time but finishes.
    const std::chrono::nanoseconds small = Argon2Calibration::measureDerivation(TestCosts);
    QVERIFY(small > std::chrono::nanoseconds::zero());
    QVERIFY(small < std::chrono::nanoseconds::max());
    // A derivation that cannot run counts as endlessly slow, which calibrates to the least cost.
    QCOMPARE(Argon2Calibration::measureDerivation({0, 8192}), std::chrono::nanoseconds::max());
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestStrongCipher)
#include "tst_strongcipher.moc"
