/*
 * Checks CompatibleCipher, which enciphers and deciphers byte arrays in place or hands deciphered
 * data out piece by piece through a callback. Known answers and a stored document fix its exact
 * output, and an independent OpenSSL RC2-CBC pass shows that its chunked work forms one chained
 * stream padded only at the end. The failure tests check that a wrong key, damaged cipher text or
 * a missing legacy provider leave the input as it was and report the failing step and an error
 * code. main runs either the tests or, when a variable is set, the child routine that the provider
 * test starts in a second process.
 */
#include "cipherbytes.h"
#include "security/compatiblecipher.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// When this variable is set, main runs the child routine instead of the tests.
constexpr char ChildModeVariable[] = "QUILLORY_FILECIPHER_CHILD";

// Four bytes, lowest first: 3 gives 03 00 00 00.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// An independent one-shot RC2-CBC pass over the whole stream, used to prove that the chunked
// cipher produces a single chained stream with only its end padded.
class ReferenceRc2
{
public:
    // Uses a library context of its own, so loading providers here leaves the process's default
    // context alone. In OpenSSL 3, RC2 comes from the legacy provider; if it cannot be fetched,
    // m_cipher stays null and isValid reports that.
    ReferenceRc2()
    {
        m_context = OSSL_LIB_CTX_new();
        m_legacy = OSSL_PROVIDER_load(m_context, "legacy");
        m_default = OSSL_PROVIDER_load(m_context, "default");
        m_cipher = EVP_CIPHER_fetch(m_context, "RC2-CBC", nullptr);
    }
    // Releases everything in the reverse order of creation, with the context last.
    ~ReferenceRc2()
    {
        EVP_CIPHER_free(m_cipher);
        OSSL_PROVIDER_unload(m_default);
        OSSL_PROVIDER_unload(m_legacy);
        OSSL_LIB_CTX_free(m_context);
    }
    // Copying is removed so the handles are freed only once.
    ReferenceRc2(const ReferenceRc2&) = delete;
    ReferenceRc2& operator=(const ReferenceRc2&) = delete;

    bool isValid() const { return m_cipher != nullptr; }

    // Takes the first 5 bytes of the MD5 of the key text, zero-filled to 16 bytes, as a 40-bit
    // effective key. It then runs RC2-CBC with an all-zero IV and the default block padding, and
    // returns an empty array if any call fails.
    QByteArray encipher(const QByteArray& keyText, const QByteArray& plain) const
    {
        QByteArray key(16, '\0');
        key.replace(0, 5, QCryptographicHash::hash(keyText, QCryptographicHash::Md5).left(5));
        size_t keyLength = 16;
        size_t keyBits = 40;
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_KEYLEN, &keyLength),
            OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_RC2_KEYBITS, &keyBits),
            OSSL_PARAM_construct_end(),
        };
        const unsigned char iv[8] = {};
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
        // One block more than the input leaves room for padding: 36 bytes in come out as 40.
        QByteArray out(plain.size() + 8, '\0');
        int updated = 0;
        int finished = 0;
        auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
        // The first call sets the cipher with its key length and key bits, and the second supplies
        // the key and IV, so the key length is in place before the key arrives.
        if (EVP_EncryptInit_ex2(ctx.get(), m_cipher, nullptr, nullptr, params) != 1 ||
            EVP_EncryptInit_ex2(ctx.get(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                iv, nullptr) != 1 ||
            EVP_EncryptUpdate(ctx.get(), outBytes, &updated,
                              reinterpret_cast<const unsigned char*>(plain.constData()),
                              static_cast<int>(plain.size())) != 1 ||
            EVP_EncryptFinal_ex(ctx.get(), outBytes + updated, &finished) != 1)
            return {};
        // Keeps only the bytes that update and final wrote.
        out.truncate(updated + finished);
        return out;
    }

