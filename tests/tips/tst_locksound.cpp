/*
 * Checks the packaged lock clip and the two classes that play it. WaveSound loads that clip when
 * constructed and refuses files that are missing, not RIFF/WAVE or cut short. A failed load() or a
 * release() leaves it unloaded. play() succeeds only when loaded and an audio output exists, and
 * its play count grows with each play made while loaded, device or not. LockSound creates its
 * WaveSound in setUp() only when useSoundEffects is on, keeps that one across later setUp() calls,
 * and playForLock() plays it only while the option is still on.
 */
#include "services/settings.h"
#include "tips/locksound.h"
#include "tips/wavesound.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

class TestLockSound : public QObject
{
    Q_OBJECT

private slots:
    void lockSoundIsAShortWave();
    void loadRejects_data();
    void loadRejects();
    void playCountsAndRestarts();
    void releaseUnloads();
    void soundFollowsOption_data();
    void soundFollowsOption();
    void turningOnWaitsForNextDocument();
    void missingSoundStaysSilent();
};

void TestLockSound::lockSoundIsAShortWave()
{
    QFile file(QString::fromLatin1(WaveSound::LockSoundResource));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.startsWith("RIFF"));
    // Bytes 8 to 15 must hold the form type and the first chunk's id, so the format chunk comes
    // straight after the RIFF header and the fields read below sit at fixed offsets.
    QCOMPARE(data.mid(8, 8), QByteArray("WAVEfmt "));
    // 16-bit PCM, mono, 22050 samples a second, under a second long.
    const auto le16 = [&](int at) { return quint8(data[at]) | quint8(data[at + 1]) << 8; };
    // In the standard wave layout offset 20 is the audio format, where 1 means PCM, and offset 22
    // is the channel count.
    QCOMPARE(le16(20), 1);
    QCOMPARE(le16(22), 1);
    // The sample rate is a 32-bit little-endian value, rebuilt here from its two 16-bit halves at
    // 24 and 26.
    QCOMPARE(le16(24) | le16(26) << 16, 22050);
    QCOMPARE(le16(34), 16);
    // One second of 16-bit mono at 22050 samples takes 44100 bytes, so a whole file below that,
    // header included, is shorter than a second.
    QVERIFY(data.size() < 22050 * 2);

    WaveSound sound;
    QVERIFY(sound.isLoaded());

    // The player takes the clip as it is, device or not.
    QSoundEffect effect;
    effect.setSource(QUrl(QStringLiteral("qrc") + QString::fromLatin1(WaveSound::LockSoundResource)));
    // Loading is asynchronous, so the status is polled until it reaches Ready.
    QTRY_COMPARE(effect.status(), QSoundEffect::Ready);
}

void TestLockSound::loadRejects_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not riff") << QByteArray("RIFX\x10\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24);
    QTest::newRow("riff but not wave") << QByteArray("RIFF\x10\0\0\0AVI fmt \x10\0\0\0\x01\0\x01\0", 24);
    // Twelve bytes end right after the form type, leaving no format chunk at all.
    QTest::newRow("too short") << QByteArray("RIFF\x04\0\0\0WAVE", 12);
}

void TestLockSound::loadRejects()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sound.wav"));
    // The empty row writes nothing, so the path names no file.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    WaveSound sound;
    // Starting from a loaded sound shows that a failed load drops the clip it already had.
    QVERIFY(sound.isLoaded());
    QVERIFY(!sound.load(path));
    QVERIFY(!sound.isLoaded());
    QVERIFY(!sound.play());
    QCOMPARE(sound.playCount(), 0);
}

void TestLockSound::playCountsAndRestarts()
{
    WaveSound sound;
    const bool device = !QMediaDevices::audioOutputs().isEmpty();
    // The result tells whether anything could sound, so it follows whether the system lists an
    // audio output.
    QCOMPARE(sound.play(), device);
    // Playing again while it still plays starts it over.
    QCOMPARE(sound.play(), device);
    // Both calls count, even when no output exists.
    QCOMPARE(sound.playCount(), 2);
    sound.stop();
    // A second stop on a stopped sound must be harmless.
    sound.stop();
}

void TestLockSound::releaseUnloads()
{
    WaveSound sound;
    sound.play();
    sound.release();
    QVERIFY(!sound.isLoaded());
    QVERIFY(!sound.play());
    // Only the play made before release() was counted.
    QCOMPARE(sound.playCount(), 1);
    QVERIFY(sound.load(QString::fromLatin1(WaveSound::LockSoundResource)));
    QVERIFY(sound.isLoaded());
}

void TestLockSound::soundFollowsOption_data()
{
    QTest::addColumn<bool>("onAtSetUp");
    QTest::addColumn<bool>("onAtLock");
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("played");
    QTest::newRow("on") << true << true << true << 2;
    // The sound is made at set-up but stays silent at lock, since the option is read again on each
    // lock.
    QTest::newRow("turned off later") << true << false << true << 0;
    QTest::newRow("off") << false << false << false << 0;
}

void TestLockSound::soundFollowsOption()
{
    QFETCH(bool, onAtSetUp);
    QFETCH(bool, onAtLock);
    QFETCH(bool, made);
    QFETCH(int, played);
    Settings settings;
    settings.useSoundEffects = onAtSetUp;
    LockSound lockSound;
    lockSound.setUp(settings);
    QCOMPARE(lockSound.sound() != nullptr, made);
    WaveSound* first = lockSound.sound();
    // A second document keeps the sound it has.
    lockSound.setUp(settings);
    QCOMPARE(lockSound.sound(), first);

    settings.useSoundEffects = onAtLock;
    QCOMPARE(lockSound.playForLock(settings), played > 0);
    QCOMPARE(lockSound.playForLock(settings), played > 0);
    // "on" expects two plays from the two locks; when no sound was made, the count is taken as
    // zero.
    QCOMPARE(lockSound.sound() ? lockSound.sound()->playCount() : 0, played);
    QCOMPARE(settings.useSoundEffects, onAtLock);
}

void TestLockSound::turningOnWaitsForNextDocument()
{
    Settings settings;
    settings.useSoundEffects = false;
    LockSound lockSound;
    lockSound.setUp(settings);
    settings.useSoundEffects = true;
    // Locking before the next document is silent and safe.
    QVERIFY(!lockSound.playForLock(settings));
    lockSound.setUp(settings);
    QVERIFY(lockSound.playForLock(settings));
    QCOMPARE(lockSound.sound()->playCount(), 1);
}

void TestLockSound::missingSoundStaysSilent()
{
    Settings settings;
    LockSound lockSound;
    lockSound.setSource(QStringLiteral(":/sound/none.wav"));
    lockSound.setUp(settings);
    QVERIFY(lockSound.sound());
    QVERIFY(!lockSound.sound()->isLoaded());
    QVERIFY(!lockSound.playForLock(settings));
    // A default Settings has sound effects on, and a failed play leaves the option as it was.
    QVERIFY(settings.useSoundEffects);
}

QTEST_MAIN(TestLockSound)
#include "tst_locksound.moc"
