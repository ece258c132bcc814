// The idle lock timer: started by activity, stopped by the dialogs that pause it, and the tick that
// locks the records while "Lock after" is on.
#include "app/activity.h"
#include "app/settings.h"
#include "document/hierarchymodel.h"
#include "find/finddlg.h"
#include "frame/idlelocktimer.h"
#include "tree/addrecorddlg.h"
#include "tree/newfolderdlg.h"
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
    // Shared by the lock and the timer, so a test can change lockAfter, lockInterval or
    // promptForUnlockPassword after construction and both of them see it.
    CSettings settings;
    CHierarchyModel model;
    QTreeView view;
    // The lock is built from view, so view has to be declared before it.
    CRecordLock lock{view};
    CIdleLockTimer timer{settings};
    // Counts calls of the lock sound, so a test can tell how many times the records really locked.
    int sounds = 0;

    IdleBench()
    {
        // One folder holding one record gives the tree something to lock.
        const QModelIndex mail = model.AddFolder("Mail", KindPassword);
        model.AddRecord(mail, "Inbox");
        view.setModel(&model);
        lock.setSettings(&settings);
        lock.setLockSound([this] { ++sounds; });
        // Starts unlocked, so the first tick has something to do.
        lock.SetLockState(false);
        settings.lockAfter = true;
        // One minute, so the real timer does not fire while a test drives tick by hand.
        settings.lockInterval = CSettings::MillisecondsPerMinute;
        settings.promptForUnlockPassword = false;
        // The timer learns whether the records are locked only through this query; without it a
        // tick asks for nothing, as the "no tree" row of tick shows.
        timer.setLockedQuery([this] { return lock.IsLocked(); });
        // A lock request from a tick goes to the lock's lockCommand, which locks the records,
        // closes the root and plays the sound, as locksAfterTheInterval checks.
        QObject::connect(&timer, &CIdleLockTimer::lockRequested, &lock, &CRecordLock::lockCommand);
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

void TestIdleLockTimer::notRunningAtStart()
{
    CSettings settings;
    settings.lockAfter = true;
    CIdleLockTimer timer(settings);
    // Constructing the timer does not start it, even with lockAfter on; only activity does.
    QVERIFY(!timer.isRunning());
    // A timer id of 0 means no timer runs; while one runs, the id is CIdleLockTimer::TimerId.
    QCOMPARE(timer.timerId(), 0);
}

void TestIdleLockTimer::activityStartsIt_data()
{
    QTest::addColumn<bool>("lockAfter");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("period");

    QTest::newRow("ten minutes") << true << 600000 << 600000;
    QTest::newRow("one minute") << true << 60000 << 60000;
    // An interval of zero or below is raised to MinimumInterval, so the timer never fires in a
    // tight loop.
    QTest::newRow("no interval does not spin") << true << 0 << int(CIdleLockTimer::MinimumInterval);
    QTest::newRow("negative interval does not spin") << true << -5 << int(CIdleLockTimer::MinimumInterval);
    // With Lock after off the timer never starts, so period is not read.
    QTest::newRow("Lock after off") << false << 60000 << -1;
}

void TestIdleLockTimer::activityStartsIt()
{
    QFETCH(bool, lockAfter);
    QFETCH(int, interval);
    QFETCH(int, period);

    CSettings settings;
    settings.lockAfter = lockAfter;
    settings.lockInterval = interval;
    CIdleLockTimer timer(settings);

    // The timer follows the restart and stop calls made on the shared CActivity instance.
    CActivity::instance().RestartIdleTimer();
    QCOMPARE(timer.isRunning(), lockAfter);
    QCOMPARE(timer.timerId(), lockAfter ? CIdleLockTimer::TimerId : 0);
    if (lockAfter)
        QCOMPARE(timer.interval(), period);

    CActivity::instance().StopIdleTimer();
    QVERIFY(!timer.isRunning());
    QCOMPARE(timer.timerId(), 0);

    // Switched off while running: the next sign of activity stops it.
    CActivity::instance().RestartIdleTimer();
    settings.lockAfter = false;
    CActivity::instance().RestartIdleTimer();
    QVERIFY(!timer.isRunning());
}

void TestIdleLockTimer::tick_data()
{
    QTest::addColumn<bool>("lockAfter");
    QTest::addColumn<bool>("hasTree");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("running");

    QTest::newRow("unlocked: lock") << true << true << false << true << true;
    QTest::newRow("already locked: nothing") << true << true << true << false << true;
    // Without a locked query, a tick asks for no lock, yet the timer keeps running.
    QTest::newRow("no tree: nothing") << true << false << false << false << true;
    // Lock after switched off between the start and the tick stops the timer at the tick instead
    // of locking.
    QTest::newRow("Lock after off: stops") << false << true << false << false << false;
}

void TestIdleLockTimer::tick()
{
    QFETCH(bool, lockAfter);
    QFETCH(bool, hasTree);
    QFETCH(bool, locked);
    QFETCH(bool, requested);
    QFETCH(bool, running);

    CSettings settings;
    settings.lockAfter = true;
    CIdleLockTimer timer(settings);
    if (hasTree)
        timer.setLockedQuery([locked] { return locked; });
    // Started while lockAfter is still on, so every row ticks a running timer; the row's lockAfter
    // is applied only afterwards.
    timer.RestartIdleTimer();
    settings.lockAfter = lockAfter;
    QSignalSpy requests(&timer, &CIdleLockTimer::lockRequested);
    timer.tick();
    QCOMPARE(requests.count(), requested ? 1 : 0);
    QCOMPARE(timer.isRunning(), running);
}

void TestIdleLockTimer::locksAfterTheInterval()
{
    IdleBench bench;
    // Kept at MinimumInterval so the real timer fires within QTRY_VERIFY's wait.
    bench.settings.lockInterval = CIdleLockTimer::MinimumInterval;
    CActivity::instance().RestartIdleTimer();
    // The timer's own period, kept short here: the records lock, the root closes, the sound plays.
    QTRY_VERIFY(bench.lock.IsLocked());
    QVERIFY(!bench.view.isExpanded(bench.model.root()));
    QCOMPARE(bench.model.image(bench.model.root()), int(CHierarchyModel::ImageRootClosed));
    QCOMPARE(bench.sounds, 1);
}

void TestIdleLockTimer::keepsTickingOnceLocked()
{
    IdleBench bench;
    bench.timer.RestartIdleTimer();
    // The first tick locks through lockRequested and lockCommand, and the timer keeps running
    // afterwards.
    bench.timer.tick();
    QVERIFY(bench.lock.IsLocked());
    QVERIFY(bench.timer.isRunning());
    // Later ticks find the records locked and do nothing.
    bench.timer.tick();
    bench.timer.tick();
    // sounds is still 1, which shows that the later ticks sent no lock.
    QCOMPARE(bench.sounds, 1);
    QVERIFY(bench.timer.isRunning());
}

void TestIdleLockTimer::firstLockMayAskForPassword()
{
    ScriptedPrompts prompts;
    IdleBench bench;
    bench.settings.promptForUnlockPassword = true;
    // The scripted password answers the one prompt that the first lock shows, and it ends up in
    // settings.unlockPassword.
    prompts.typeUnlockPassword("secret");
    bench.timer.RestartIdleTimer();
    bench.timer.tick();
    QCOMPARE(prompts.asked(ScriptedPrompts::Kind::UnlockPassword).size(), 1);
    QCOMPARE(bench.settings.unlockPassword, QByteArray("secret"));
    QVERIFY(bench.lock.IsLocked());
}

void TestIdleLockTimer::dialogsStopIt_data()
{
    QTest::addColumn<QString>("dialog");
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
    // A model with no folders, for the add-record case that refuses to open.
    CHierarchyModel empty;
    QStringList history;
    CActivity::instance().RestartIdleTimer();
    QVERIFY(bench.timer.isRunning());

    std::unique_ptr<QDialog> open;
    if (dialog == QLatin1String("newFolder")) {
        // The folder dialog stops the timer as it is made; the find and add-record dialogs are
        // checked after initDialog.
        open = std::make_unique<CNewFolderDlg>();
    } else if (dialog == QLatin1String("find")) {
        auto find = std::make_unique<CFindDlg>(bench.model, history);
        QVERIFY(find->initDialog());
        open = std::move(find);
    } else {
        const bool none = dialog == QLatin1String("addRecordEmpty");
        // With no folders, the add-record dialog shows a message, answered OK here, and initDialog
        // returns false; the timer is stopped all the same.
        if (none)
            messages.answerNext(MessageAnswer::Ok);
        auto add = std::make_unique<CAddRecordDlg>(none ? empty : bench.model);
        QCOMPARE(add->initDialog(), !none);
        open = std::move(add);
    }
    QVERIFY(!bench.timer.isRunning());
    // However long the dialog stays, nothing locks; the next sign of activity starts the count again.
    QVERIFY(!bench.lock.IsLocked());
    // Destroying the dialog does not restart the timer; only new activity does.
    open.reset();
    QVERIFY(!bench.timer.isRunning());
    CActivity::instance().RestartIdleTimer();
    QVERIFY(bench.timer.isRunning());
}

QTEST_MAIN(TestIdleLockTimer)
#include "tst_idlelocktimer.moc"
