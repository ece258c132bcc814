// The main window's placement between runs: what is written, and what a stored set of values
// restores.
#include "app/settingsstore.h"
#include "frame/mainframe.h"
#include "frame/windowplacement.h"

#include "scriptedmessages.h"
#include "testsettings.h"

#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// Marks a value that is not stored: store skips it, and stored returns it for a missing key. It
// lies far outside any coordinate the rows use.
constexpr int Absent = -100000;
// Keys under the "Window" group, in the same order as each row's values and as stored returns
// them.
const char* const Names[] = {"flags", "showCmd", "x1", "y1", "x2", "y2"};

// Writes the six values of a row but leaves out each Absent one, so restore meets a missing key.
// sync makes the values visible to the separate CSettingsStore that restore reads.
void store(const QList<int>& values)
{
    CSettingsStore settings;
    for (int i = 0; i < 6; ++i) {
        if (values.at(i) != Absent)
            settings.writeInt(QStringLiteral("Window"), QString::fromLatin1(Names[i]), values.at(i));
    }
    settings.sync();
}

// Reads back the six keys in Names order and gives Absent for any key that was not written.
QList<int> stored()
{
    const CSettingsStore settings;
    QList<int> values;
    for (const char* name : Names)
        values << settings.readInt(QStringLiteral("Window"), QString::fromLatin1(name), Absent);
    return values;
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void restore_data();
    void restore();
    void savesNormalRectangleAndState_data();
    void savesNormalRectangleAndState();
    void mainFrameRoundTrip();

private:
    // Made afresh in init and dropped in cleanup, which QtTest runs around every test function and
    // every data row, so no row sees what an earlier one stored.
    std::unique_ptr<TemporarySettings> m_settings;
};

void TestWindowPlacement::init()
{
    m_settings = std::make_unique<TemporarySettings>();
}

void TestWindowPlacement::cleanup()
{
    m_settings.reset();
}

void TestWindowPlacement::restore_data()
{
    QTest::addColumn<QList<int>>("values"); // flags, showCmd, x1, y1, x2, y2
    QTest::addColumn<bool>("restored");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximized");

    // The clamping rows depend on the screen: a left edge is kept no further right than the screen
    // width less one icon width, and a top edge is limited the same way.
    const QSize screen = CWindowPlacement::screenSize();
    const QSize icon = CWindowPlacement::iconSize();
    const int lastLeft = screen.width() - icon.width();
    const int lastTop = screen.height() - icon.height();

    // x2 and y2 are the right and bottom edges, so the complete row restores a 600 − 100 = 500 by
    // 520 − 120 = 400 rectangle at 100,120.
    QTest::newRow("complete") << QList<int>{0, 1, 100, 120, 600, 520} << true << QRect(100, 120, 500, 400)
                              << false;
    // Any absent key, flags included, means nothing is restored.
    QTest::newRow("one value absent") << QList<int>{0, 1, 100, 120, Absent, 520} << false << QRect() << false;
    QTest::newRow("only flags absent")
        << QList<int>{Absent, 1, 100, 120, 600, 520} << false << QRect() << false;
    // A left edge or bottom of -1 is refused, while another negative edge such as -20 restores as
    // stored.
    QTest::newRow("left edge stored as -1")
        << QList<int>{0, 1, -1, 120, 600, 520} << false << QRect() << false;
    QTest::newRow("bottom stored as -1") << QList<int>{0, 1, 10, 20, 600, -1} << false << QRect() << false;
    QTest::newRow("other negative edge")
        << QList<int>{0, 1, -20, 30, 400, 330} << true << QRect(-20, 30, 420, 300) << false;
    // The left edge is pulled back to lastLeft while the width of 5000 is kept. A left edge at
    // lastLeft, or one below it, stays as stored.
    QTest::newRow("left beyond the screen") << QList<int>{0, 1, 5000, 120, lastLeft + 5000, 520} << true
                                            << QRect(lastLeft, 120, 5000, 400) << false;
    QTest::newRow("left exactly at the limit") << QList<int>{0, 1, lastLeft, 120, lastLeft + 300, 520} << true
                                               << QRect(lastLeft, 120, 300, 400) << false;
    QTest::newRow("left just inside") << QList<int>{0, 1, lastLeft - 1, 120, lastLeft + 299, 520} << true
                                      << QRect(lastLeft - 1, 120, 300, 400) << false;
    QTest::newRow("top beyond the screen")
        << QList<int>{0, 1, 100, 9000, 600, lastTop + 400} << true << QRect(100, lastTop, 500, 400) << false;
    // showCmd 3 maximizes the window; 0 still shows it, in its normal state.
    QTest::newRow("maximized") << QList<int>{0, 3, 100, 120, 600, 520} << true << QRect(100, 120, 500, 400)
                               << true;
    QTest::newRow("hidden show state shows normally")
        << QList<int>{0, 0, 100, 120, 600, 520} << true << QRect(100, 120, 500, 400) << false;
    // With x2 equal to x1 and y2 above y1, the window gets 100 by 100 at the stored top-left
    // corner.
    QTest::newRow("rectangle of no size")
        << QList<int>{0, 1, 300, 200, 300, 150} << true << QRect(300, 200, 100, 100) << false;
}

