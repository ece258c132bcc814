/*
 * Exercises SecretBuffer through RecordingMemory, a substitute SecretMemory that logs every block
 * it hands out and takes back, so each test can see what a released block held and whether it was
 * unlocked first. Each memory-watching test installs a RecordingMemory with SecretMemory::Override
 * for its own scope. It then drives a buffer through construction, truncation, appending, moving
 * or copying, and checks the release log. One test instead uses the system memory and reads the
 * kernel's VmLck count to check locking page by page. The rest check equality answers and the
 * takeFrom and secretFromTyped paths, which empty the caller's source.
 */
#include "security/secretbuffer.h"

#include <QFile>
#include <QHash>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Set when the build runs under AddressSanitizer, detected through the GCC macro here or through
// Clang's __has_feature below; the page-locking test skips on it.
#define QUILLORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORY_ASAN 1
#endif
#endif

namespace {

// Also true for an empty view, since std::all_of over no bytes holds.
bool allZero(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == 0; });
}

// Blocks of exactly the size asked for, from the heap, full of a pattern until written. Records what
// each block held, and whether it was unlocked, at the moment it was given back.
class RecordingMemory final : public SecretMemory
{
public:
    // One entry per block, made with both flags false at allocate, marked by lock and unlock, and
    // completed with a copy of the block's bytes at release.
    struct Released
    {
        // The whole block as it stood when released, capacity bytes long, not only the part the
        // buffer counted as used.
        QByteArray contents;
        // Whether lock was asked for and granted; stays false when the memory refuses.
        bool locked = false;
        // Set by any unlock before release, without checking that the block was locked, so it can
        // be compared against locked.
        bool unlockedFirst = false;
    };

    // With grantLocks false every lock call refuses, which drives the buffer's handling of a
    // failed lock without involving the system.
    explicit RecordingMemory(bool grantLocks = true) : m_grantLocks(grantLocks) {}
    // Every allocated block must have been released before the memory goes; an entry left in
    // m_live means some buffer kept its block.
    ~RecordingMemory() override { Q_ASSERT(m_live.isEmpty()); }

    // Gives exactly size bytes with no rounding, so a released block's length is what the buffer
    // asked for: seven for "hunter2". The non-zero fill means zeroed() and the wipe checks cannot
    // pass by chance on fresh memory. A null result, which malloc may give for size 0, is thrown
    // as bad_alloc.
    Block allocate(std::size_t size) override
    {
        auto* const data = static_cast<char*>(std::malloc(size));
        if (!data)
            throw std::bad_alloc();
        std::memset(data, 0xA5, size);
        m_live.insert(data, {});
        ++m_allocations;
        return {data, size};
    }
    bool lock(const Block& block) noexcept override
    {
        // Records the answer it is about to give, so the release entry can be checked against what
        // the buffer was told.
        m_live[block.data].locked = m_grantLocks;
        return m_grantLocks;
    }
    void unlock(const Block& block) noexcept override { m_live[block.data].unlockedFirst = true; }
    void release(const Block& block) noexcept override
    {
        // The entry is taken out of the live set and the bytes copied before free, so the copy
        // shows whether the buffer wiped them before handing them back.
        Released released = m_live.take(block.data);
        released.contents = QByteArray(block.data, qsizetype(block.capacity));
        m_released.append(released);
        std::free(block.data);
    }

    int allocations() const { return m_allocations; }
    const QList<Released>& released() const { return m_released; }
    // Zero after a scope means every buffer in it gave its block back.
    qsizetype liveBlocks() const { return m_live.size(); }

private:
    const bool m_grantLocks;
    // Keyed by block address; an entry lives from allocate to release.
    QHash<char*, Released> m_live;
    // In release order, so first() is the earliest block given back.
    QList<Released> m_released;
    int m_allocations = 0;
};

// The memory this process has locked, from the kernel's own account; -1 where it does not say.
qint64 lockedKiB()
{
    // For a line like "VmLck:     4 kB", mid(6) drops the label, trimmed strips the whitespace,
    // and the first space-separated field, 4, is the count. Returns -1 when the file cannot be
    // opened or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmLck:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The ways a buffer can lose the block holding its bytes, one row each in
// wipedWheneverItsMemoryGoes.
enum class LetGo { Destroyed, Cleared, TruncatedToNothing, MovedOnto, GrownByAppend };

} // namespace

