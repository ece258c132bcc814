// The main window's placement between runs: what is written, and what a stored set of values
// restores.
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowplacement.h"
#include "services/settingsstore.h"

#include "scriptedmessages.h"
#include "testsettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// This value marks a key that is not written and is also the default when reading, so a missing
// key reads back as Absent.
constexpr int Absent = -100000;
// The names follow the order of each values list: flags, showCmd, then the two corners x1, y1, x2,
// y2.
const char* const Names[] = {"flags", "showCmd", "x1", "y1", "x2", "y2"};

// Values equal to Absent are skipped, so a row can leave out any one key.
void store(const QList<int>& values)
{
    SettingsStore settings;
    for (int i = 0; i < 6; ++i) {
        if (values.at(i) != Absent)
            settings.writeInt(QStringLiteral("Window"), QString::fromLatin1(Names[i]), values.at(i));
    }
    settings.sync();
}

// All six keys are read back in the order of Names, with Absent for any key that is missing.
QList<int> stored()
{
    const SettingsStore settings;
    QList<int> values;
    for (const char* name : Names)
        values << settings.readInt(QStringLiteral("Window"), QString::fromLatin1(name), Absent);
    return values;
}

} // namespace

// Each test runs on fresh temporary settings, so nothing stored by one test reaches the next.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void restore_data();
    void restore();
    void reachable_data();
    void reachable();
    void savesNormalRectangleAndState_data();
    void savesNormalRectangleAndState();
    void mainFrameRoundTrip_data();
    void mainFrameRoundTrip();

private:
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

    // The edge cases are taken from the primary screen's available area. lastLeft and lastTop are
    // the furthest a window may start while still leaving an icon's width and height on screen;
    // right and bottom are the first pixels past the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize icon = WindowPlacement::iconSize();
    const int lastLeft = screen.right() + 1 - icon.width();
    const int lastTop = screen.bottom() + 1 - icon.height();
    const int right = screen.right() + 1;
    const int bottom = screen.bottom() + 1;

    // The corners are stored as edges, so the size is the difference: 600-100 gives a width of 500
    // and 520-120 a height of 400.
    QTest::newRow("complete") << QList<int>{0, 1, 100, 120, 600, 520} << true << QRect(100, 120, 500, 400)
                              << false;
    QTest::newRow("one value absent") << QList<int>{0, 1, 100, 120, Absent, 520} << false << QRect() << false;
    QTest::newRow("only flags absent")
        << QList<int>{Absent, 1, 100, 120, 600, 520} << false << QRect() << false;
    // Any key missing, or -1 stored as the left or bottom edge, leaves the placement unrestored.
    // Other negative edges, such as -20, are kept.
    QTest::newRow("left edge stored as -1")
        << QList<int>{0, 1, -1, 120, 600, 520} << false << QRect() << false;
    QTest::newRow("bottom stored as -1") << QList<int>{0, 1, 10, 20, 600, -1} << false << QRect() << false;
    QTest::newRow("other negative edge")
        << QList<int>{0, 1, -20, 30, 400, 330} << true << QRect(-20, 30, 420, 300) << false;
    // A left edge past the limit is pulled back to lastLeft while the right edge stays put:
    // starting at lastLeft+10 and ending at lastLeft+310 gives a width of 310.
    QTest::newRow("left in the last icon's width")
        << QList<int>{0, 1, lastLeft + 10, 120, lastLeft + 310, 520} << true << QRect(lastLeft, 120, 310, 400)
        << false;
    QTest::newRow("left exactly at the limit") << QList<int>{0, 1, lastLeft, 120, lastLeft + 300, 520} << true
                                               << QRect(lastLeft, 120, 300, 400) << false;
    QTest::newRow("left just inside") << QList<int>{0, 1, lastLeft - 1, 120, lastLeft + 299, 520} << true
                                      << QRect(lastLeft - 1, 120, 300, 400) << false;
    QTest::newRow("top in the last icon's height") << QList<int>{0, 1, 100, lastTop + 5, 600, lastTop + 405}
                                                   << true << QRect(100, lastTop, 500, 405) << false;
    // Off every screen, as when the monitor it was on has gone: whole on the screen.
    QTest::newRow("right of the screen") << QList<int>{0, 1, right + 4000, 120, right + 4300, 520} << true
                                         << QRect(right - 300, 120, 300, 400) << false;
    QTest::newRow("below the screen") << QList<int>{0, 1, 100, bottom + 9000, 600, bottom + 9400} << true
                                      << QRect(100, bottom - 400, 500, 400) << false;
    QTest::newRow("left of the screen")
        << QList<int>{0, 1, -3000, 120, -2500, 520} << true << QRect(screen.left(), 120, 500, 400) << false;
    // A window wider than the screen is cut to the screen's width and placed at its left edge.
    QTest::newRow("wider than the screen, beside it")
        << QList<int>{0, 1, right, 100, right + screen.width() + 500, 500} << true
        << QRect(screen.left(), 100, screen.width(), 400) << false;
    QTest::newRow("edges at the ends of the range")
        << QList<int>{0, 1, 2147483000, 120, 2147483647, -2147483647} << true
        << QRect(right - 100, 120, 100, 100) << false;
    // showCmd 3 restores maximized, 2 restores as the task bar would, and 0 shows normally. Flags
    // 2 together with showCmd 2 brings the window back maximized.
    QTest::newRow("maximized") << QList<int>{0, 3, 100, 120, 600, 520} << true << QRect(100, 120, 500, 400)
                               << true;
    QTest::newRow("maximized, off the screen") << QList<int>{0, 3, right + 10, 120, right + 510, 520} << true
                                               << QRect(right - 500, 120, 500, 400) << true;
    // Closed while minimized: back as the task bar would restore it.
    QTest::newRow("minimized") << QList<int>{0, 2, 100, 120, 600, 520} << true << QRect(100, 120, 500, 400)
                               << false;
    QTest::newRow("minimized from maximized")
        << QList<int>{2, 2, 100, 120, 600, 520} << true << QRect(100, 120, 500, 400) << true;
    QTest::newRow("hidden show state shows normally")
        << QList<int>{0, 0, 100, 120, 600, 520} << true << QRect(100, 120, 500, 400) << false;
    // Zero width and a negative height give a 100 by 100 window at the stored corner.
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

    QWidget window;
    // The window starts from a known rectangle so that a failed restore can be shown to have left
    // it unchanged and hidden.
    window.setGeometry(33, 44, 222, 111);
    QCOMPARE(WindowPlacement::restore(window, SettingsStore()), restored);
    if (!restored) {
        QVERIFY2(!window.isVisible(), "nothing is done without a complete placement");
        QCOMPARE(window.geometry(), QRect(33, 44, 222, 111));
        return;
    }
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QCOMPARE(window.isMaximized(), maximized);
    // The normal geometry is compared, so maximized rows check the rectangle the window returns
    // to.
    QCOMPARE(window.normalGeometry(), geometry);
}