void TestWindowPlacement::restore()
{
    QFETCH(QList<int>, values);
    QFETCH(bool, restored);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    store(values);

    // The starting geometry differs from every row's, so a refused restore can be seen to leave it
    // untouched and the window hidden.
    QWidget window;
    window.setGeometry(33, 44, 222, 111);
    QCOMPARE(CWindowPlacement::restore(window, CSettingsStore()), restored);
    if (!restored) {
        QVERIFY2(!window.isVisible(), "nothing is done without a complete placement");
        QCOMPARE(window.geometry(), QRect(33, 44, 222, 111));
        return;
    }
    QVERIFY(window.isVisible());
    QCOMPARE(window.isMaximized(), maximized);
    // normalGeometry is compared, so the maximized row is checked against the rectangle it would
    // return to.
    QCOMPARE(window.normalGeometry(), geometry);
}

void TestWindowPlacement::savesNormalRectangleAndState_data()
{
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<int>("showCmd");
    QTest::newRow("normal") << false << 1;
    QTest::newRow("maximized") << true << 3;
}

void TestWindowPlacement::savesNormalRectangleAndState()
{
    QFETCH(bool, maximize);
    QFETCH(int, showCmd);
    QWidget window;
    // The normal rectangle is saved as edges, 70 + 300 = 370 and 80 + 200 = 280, with flags 0.
    // Maximizing changes only showCmd to 3; the normal rectangle is still the one written.
    window.setGeometry(70, 80, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (maximize) {
        window.showMaximized();
        // Polled, because showMaximized may take effect only after the window system answers.
        QTRY_VERIFY(window.isMaximized());
    }
    CSettingsStore settings;
    CWindowPlacement::save(window, settings);
    QCOMPARE(stored(), QList<int>({0, showCmd, 70, 80, 370, 280}));
}

void TestWindowPlacement::mainFrameRoundTrip()
{
    // Answers any message box the main frames show.
    ScriptedMessages messages;
    {
        CMainFrame first;
        // The settings are empty for this test function, so the first frame has nothing to
        // restore.
        QVERIFY2(!first.RestorePlacement(), "first start: nothing stored");
        first.setGeometry(60, 70, 520, 380);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        // Closing the first frame writes its placement. The second frame, made after the first is
        // destroyed, restores that placement.
        QVERIFY(first.close());
    }
    CMainFrame second;
    QVERIFY(second.RestorePlacement());
    QVERIFY(second.isVisible());
    QCOMPARE(second.geometry(), QRect(60, 70, 520, 380));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