// Lets QFETCH carry LetGo as a column type.
Q_DECLARE_METATYPE(LetGo)

class TestSecretBuffer : public QObject
{
    Q_OBJECT

private slots:
    void holdsWhatItWasGiven();
    // Each _data slot fills the rows for the slot of the same name, which QtTest runs once per
    // row.
    void wipedWheneverItsMemoryGoes_data();
    void wipedWheneverItsMemoryGoes();
    void truncateWipesTheTail();
    void appendGrowsAndMayAppendItself();
    void lockingIsReported_data();
    void lockingIsReported();
    void systemMemoryLocksPagesOfItsOwn();
    void equalityInConstantTime_data();
    void equalityInConstantTime();
    void moveLeavesTheSourceEmpty();
    void copyIsIndependent();
    void takeFromWipesTheSource();
    void typedTextBecomesUtf8_data();
    void typedTextBecomesUtf8();
};

void TestSecretBuffer::holdsWhatItWasGiven()
{
    RecordingMemory memory;
    // Declared before the buffers, so it is destroyed after them: their blocks go back to this
    // memory, and its destructor then finds none live.
    const SecretMemory::Override use(memory);

    const SecretBuffer fromView(QByteArrayView("hunter2"));
    QCOMPARE(fromView.view(), QByteArrayView("hunter2"));
    QCOMPARE(fromView.size(), 7);
    QVERIFY(!fromView.isEmpty());

    const char withNul[] = {'a', '\0', 'b'};
    // The pointer-and-length form keeps the embedded NUL: the length, not a terminator, sets the
    // size.
    const SecretBuffer fromPointer(withNul, 3);
    QCOMPARE(fromPointer.view(), QByteArrayView(withNul, 3));

    // Nothing to hold, nothing allocated, and still a pointer C interfaces can take.
    const SecretBuffer empty(QByteArrayView{});
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.data() != nullptr);
    QVERIFY(!empty.isLocked());
    // Two allocations, one for each non-empty buffer; the empty one took none.
    QCOMPARE(memory.allocations(), 2);

    // Written straight into, as a derived key is: zero whatever the memory held before.
    SecretBuffer key = SecretBuffer::zeroed(32);
    QCOMPARE(key.size(), 32);
    // The recording memory filled the block with a non-zero pattern, so this passes only if zeroed
    // wrote the zeros itself.
    QVERIFY(allZero(key.view()));
    // A non-const buffer hands out writable bytes.
    key.data()[31] = 'k';
    QCOMPARE(key.view().back(), 'k');
}

void TestSecretBuffer::wipedWheneverItsMemoryGoes_data()
{
    QTest::addColumn<LetGo>("letGo");
    QTest::newRow("destroyed") << LetGo::Destroyed;
    QTest::newRow("cleared") << LetGo::Cleared;
    QTest::newRow("truncated to nothing") << LetGo::TruncatedToNothing;
    QTest::newRow("moved onto") << LetGo::MovedOnto;
    QTest::newRow("grown by append") << LetGo::GrownByAppend;
}

void TestSecretBuffer::wipedWheneverItsMemoryGoes()
{
    QFETCH(LetGo, letGo);
    RecordingMemory memory;
    const SecretMemory::Override use(memory);
    {
        // Held in an optional so the Destroyed row can end the buffer's life inside the scope,
        // before the release checks.
        std::optional<SecretBuffer> secret(std::in_place, QByteArrayView("hunter2"));
        switch (letGo) {
        case LetGo::Destroyed:
            secret.reset();
            break;
        case LetGo::Cleared:
            secret->clear();
            QVERIFY(secret->isEmpty());
            break;
        case LetGo::TruncatedToNothing:
            secret->truncate(0);
            QVERIFY(secret->isEmpty());
            break;
        case LetGo::MovedOnto:
            *secret = SecretBuffer(QByteArrayView("other"));
            QCOMPARE(secret->view(), QByteArrayView("other"));
            break;
        case LetGo::GrownByAppend:
            // Sixteen bytes no longer fit the seven-byte block, so the buffer needs another and
            // the old one is given back.
            secret->append(" and more");
            QCOMPARE(secret->view(), QByteArrayView("hunter2 and more"));
            break;
        }
        // The block that held "hunter2" went back to the memory, and went back empty.
        QCOMPARE(memory.released().size(), 1);
        // Seven bytes, because the memory gave exactly what was asked; this identifies the
        // released block as the original one.
        QCOMPARE(memory.released().first().contents.size(), 7);
        QVERIFY2(allZero(memory.released().first().contents), memory.released().first().contents.toHex());
        // Locks are granted by default here, so the block must have been unlocked before it was
        // given back.
        QVERIFY(memory.released().first().unlockedFirst);
    }
    // Leaving the scope released the buffer's last block too, the replacement or grown one
    // included, and the loop checks that each release was wiped.
    QCOMPARE(memory.liveBlocks(), 0);
    for (const RecordingMemory::Released& released : memory.released())
        QVERIFY(allZero(released.contents));
}

