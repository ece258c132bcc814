// The idle lock timer: started by activity, stopped by the dialogs that pause it, and the tick that
// locks the records while "Lock after" is on.
#include "document/hierarchymodel.h"
#include "find/finddialog.h"
#include "mainwindow/idlelocktimer.h"
#include "services/activity.h"
#include "services/settings.h"
#include "tree/addrecorddialog.h"
#include "tree/newfolderdialog.h"
#include "tree/recordlock.h"

#include "scriptedmessages.h"
#include "scriptedprompts.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// The timer wired to a tree's lock as the main window wires it.
struct IdleBench
{
    Settings settings;
    HierarchyModel model;
    QTreeView view;
    // Members are built in declaration order, so the settings, model and view have to come first:
    // the lock is built on the view and the timer on the settings. Tests change the settings after
    // construction, and the timer acts on the new values.
    RecordLock lock{view};
    IdleLockTimer timer{settings};
    // Counts the lock sounds through the callback set in the constructor, so a test can see that a
    // lock happened exactly once.
    int sounds = 0;

    IdleBench()
    {
        // One folder holding one record, so locking has a visible tree to close.
        const QModelIndex mail = model.addFolder("Mail", KindPassword);
        model.addRecord(mail, "Inbox");
        view.setModel(&model);
        lock.setSettings(&settings);
        lock.setLockSound([this] { ++sounds; });
        // Starts unlocked, so that the first tick has something to lock.
        lock.setLockState(false);
        settings.lockAfter = true;
        // One minute is long enough that tests calling tick() by hand are not raced by a real
        // timeout. The test that waits for a real timeout shortens it.
        settings.lockInterval = Settings::MillisecondsPerMinute;
        // With no prompt, the first lock goes ahead without asking for a password. The test for
        // that question turns this back on.
        settings.promptForUnlockPassword = false;
        // The timer asks this query whether the records are already locked. A tick with no query
        // set requests nothing, as the "no tree" row of tick shows.
        timer.setLockedQuery([this] { return lock.isLocked(); });
        // The timer's request is routed to the lock's command, so a tick goes through the same
        // path as the Lock command.
        QObject::connect(&timer, &IdleLockTimer::lockRequested, &lock, &RecordLock::lockCommand);
    }
};

} // namespace

class TestIdleLockTimer : public QObject
{
    Q_OBJECT

private slots:
    void notRunningAtStart();
    void activityStartsIt_data();
    void activityStartsIt();
    void tick_data();
    void tick();
    void locksAfterTheInterval();
    void keepsTickingOnceLocked();
    void firstLockMayAskForPassword();
    void dialogsStopIt_data();
    void dialogsStopIt();
};

// Lock after being on is not enough: before any sign of activity there is no running timer, and
// its id stays 0.
void TestIdleLockTimer::notRunningAtStart()
{
    Settings settings;
    settings.lockAfter = true;
    IdleLockTimer timer(settings);
    QVERIFY(!timer.isRunning());
    QCOMPARE(timer.timerId(), 0);
}

void TestIdleLockTimer::activityStartsIt_data()
{
    QTest::addColumn<bool>("lockAfter");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("period");

    // The expected period equals the interval whenever the interval is positive.
    QTest::newRow("ten minutes") << true << 600000 << 600000;
    QTest::newRow("one minute") << true << 60000 << 60000;
    // A zero or negative interval is raised to MinimumInterval rather than used as is, so the
    // timer never fires back to back.
    QTest::newRow("no interval does not spin") << true << 0 << int(IdleLockTimer::MinimumInterval);
    QTest::newRow("negative interval does not spin") << true << -5 << int(IdleLockTimer::MinimumInterval);
    // With Lock after off the period column is never checked, because the timer must not start.
    QTest::newRow("Lock after off") << false << 60000 << -1;
}

void TestIdleLockTimer::activityStartsIt()
{
    QFETCH(bool, lockAfter);
    QFETCH(int, interval);
    QFETCH(int, period);

    Settings settings;
    settings.lockAfter = lockAfter;
    settings.lockInterval = interval;
    IdleLockTimer timer(settings);

    // The shared Activity object reaches this timer without the test connecting them, so the timer
    // listens to it on its own.
    Activity::instance().restartIdleTimer();
    QCOMPARE(timer.isRunning(), lockAfter);
    // A running timer always reports the fixed TimerId, and a stopped one reports 0.
    QCOMPARE(timer.timerId(), lockAfter ? IdleLockTimer::TimerId : 0);
    if (lockAfter)
        QCOMPARE(timer.interval(), period);

    Activity::instance().stopIdleTimer();
    QVERIFY(!timer.isRunning());
    QCOMPARE(timer.timerId(), 0);

    // Switched off while running: the next sign of activity stops it.
    Activity::instance().restartIdleTimer();
    // Turning the setting off does not stop a running timer by itself; the next restart reads the
    // setting and stops it.
    settings.lockAfter = false;
    Activity::instance().restartIdleTimer();
    QVERIFY(!timer.isRunning());
}

void TestIdleLockTimer::tick_data()
{
    QTest::addColumn<bool>("lockAfter");
    QTest::addColumn<bool>("hasTree");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("running");

    // Only an unlocked tree with Lock after on gets a lock request. Every row with Lock after on
    // keeps the timer running.
    QTest::newRow("unlocked: lock") << true << true << false << true << true;
    QTest::newRow("already locked: nothing") << true << true << true << false << true;
    QTest::newRow("no tree: nothing") << true << false << false << false << true;
    QTest::newRow("Lock after off: stops") << false << true << false << false << false;
}