private:
    OSSL_LIB_CTX* m_context = nullptr;
    OSSL_PROVIDER* m_legacy = nullptr;
    OSSL_PROVIDER* m_default = nullptr;
    EVP_CIPHER* m_cipher = nullptr;
};

// Runs in a child process started with no legacy provider to be found: reports what both
// operations did, for the parent test to check.
int runWithoutLegacyProvider()
{
    const QByteArray original("plain body bytes");
    QByteArray stream = original;
    // detach gives stream a buffer of its own, so comparing it with original afterwards shows any
    // change made through it.
    stream.detach();
    CompatibleCipher encipher("secret");
    const bool enciphered = encipher.encipher(stream);
    CompatibleCipher decipher("secret");
    // A single 8-byte block, the same bytes the known-answer rows give for empty plain text under
    // "hunter2".
    QByteArray cipherText = QByteArray::fromHex("d2d22e399df13f40");
    const bool deciphered = decipher.decipher(cipherText);
    // Prints one line per operation with six fields: success, failed step, error code, whether the
    // input is unchanged, whether the cipher was reported unavailable, and isAvailable. The parent
    // splits each line on spaces.
    std::printf("%d %s %u %d %d %d\n%d %s %u %d %d %d\n", enciphered ? 1 : 0,
                qPrintable(encipher.failedStep()), encipher.lastError(), stream == original ? 1 : 0,
                encipher.cipherUnavailable() ? 1 : 0, CompatibleCipher::isAvailable() ? 1 : 0,
                deciphered ? 1 : 0, qPrintable(decipher.failedStep()), decipher.lastError(),
                cipherText == QByteArray::fromHex("d2d22e399df13f40") ? 1 : 0,
                decipher.cipherUnavailable() ? 1 : 0, CompatibleCipher::isAvailable() ? 1 : 0);
    return 0;
}

} // namespace

// QTest runs each private slot, reading rows from the matching _data slot.
class TestFileCipher : public QObject
{
    Q_OBJECT

private slots:
    void knownAnswers_data();
    void knownAnswers();
    void knownDocument();
    void lengthsAndRoundTrip_data();
    void lengthsAndRoundTrip();
    void chunkingGivesOneChainedStream_data();
    void chunkingGivesOneChainedStream();
    void builtInPassPhrase();
    void wrongKeyFails();
    void malformedCipherTextFails_data();
    void malformedCipherTextFails();
    void callerCopiesAreNotWiped();
    void missingLegacyProviderFails();
};

void TestFileCipher::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("keyText");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipherHex");

    QTest::newRow("sentence") << QByteArray("hunter2") << QByteArray("Hello, world. This is a test of RC2.")
                              << QByteArray("e3edee1e871b6999ca9314eeb15278dd53b7bff7cce51633fc67941701f9f917"
                                            "24ffe081b45826f2");
    QTest::newRow("empty plaintext") << QByteArray("hunter2") << QByteArray()
                                     << QByteArray("d2d22e399df13f40");
}

// Success leaves the error code at 0 and the failed step empty, and deciphering the result with
// the same key text gives back the plain text.
void TestFileCipher::knownAnswers()
{
    QFETCH(QByteArray, keyText);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipherHex);

    QByteArray stream = plain;
    CompatibleCipher encipher(keyText);
    QVERIFY(encipher.encipher(stream));
    QCOMPARE(stream.toHex(), cipherHex);
    QCOMPARE(encipher.lastError(), 0u);
    QVERIFY(encipher.failedStep().isEmpty());

    CompatibleCipher decipher(keyText);
    QVERIFY(decipher.decipher(stream));
    QCOMPARE(stream, plain);
}