void TestSecretBuffer::truncateWipesTheTail()
{
    RecordingMemory memory;
    const SecretMemory::Override use(memory);
    SecretBuffer secret(QByteArrayView("hunter2"));
    // The address is kept to read the tail after truncation.
    const char* const block = secret.data();
    secret.truncate(3);
    QCOMPARE(secret.view(), QByteArrayView("hun"));
    // Still this buffer's own block, so the bytes past the end may be looked at.
    QCOMPARE(static_cast<const void*>(secret.data()), static_cast<const void*>(block));
    // Bytes 3 to 6, which held "ter2", must now be zero in place.
    QVERIFY(allZero(QByteArrayView(block + 3, 4)));
    // Truncating to more than the current size neither grows the buffer nor brings back the wiped
    // tail.
    secret.truncate(5);
    QCOMPARE(secret.view(), QByteArrayView("hun"));
}

void TestSecretBuffer::appendGrowsAndMayAppendItself()
{
    RecordingMemory memory;
    const SecretMemory::Override use(memory);
    SecretBuffer secret;
    secret.append("ab");
    secret.append("c");
    // Its own bytes as the source: the old block must live until they are copied.
    secret.append(secret.view());
    // Sizes go 2, 3, then 6 after the first self-append and 12 after the second.
    secret.append(secret.view());
    QCOMPARE(secret.view(), QByteArrayView("abcabcabcabc"));
    // An empty append leaves the size at 12.
    secret.append({});
    QCOMPARE(secret.size(), 12);
    // Only a lower bound is checked, so the test leaves the buffer free to choose how it grows.
    QVERIFY(memory.released().size() >= 2);
    for (const RecordingMemory::Released& released : memory.released())
        QVERIFY(allZero(released.contents));
}

void TestSecretBuffer::lockingIsReported_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::newRow("allowed") << true;
    QTest::newRow("refused") << false;
}

void TestSecretBuffer::lockingIsReported()
{
    QFETCH(bool, allowed);
    // With allowed false, every lock the buffer asks for is refused.
    RecordingMemory memory(allowed);
    const SecretMemory::Override use(memory);
    {
        SecretBuffer secret(QByteArrayView("hunter2"));
        // isLocked reports exactly what lock answered.
        QCOMPARE(secret.isLocked(), allowed);
        // A refusal changes nothing else.
        secret.append("!");
        QCOMPARE(secret.view(), QByteArrayView("hunter2!"));
        QCOMPARE(secret.isLocked(), allowed);
    }
    // Two blocks went back: the original outgrown by the append, and the grown one when the scope
    // ended.
    QCOMPARE(memory.released().size(), 2);
    for (const RecordingMemory::Released& released : memory.released()) {
        // Each block, the grown one included, asked for a lock again and got the same answer.
        QCOMPARE(released.locked, allowed);
        // Only what was locked is unlocked.
        QCOMPARE(released.unlockedFirst, allowed);
        QVERIFY(allZero(released.contents));
    }
}