// The pure reachable() is tested with explicit screens and a 32 by 32 icon. On the second screen
// the right edge is 800+1024=1824, so the left edge may be at most 1824-32=1792; a window from
// 1814 to 2114 starts at 1792 and grows to 322 wide.
void TestWindowPlacement::reachable_data()
{
    QTest::addColumn<QList<QRect>>("screens"); // the primary first
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");

    const QRect primary(0, 0, 800, 600);
    const QRect right(800, 0, 1024, 768);
    const QRect left(-1280, 0, 1280, 1024);
    QTest::newRow("on the second screen")
        << QList<QRect>{primary, right} << QRect(1000, 100, 500, 400) << QRect(1000, 100, 500, 400);
    QTest::newRow("second screen gone")
        << QList<QRect>{primary} << QRect(1000, 100, 500, 400) << QRect(300, 100, 500, 400);
    QTest::newRow("nearest is left of the primary")
        << QList<QRect>{primary, left} << QRect(-2000, 100, 400, 300) << QRect(-1280, 100, 400, 300);
    // The stored top of 900 is past the right screen's bottom of 768, so a 200-high window moves
    // up to 768-200=568.
    QTest::newRow("nearest is the lower one")
        << QList<QRect>{primary, right} << QRect(1200, 900, 300, 200) << QRect(1200, 568, 300, 200);
    QTest::newRow("shrunk to the nearest")
        << QList<QRect>{primary, right} << QRect(-3000, 0, 2000, 1000) << QRect(0, 0, 800, 600);
    QTest::newRow("last icon's width of the second screen")
        << QList<QRect>{primary, right} << QRect(1814, 100, 300, 400) << QRect(1792, 100, 322, 400);
    QTest::newRow("mostly on the second screen")
        << QList<QRect>{primary, right} << QRect(700, 100, 500, 400) << QRect(700, 100, 500, 400);
}

void TestWindowPlacement::reachable()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    QCOMPARE(WindowPlacement::reachable(stored, screens, QSize(32, 32)), placed);
}

void TestWindowPlacement::savesNormalRectangleAndState_data()
{
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<int>("showCmd");
    QTest::newRow("normal") << false << 1;
    QTest::newRow("maximized") << true << 3;
}

// Save writes flags 0, showCmd 1 or 3, and the normal rectangle as corners: 70,80 plus 300 by 200
// gives 370,280, even while the window is maximized.
void TestWindowPlacement::savesNormalRectangleAndState()
{
    QFETCH(bool, maximize);
    QFETCH(int, showCmd);
    QWidget window;
    window.setGeometry(70, 80, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (maximize) {
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
    }
    SettingsStore settings;
    WindowPlacement::save(window, settings);
    QCOMPARE(stored(), QList<int>({0, showCmd, 70, 80, 370, 280}));
}

void TestWindowPlacement::mainFrameRoundTrip_data()
{
    QTest::addColumn<bool>("minimizedAtClose");
    QTest::newRow("normal") << false;
    QTest::newRow("minimized") << true;
}

// The first window finds nothing stored, and closing it writes the placement with showCmd 2 if it
// was minimized. The second window then starts visible, not minimized, at the same rectangle.
void TestWindowPlacement::mainFrameRoundTrip()
{
    QFETCH(bool, minimizedAtClose);
    // The scripted messages stay alive for the whole test, across both windows.
    ScriptedMessages messages;
    {
        MainWindow first;
        QVERIFY2(!first.restorePlacement(), "first start: nothing stored");
        first.setGeometry(60, 70, 520, 380);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        if (minimizedAtClose)
            first.showMinimized();
        QVERIFY(first.close());
    }
    QCOMPARE(stored().at(1), minimizedAtClose ? 2 : 1);
    MainWindow second;
    QVERIFY(second.restorePlacement());
    QVERIFY(second.isVisible());
    QVERIFY2(!second.isMinimized(), "a window closed while minimized starts normal");
    QCOMPARE(second.geometry(), QRect(60, 70, 520, 380));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