// The stored file is 124 bytes: 4 leading bytes kept out of the cipher, then a 120-byte enciphered
// body.
void TestFileCipher::knownDocument()
{
    const QString dataFolder = qEnvironmentVariable("QUILLORY_TEST_DATA");
    QVERIFY2(!dataFolder.isEmpty(), "QUILLORY_TEST_DATA is not set");
    QFile file(dataFolder + QStringLiteral("/known-secret.qly"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray image = file.readAll();
    QCOMPARE(image.size(), 124);
    QCOMPARE(image.left(4).toHex(), QByteArray("97192911"));
    const QByteArray cipherBody = image.mid(4);

    // The expected body is 72 bytes of header, 6 of "secret", 13 of folder and 21 of record, 112
    // in all. Being a whole number of blocks, it gains a full 8-byte block of padding, which gives
    // the 120 bytes read.
    QByteArray header(72, '\0');
    header.replace(0, 6, QByteArray::fromHex("991925080100"));
    header.replace(6, 4, le32(3));
    header.replace(68, 4, le32(6));
    const QByteArray folder = QByteArray::fromHex("01") + le32(4) + "Mail" + le32(1);
    const QByteArray record = QByteArray::fromHex("02") + le32(3) + "Web" + le32(1) + "a" + le32(0) + le32(0);
    const QByteArray expectedBody = header + "secret" + folder + record;

    QByteArray body = cipherBody;
    CompatibleCipher decipher("secret");
    QVERIFY(decipher.decipher(body));
    QCOMPARE(body.toHex(), expectedBody.toHex());

    // Enciphering the deciphered body must give back the file's exact bytes, which is possible
    // because no random IV or salt is used.
    CompatibleCipher encipher("secret");
    QVERIFY(encipher.encipher(body));
    QCOMPARE(body.toHex(), cipherBody.toHex());
}

void TestFileCipher::lengthsAndRoundTrip_data()
{
    QTest::addColumn<int>("plainLength");
    QTest::addColumn<int>("cipherLength");

    // The cipher length is the plain length rounded up to a multiple of 8, with a whole extra
    // block when it is a multiple already: 7 gives 8, 8 gives 16, 1000 gives 1008 and 1001 gives
    // 1008.
    const int rows[][2] = {{0, 8},       {1, 8},       {7, 8},       {8, 16},     {999, 1000},
                           {1000, 1008}, {1001, 1008}, {2000, 2008}, {2001, 2008}};
    for (const auto& row : rows)
        QTest::addRow("%d bytes", row[0]) << row[0] << row[1];
}

void TestFileCipher::lengthsAndRoundTrip()
{
    QFETCH(int, plainLength);
    QFETCH(int, cipherLength);

    const QByteArray plain = patternBytes(plainLength, 7);
    QByteArray first = plain;
    QVERIFY(CompatibleCipher("hunter2").encipher(first));
    QCOMPARE(first.size(), cipherLength);

    // No random IV or salt: the same input always gives the same bytes.
    QByteArray second = plain;
    QVERIFY(CompatibleCipher("hunter2").encipher(second));
    QCOMPARE(second, first);

    // Deciphering strips the padding and returns exactly plainLength bytes.
    QVERIFY(CompatibleCipher("hunter2").decipher(first));
    QCOMPARE(first, plain);
}

void TestFileCipher::chunkingGivesOneChainedStream_data()
{
    QTest::addColumn<QByteArray>("keyText");
    QTest::addColumn<int>("plainLength");

    QTest::newRow("known answer") << QByteArray("hunter2") << 36;
    QTest::newRow("one short of a chunk") << QByteArray("hunter2") << 999;
    QTest::newRow("whole chunks") << QByteArray("hunter2") << 3000;
    QTest::newRow("chunks and a tail") << QByteArray("hunter2") << 4321;
    // MD5 of no bytes, the same as any other text.
    QTest::newRow("empty key text") << QByteArray() << 2500;
}

void TestFileCipher::chunkingGivesOneChainedStream()
{
    QFETCH(QByteArray, keyText);
    QFETCH(int, plainLength);

    // Built afresh for each row; without OpenSSL's RC2 it is invalid, and the row fails here.
    const ReferenceRc2 reference;
    QVERIFY(reference.isValid());
    // The reference must itself reproduce the known answer before it can judge anything else.
    QCOMPARE(reference.encipher("hunter2", "Hello, world. This is a test of RC2.").toHex(),
             QByteArray("e3edee1e871b6999ca9314eeb15278dd53b7bff7cce51633fc67941701f9f91724ffe081b45826f2"));

    const QByteArray plain = patternBytes(plainLength, 11);
    QByteArray stream = plain;
    QVERIFY(CompatibleCipher(keyText).encipher(stream));
    // Equal bytes mean the chunks were chained as one CBC stream with padding only at the end,
    // since that is what the one-shot reference produces.
    QCOMPARE(stream.toHex(), reference.encipher(keyText, plain).toHex());

    // Handed on piece by piece, each at most one work buffer long, the same plain text.
    QByteArray pieces;
    qsizetype longestPiece = 0;
    // The callback gets a pointer and a size for each piece; the pieces are appended in order and
    // the longest size is noted.
    QVERIFY(CompatibleCipher(keyText).decipher(QByteArrayView(stream), [&](const char* data, qsizetype size) {
        pieces.append(data, size);
        longestPiece = std::max(longestPiece, size);
    }));
    QCOMPARE(pieces, plain);
    QVERIFY(longestPiece <= CompatibleCipher::WorkBufferSize);

    // The in-place form must agree with the streamed one.
    QVERIFY(CompatibleCipher(keyText).decipher(stream));
    QCOMPARE(stream, plain);
}

void TestFileCipher::builtInPassPhrase()
{
    QCOMPARE(CompatibleCipher::builtInPassPhrase(),
             QByteArray("Zr7Lm2PqW9xK/aT4vNc8Hj1BdE5uYs3G/oFi6QeR0wXpCn2Mk7UtVb9Sy4Ja1LhD"));

    const QByteArray plain = patternBytes(1500, 3);
    QByteArray byDefault = plain;
    // A cipher built with no key text enciphers just like one given the built-in phrase, and
    // differently from one given other key text.
    QVERIFY(CompatibleCipher().encipher(byDefault));
    QByteArray byPhrase = plain;
    QVERIFY(CompatibleCipher(CompatibleCipher::builtInPassPhrase()).encipher(byPhrase));
    QCOMPARE(byDefault, byPhrase);

    QByteArray byOtherKey = plain;
    QVERIFY(CompatibleCipher("hunter2").encipher(byOtherKey));
    QVERIFY(byOtherKey != byDefault);

    QVERIFY(CompatibleCipher().decipher(byDefault));
    QCOMPARE(byDefault, plain);
}

void TestFileCipher::wrongKeyFails()
{
    // With these bytes the wrong key leaves a last block whose padding does not check out.
    QByteArray stream = patternBytes(1234, 5);
    QVERIFY(CompatibleCipher("secret").encipher(stream));
    const QByteArray cipherText = stream;

    CompatibleCipher wrong("Secret");
    QVERIFY(!wrong.decipher(stream));
    // The failure names the deciphering step, gives a nonzero error code, is not mistaken for a
    // missing cipher, and leaves the stream untouched.
    QCOMPARE(wrong.failedStep(), QStringLiteral("CryptDecrypt()"));
    QVERIFY(wrong.lastError() != 0);
    QVERIFY(!wrong.cipherUnavailable());
    QVERIFY(CompatibleCipher::isAvailable());
    QCOMPARE(stream, cipherText);
}

void TestFileCipher::malformedCipherTextFails_data()
{
    QTest::addColumn<QByteArray>("cipherText");

    // 1500 bytes encipher to 1504, the next multiple of 8, and each row below damages this valid
    // text.
    QByteArray valid = patternBytes(1500, 9);
    QVERIFY(CompatibleCipher("secret").encipher(valid));
    QCOMPARE(valid.size(), 1504);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("7 bytes") << valid.left(7);
    QTest::newRow("one byte cut off") << valid.left(valid.size() - 1);
    QTest::newRow("one byte too many") << valid + QByteArray(1, 'x');
    QTest::newRow("cut inside the second chunk") << valid.left(1001);
}

// Both the in-place form and the streaming form must fail at the same step, and the in-place form
// must also leave its input unchanged.
void TestFileCipher::malformedCipherTextFails()
{
    QFETCH(QByteArray, cipherText);

    QByteArray stream = cipherText;
    CompatibleCipher cipher("secret");
    QVERIFY(!cipher.decipher(stream));
    QCOMPARE(cipher.failedStep(), QStringLiteral("CryptDecrypt()"));
    QVERIFY(cipher.lastError() != 0);
    QCOMPARE(stream, cipherText);

    CompatibleCipher streaming("secret");
    // The callback ignores what it is given; only the result and the report matter.
    QVERIFY(!streaming.decipher(QByteArrayView(cipherText), [](const char*, qsizetype) {}));
    QCOMPARE(streaming.failedStep(), QStringLiteral("CryptDecrypt()"));
    QVERIFY(streaming.lastError() != 0);
}

void TestFileCipher::callerCopiesAreNotWiped()
{
    // The old plaintext is wiped after enciphering, but only bytes the stream alone held.
    const QByteArray plain = patternBytes(2100, 13);
    // detach gives shared its own buffer, and the assignment makes stream share it. Enciphering
    // must move stream to new bytes and leave the plain text in shared.
    QByteArray shared = plain;
    shared.detach();
    QByteArray stream = shared;
    QVERIFY(CompatibleCipher("secret").encipher(stream));
    QCOMPARE(shared, plain);

    QByteArray buffer = plain;
    // fromRawData makes raw point at buffer's bytes without copying them, so any wiping through
    // raw would reach buffer.
    QByteArray raw = QByteArray::fromRawData(buffer.constData(), buffer.size());
    QVERIFY(CompatibleCipher("secret").encipher(raw));
    QCOMPARE(buffer, plain);
    // raw now holds the cipher text and must decipher back to the plain text.
    QVERIFY(CompatibleCipher("secret").decipher(raw));
    QCOMPARE(raw, plain);
}

void TestFileCipher::missingLegacyProviderFails()
{
    // The provider is loaded once per process, so the failure is seen from a child process that
    // looks for its modules in an empty folder.
    QTemporaryDir emptyModules;
    QVERIFY(emptyModules.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // OPENSSL_MODULES tells OpenSSL where to look for provider modules, so in the child the legacy
    // provider cannot be loaded from this empty folder.
    environment.insert(QStringLiteral("OPENSSL_MODULES"), emptyModules.path());
    environment.insert(QString::fromLatin1(ChildModeVariable), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(environment);
    // The test program starts itself; with the variable set, the child's main runs the child
    // routine.
    child.start(QCoreApplication::applicationFilePath(), {});
    // Waits up to 60 seconds, so a child that hangs fails the test instead of blocking it.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        QCOMPARE(fields.size(), 6);
        // Each operation must fail at the same step with a nonzero error and leave its input
        // unchanged, and isAvailable must then read false.
        QCOMPARE(fields[0], QByteArray("0"));
        QCOMPARE(fields[1], QByteArray("CryptAquireContext()"));
        QVERIFY(fields[2].toUInt() != 0);
        QCOMPARE(fields[3], QByteArray("1"));
        // Told apart from a wrong key or damaged data.
        QCOMPARE(fields[4], QByteArray("1"));
        QCOMPARE(fields[5], QByteArray("0"));
    }
}

// The application object comes first, because both the child routine and the tests need it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Checked before qExec, so the child prints its two lines and exits without running any test.
    if (qEnvironmentVariableIsSet(ChildModeVariable))
        return runWithoutLegacyProvider();
    TestFileCipher test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_compatiblecipher.moc"