void TestSecretBuffer::systemMemoryLocksPagesOfItsOwn()
{
#ifdef QUILLORY_ASAN
    QSKIP("AddressSanitizer answers mlock without locking anything");
#endif
    // Taken as a baseline, so only the change caused here is compared.
    const qint64 before = lockedKiB();
    if (before < 0)
        QSKIP("the kernel does not report locked memory here");
    // Page size in KiB: with 4096-byte pages, 4.
    const qint64 pageKiB = sysconf(_SC_PAGESIZE) / 1024;

    // Small secrets made one after another, as the heap would pack them into one page.
    constexpr int Count = 16;
    // Optional slots, so single secrets can be reset in place without moving the others.
    std::vector<std::optional<SecretBuffer>> secrets(Count);
    for (int i = 0; i < Count; ++i)
        secrets[std::size_t(i)].emplace(QByteArray("secret ") + QByteArray::number(i));
    if (!std::all_of(secrets.begin(), secrets.end(), [](const auto& secret) { return secret->isLocked(); })) {
        // Quietly refused: the secrets are held all the same.
        QCOMPARE(secrets.back()->view(), QByteArrayView("secret 15"));
        QSKIP("this system does not let the tests lock memory");
    }
    // One page per secret despite their size: with 4 KiB pages, VmLck grows by 64.
    QCOMPARE(lockedKiB(), before + Count * pageKiB);

    // Unlocking some leaves the others locked: no two share a page.
    for (int i = 0; i < Count; i += 2)
        secrets[std::size_t(i)].reset();
    // Eight pages remain, which is 32 KiB with 4 KiB pages.
    QCOMPARE(lockedKiB(), before + Count / 2 * pageKiB);
    // Destroying the rest must give back every page locked here.
    secrets.clear();
    QCOMPARE(lockedKiB(), before);
}

void TestSecretBuffer::equalityInConstantTime_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");

    // The one-bit row uses '2' against '0', which differ in a single bit; the prefix row differs
    // only in length.
    QTest::newRow("same") << QByteArray("hunter2") << QByteArray("hunter2") << true;
    QTest::newRow("first byte differs") << QByteArray("hunter2") << QByteArray("Hunter2") << false;
    QTest::newRow("last byte differs") << QByteArray("hunter2") << QByteArray("hunter3") << false;
    QTest::newRow("one bit differs") << QByteArray("hunter2") << QByteArray("hunter0") << false;
    QTest::newRow("prefix") << QByteArray("hunter") << QByteArray("hunter2") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("empty and not") << QByteArray() << QByteArray("x") << false;
    // The length argument keeps the NUL, so a comparison that stopped at the first NUL would
    // wrongly call these equal.
    QTest::newRow("differs after a NUL") << QByteArray("a\0b", 3) << QByteArray("a\0c", 3) << false;
    QTest::newRow("same with a NUL") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3) << true;
}

void TestSecretBuffer::equalityInConstantTime()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    const SecretBuffer secretA(a);
    const SecretBuffer secretB(b);
    // Checked in both orders and through both the buffer and the raw-bytes overloads, so an answer
    // depending on which side is shorter would show.
    QCOMPARE(secretA == secretB, equal);
    QCOMPARE(secretB == secretA, equal);
    QCOMPARE(secretA.equals(b), equal);
    QCOMPARE(secretB.equals(a), equal);
}

void TestSecretBuffer::moveLeavesTheSourceEmpty()
{
    RecordingMemory memory;
    const SecretMemory::Override use(memory);
    SecretBuffer source(QByteArrayView("hunter2"));
    // The address is kept to show that the block itself moved.
    const char* const block = source.data();

    SecretBuffer moved(std::move(source));
    QCOMPARE(moved.view(), QByteArrayView("hunter2"));
    // The block itself changed hands: nothing was copied or given back.
    QCOMPARE(static_cast<const void*>(moved.data()), static_cast<const void*>(block));
    // One allocation: the move made no new block.
    QCOMPARE(memory.allocations(), 1);
    QVERIFY(memory.released().isEmpty());
    QVERIFY(source.isEmpty());
    QCOMPARE(source.size(), 0);
    QVERIFY(source.view().isEmpty());
    // The emptied source also drops its locked state.
    QVERIFY(!source.isLocked());

    SecretBuffer target(QByteArrayView("old"));
    // Move assignment gives up the target's three-byte "old" block before taking the moved one.
    target = std::move(moved);
    QCOMPARE(target.view(), QByteArrayView("hunter2"));
    QVERIFY(moved.isEmpty());
    QVERIFY(!moved.isLocked());
    // The target's own bytes went, wiped.
    QCOMPARE(memory.released().size(), 1);
    QCOMPARE(memory.released().first().contents, QByteArray(3, '\0'));

    // A moved-from buffer is an empty one, fit for use again.
    source.append("again");
    QCOMPARE(source.view(), QByteArrayView("again"));
}