void TestIdleLockTimer::tick()
{
    QFETCH(bool, lockAfter);
    QFETCH(bool, hasTree);
    QFETCH(bool, locked);
    QFETCH(bool, requested);
    QFETCH(bool, running);

    Settings settings;
    settings.lockAfter = true;
    IdleLockTimer timer(settings);
    // Without a locked query, as with no tree, the tick cannot tell the lock state and requests
    // nothing.
    if (hasTree)
        timer.setLockedQuery([locked] { return locked; });
    // Started while Lock after is still on, so the "off" row shows that a tick stops a timer that
    // is already running.
    timer.restartIdleTimer();
    settings.lockAfter = lockAfter;
    // The spy is made after the restart, so it counts only what the tick emits.
    QSignalSpy requests(&timer, &IdleLockTimer::lockRequested);
    timer.tick();
    QCOMPARE(requests.count(), requested ? 1 : 0);
    QCOMPARE(timer.isRunning(), running);
}

void TestIdleLockTimer::locksAfterTheInterval()
{
    IdleBench bench;
    // QTRY_VERIFY polls only up to its default timeout, so the real period is cut to the shortest
    // the timer allows.
    bench.settings.lockInterval = IdleLockTimer::MinimumInterval;
    Activity::instance().restartIdleTimer();
    // The timer's own period, kept short here: the records lock, the root closes, the sound plays.
    QTRY_VERIFY(bench.lock.isLocked());
    // Locking closes the model's root in the view.
    QVERIFY(!bench.view.isExpanded(bench.model.root()));
    QCOMPARE(bench.sounds, 1);
}

void TestIdleLockTimer::keepsTickingOnceLocked()
{
    IdleBench bench;
    // The timer is started, then ticked by hand, so nothing depends on a real timeout.
    bench.timer.restartIdleTimer();
    bench.timer.tick();
    QVERIFY(bench.lock.isLocked());
    QVERIFY(bench.timer.isRunning());
    // Later ticks find the records locked and do nothing.
    bench.timer.tick();
    bench.timer.tick();
    // Locked ticks play no sound, so the count stays at the one from the first lock.
    QCOMPARE(bench.sounds, 1);
    QVERIFY(bench.timer.isRunning());
}

void TestIdleLockTimer::firstLockMayAskForPassword()
{
    // Made before the bench, so the scripted answers are in place for any prompt the lock raises.
    ScriptedPrompts prompts;
    IdleBench bench;
    bench.settings.promptForUnlockPassword = true;
    // The answer is queued before the tick that will ask for it.
    prompts.typeUnlockPassword("secret");
    bench.timer.restartIdleTimer();
    bench.timer.tick();
    QCOMPARE(prompts.asked(ScriptedPrompts::Kind::UnlockPassword).size(), 1);
    // The typed password becomes the settings' unlock password, and the lock still goes ahead.
    QCOMPARE(bench.settings.unlockPassword, QByteArray("secret"));
    QVERIFY(bench.lock.isLocked());
}

void TestIdleLockTimer::dialogsStopIt_data()
{
    QTest::addColumn<QString>("dialog");
    // Each row builds a dialog but never shows or runs it; building it and preparing its contents
    // is what stops the timer.
    QTest::newRow("Create new folder") << "newFolder";
    QTest::newRow("Add new record") << "addRecord";
    QTest::newRow("Add new record without folders") << "addRecordEmpty";
    QTest::newRow("Find") << "find";
}

void TestIdleLockTimer::dialogsStopIt()
{
    QFETCH(QString, dialog);

    ScriptedMessages messages;
    IdleBench bench;
    // A model with no folders, so that AddRecordDialog's initDialog fails.
    HierarchyModel empty;
    QStringList history;
    // Running before any dialog, so a stop can be seen.
    Activity::instance().restartIdleTimer();
    QVERIFY(bench.timer.isRunning());

    std::unique_ptr<QDialog> open;
    if (dialog == QLatin1String("newFolder")) {
        open = std::make_unique<NewFolderDialog>();
    } else if (dialog == QLatin1String("find")) {
        auto find = std::make_unique<FindDialog>(bench.model, history);
        QVERIFY(find->initDialog());
        open = std::move(find);
    } else {
        const bool none = dialog == QLatin1String("addRecordEmpty");
        if (none)
            messages.answerNext(MessageAnswer::Ok);
        auto add = std::make_unique<AddRecordDialog>(none ? empty : bench.model);
        // Even when initDialog fails, the timer is checked as stopped below.
        QCOMPARE(add->initDialog(), !none);
        open = std::move(add);
    }
    QVERIFY(!bench.timer.isRunning());
    // However long the dialog stays, nothing locks; the next sign of activity starts the count again.
    QVERIFY(!bench.lock.isLocked());
    // Destroying the dialog does not restart the count; only a new sign of activity does.
    open.reset();
    QVERIFY(!bench.timer.isRunning());
    Activity::instance().restartIdleTimer();
    QVERIFY(bench.timer.isRunning());
}

QTEST_MAIN(TestIdleLockTimer)
#include "tst_idlelocktimer.moc"