void TestSecretBuffer::copyIsIndependent()
{
    RecordingMemory memory;
    const SecretMemory::Override use(memory);
    const SecretBuffer original(QByteArrayView("hunter2"));
    // copy() is the explicit way to duplicate, and needs a second block from the memory.
    SecretBuffer copy = original.copy();
    QVERIFY(copy == original);
    // Different addresses: a copy of its own, not a shared block.
    QVERIFY(copy.data() != original.data());
    QCOMPARE(memory.allocations(), 2);
    // Writing into the copy leaves the original's bytes alone.
    copy.data()[0] = 'H';
    QCOMPARE(original.view(), QByteArrayView("hunter2"));
    // Clearing the copy wipes only the copy's block.
    copy.clear();
    QCOMPARE(original.view(), QByteArrayView("hunter2"));
}

void TestSecretBuffer::takeFromWipesTheSource()
{
    // Alone in holding its bytes: they are wiped where they lie, and the source is left empty.
    QByteArray typed("hunter2");
    // detach makes sure this array alone holds its bytes, the case that is wiped in place.
    typed.detach();
    const char* const typedBytes = typed.constData();
    const SecretBuffer fromAlone = SecretBuffer::takeFrom(typed);
    QCOMPARE(fromAlone.view(), QByteArrayView("hunter2"));
    QVERIFY(typed.isEmpty());
    // The array kept its allocation, so its old bytes may still be looked at.
    QCOMPARE(static_cast<const void*>(typed.constData()), static_cast<const void*>(typedBytes));
    // All seven bytes at the old address are now zero.
    QVERIFY(allZero(QByteArrayView(typedBytes, 7)));

    // Shared with another holder: that holder's bytes are not this call's to change.
    QByteArray shared("swordfish");
    // Copying the array shares its data, so shared is not alone in holding it.
    const QByteArray otherHolder = shared;
    // The bytes are copied out and shared is emptied, while the data otherHolder still refers to
    // stays as it was.
    const SecretBuffer fromShared = secretFromTyped(shared);
    QCOMPARE(fromShared.view(), QByteArrayView("swordfish"));
    QVERIFY(shared.isEmpty());
    QCOMPARE(otherHolder, QByteArray("swordfish"));

    // A plain array with no terminating NUL; takeFrom copies its three bytes, then zeroes them in
    // the caller's array.
    char raw[] = {'k', 'e', 'y'};
    const SecretBuffer fromRaw = SecretBuffer::takeFrom(raw, 3);
    QCOMPARE(fromRaw.view(), QByteArrayView("key"));
    QVERIFY(allZero(QByteArrayView(raw, 3)));
}

void TestSecretBuffer::typedTextBecomesUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QStringLiteral("hunter2");
    // Two-byte and three-byte UTF-8 characters; the next row's character is a UTF-16 surrogate
    // pair in QString and four bytes in UTF-8.
    QTest::newRow("accents and euro") << QStringLiteral(u"p\u00e4ssw\u00f6rd \u20ac");
    QTest::newRow("outside the BMP") << QStringLiteral(u"key \U0001F511");
    QTest::newRow("empty") << QString();
}

void TestSecretBuffer::typedTextBecomesUtf8()
{
    QFETCH(QString, text);
    // The expected bytes come from Qt's own encoder.
    const QByteArray expected = text.toUtf8();

    // A fresh copy of the characters, held by nothing else.
    QString typed(text.constData(), text.size());
    // The address is kept to check that the characters are wiped in place.
    const QChar* const characters = typed.constData();
    const SecretBuffer secret = secretFromTyped(typed);
    QCOMPARE(secret.view(), QByteArrayView(expected));
    QVERIFY(typed.isEmpty());
    // Skipped for the empty row, which has no characters to wipe.
    if (!text.isEmpty()) {
        QCOMPARE(typed.constData(), characters);
        // Every UTF-16 unit at the old address is zero; text.size() counts the surrogate pair as
        // two.
        QVERIFY(std::all_of(characters, characters + text.size(), [](QChar c) { return c.isNull(); }));
    }

    // What a widget still shares is left to the widget.
    QString fromWidget = text;
    const SecretBuffer again = secretFromTyped(fromWidget);
    QCOMPARE(again.view(), QByteArrayView(expected));
    // fromWidget is emptied, while text, which shares its data, still holds its characters, as the
    // next check shows.
    QVERIFY(fromWidget.isEmpty());
    QCOMPARE(text.toUtf8(), expected);
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestSecretBuffer)
#include "tst_secretbuffer.moc"
