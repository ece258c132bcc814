/*
 * Checks the main bars widget in a shown window: a menu band above a flat tool bar, a background
 * picture laid across both bands, and the tool bar's button pictures. Before every test, init
 * builds a fresh window with five menus and eight tool bar actions and waits until the window is
 * exposed, so geometry is laid out and grab() paints real pixels; cleanup destroys the window
 * again. The picture tests grab the bars and compare pixels at points from emptyBandPoints with
 * ToolbarPictures::background for the current palette. Defining QTEST_QPA_MOUSE_HANDLING before
 * QtTest makes QTest mouse moves go through the platform layer, so hovering a button reaches its
 * status tip as a real pointer would.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "bars/buttonmenubar.h"
#include "bars/flattoolbar.h"
#include "bars/mainbars.h"
#include "bars/menubarbutton.h"
#include "bars/toolbarpictures.h"

#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <memory>

using ToolbarPictures::Command;

// Each private slot is one test, and QtTest calls init before and cleanup after every one, so no
// widget, action or picture setting carries over from one test to the next.
class CoolBarTest : public QObject
{
    Q_OBJECT

private slots:
    // Must leave a window that is exposed, or the grabbed images and the hover test would see an
    // unpainted, unlaid-out bar.
    void init();
    void cleanup();

    void menuBarAboveToolBar();
    void pictureShowsThroughBothBands();
    void pictureOffShowsButtonFace();
    void pictureFollowsThePalette();
    void toolbarShowsTheActions();
    void toolbarPromptsReachTheStatusBar();
    void buttonPictures();

private:
    // Points inside both bands where no button lies, in cool bar coordinates.
    QList<QPoint> emptyBandPoints() const;

    // Owns the window; the menus, the actions and the bars are all parented to it, so resetting it
    // in cleanup frees everything a test made.
    std::unique_ptr<QMainWindow> m_window;
    // Not owning: the window's parenting deletes it.
    MainBars* m_mainBars = nullptr;
    // Kept in the order of the buttons table, so index 2 is Save, index 5 is Lock, and first and
    // last are New and Find next; the tests rely on these indices.
    QList<QAction*> m_actions;
};

void CoolBarTest::init()
{
    m_window = std::make_unique<QMainWindow>();
    // Parented to the window at once, so it is freed even if a later step in init fails before
    // setMenuWidget.
    m_mainBars = new MainBars(m_window.get());
    // Five menus in this order, so menu band button 4 is the last one, Help, which
    // menuBarAboveToolBar measures.
    QList<QMenu*> menus;
    for (const char* title : {"&File", "&Edit", "&New", "&View", "&Help"}) {
        auto* menu = new QMenu(QString::fromLatin1(title), m_window.get());
        menu->addAction("Item");
        menus.append(menu);
    }
    m_mainBars->menuBar()->setMenus(menus);

    // One tool bar button: command picks its picture, tip serves as both the action text and its
    // tool tip, and prompt becomes the status tip that the status bar shows on hover.
    struct Button
    {
        Command command;
        const char* tip;
        const char* prompt;
    };
    const Button buttons[] = {
        {Command::New, "New", "Create a new document"},
        {Command::Open, "Open", "Open an existing document"},
        {Command::Save, "Save", "Save the active document"},
        {Command::AddFolder, "Add folder", "Create a new folder"},
        {Command::AddRecord, "Add record", "Add a new record to folder"},
        {Command::Lock, "Lock", "Lock"},
        {Command::Find, "Find", "Find record or folder"},
        {Command::FindNext, "Find next", "Find next"},
    };
    // init runs before every test, so the list is emptied first; otherwise it would keep pointers
    // to actions already deleted with the previous window.
    m_actions.clear();
    for (const Button& b : buttons) {
        auto* action = new QAction(ToolbarPictures::icon(b.command), b.tip, m_window.get());
        action->setToolTip(b.tip);
        action->setStatusTip(b.prompt);
        m_actions.append(action);
        m_mainBars->toolBar()->addAction(action);
        // A separator after Save and after Lock gives exactly two separators, the count
        // toolbarShowsTheActions checks.
        if (b.command == Command::Save || b.command == Command::Lock)
            m_mainBars->toolBar()->addSeparator();
    }

    // Puts the bars where the window's menu bar would go; menuBarAboveToolBar checks that
    // menuWidget returns them.
    m_window->setMenuWidget(m_mainBars);
    m_window->setCentralWidget(new QWidget);
    // statusBar() creates the status bar on first call, so it exists before any hover sends a
    // status tip to it.
    m_window->statusBar();
    // At 640 pixels wide both bands have room beyond their buttons; the 220-pixel margin asserted
    // in menuBarAboveToolBar needs it, and emptyBandPoints relies on that margin.
    m_window->resize(640, 300);
    m_window->show();
    // Without waiting for exposure, geometry may be unset and the grabbed images would be blank.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void CoolBarTest::cleanup()
{
    // Destroys the window and with it the bars, menus and actions, so the next init starts from
    // nothing.
    m_window.reset();
}

// Nine points per band, eighteen in all: x at 40, 120 and 200 pixels left of the band's right
// edge, each at 2 pixels below the top, at the vertical centre and at 2 pixels above the bottom.
// For a band whose right() is 639 the x values are 599, 519 and 439.
QList<QPoint> CoolBarTest::emptyBandPoints() const
{
    QList<QPoint> points;
    for (QWidget* band :
         {static_cast<QWidget*>(m_mainBars->menuBar()), static_cast<QWidget*>(m_mainBars->toolBar())}) {
        const QRect r = band->geometry();
        // The bands reach across the bar; their buttons sit at the left.
        for (int x : {r.right() - 40, r.right() - 120, r.right() - 200})
            for (int y : {r.top() + 2, r.center().y(), r.bottom() - 2})
                points.append(QPoint(x, y));
    }
    return points;
}

void CoolBarTest::menuBarAboveToolBar()
{
    // Band 0 is the menu bar and band 1 the tool bar; the picture tests take points from both.
    QCOMPARE(m_mainBars->bandCount(), 2);
    QCOMPARE(m_mainBars->band(0), m_mainBars->menuBar());
    QCOMPARE(m_mainBars->band(1), m_mainBars->toolBar());
    QCOMPARE(m_window->menuWidget(), m_mainBars);
    const QRect menuRow = m_mainBars->menuBar()->geometry();
    const QRect toolRow = m_mainBars->toolBar()->geometry();
    // Strictly below: the two rows must not overlap, or one band could paint over the other's
    // picture.
    QVERIFY(menuRow.bottom() < toolRow.top());
    // Each row reaches across the window, with room to spare beyond its buttons.
    QVERIFY(menuRow.width() > m_mainBars->width() - 10);
    QVERIFY(toolRow.width() > m_mainBars->width() - 10);
    // Both button checks require their band to end more than 220 pixels past its last button; the
    // farthest point emptyBandPoints takes lies 200 pixels from the right edge, so every sampled
    // point misses the buttons.
    QVERIFY(m_mainBars->menuBar()->button(4)->geometry().right() < menuRow.width() - 220);
    QVERIFY(m_mainBars->toolBar()->buttonFor(m_actions.last())->geometry().right() < toolRow.width() - 220);
    // No gripper: the first button starts at the bar's left edge.
    QVERIFY(!m_mainBars->toolBar()->isMovable());
    // A gripper would push the first button right; under 8 pixels allows only the bar's own
    // margin.
    QVERIFY(m_mainBars->toolBar()->buttonFor(m_actions.first())->x() < 8);
}

void CoolBarTest::pictureShowsThroughBothBands()
{
    // Turning the picture on must also make backgroundPicture equal the palette's background,
    // checked next.
    m_mainBars->setToolbarBitmap(true);
    QVERIFY(m_mainBars->hasToolbarBitmap());
    const QImage picture = ToolbarPictures::background(m_mainBars->palette()).toImage();
    QCOMPARE(m_mainBars->backgroundPicture().toImage(), picture);
    // grab() renders the bars and their bands into one image in the bars' own coordinates, the
    // same frame as the sampled points.
    const QImage shown = m_mainBars->grab().toImage();

    // Each point shows the picture at the bar's own coordinates, in both rows: neither band paints
    // over it, and the picture is laid once for the whole bar rather than once per band.
    int differentFromFace = 0;
    const QColor face = m_mainBars->palette().color(QPalette::Button);
    for (const QPoint& p : emptyBandPoints()) {
        // The picture is tiled from the bars' top-left corner, so the pixel at p is the picture at
        // p modulo its size; with a picture 100 pixels wide, x 599 reads column 99. Laying it per
        // band would restart the tiling at the tool band's top, and the tool row's points would
        // mismatch.
        const QColor expected = picture.pixelColor(p.x() % picture.width(), p.y() % picture.height());
        QCOMPARE(shown.pixelColor(p), expected);
        if (expected != face)
            ++differentFromFace;
    }
    // Guards against a picture that matches the button face at every sampled point, which would
    // let the test pass even if the picture were never drawn.
    QVERIFY(differentFromFace > 0);
}

void CoolBarTest::pictureOffShowsButtonFace()
{
    // Switched on before off, so turning it off from an active picture is what is tested, not the
    // initial state.
    m_mainBars->setToolbarBitmap(true);
    m_mainBars->setToolbarBitmap(false);
    QVERIFY(!m_mainBars->hasToolbarBitmap());
    QVERIFY(m_mainBars->backgroundPicture().isNull());
    const QImage shown = m_mainBars->grab().toImage();
    const QColor face = m_mainBars->palette().color(QPalette::Button);
    for (const QPoint& p : emptyBandPoints())
        QCOMPARE(shown.pixelColor(p), face);

    // And on again.
    m_mainBars->setToolbarBitmap(true);
    // Turning it back on must change the painted pixels again, not just the flag.
    QVERIFY(m_mainBars->grab().toImage() != shown);
}

void CoolBarTest::pictureFollowsThePalette()
{
    m_mainBars->setToolbarBitmap(true);
    const QImage before = m_mainBars->backgroundPicture().toImage();
    QPalette dark = m_mainBars->palette();
    // Only the Button colour changes; the background picture is derived from the palette and must
    // be rebuilt to match ToolbarPictures::background(dark).
    dark.setColor(QPalette::Button, QColor(40, 60, 90));
    m_mainBars->setPalette(dark);
    const QImage after = m_mainBars->backgroundPicture().toImage();
    QVERIFY(after != before);
    // Exact equality with the picture built directly from the new palette, not merely a different
    // image.
    QCOMPARE(after, ToolbarPictures::background(dark).toImage());

    // Off stays off when the colours change.
    m_mainBars->setToolbarBitmap(false);
    // A palette change after turning the picture off must not switch it back on.
    m_mainBars->setPalette(QPalette());
    QVERIFY(!m_mainBars->hasToolbarBitmap());
}

void CoolBarTest::toolbarShowsTheActions()
{
    FlatToolBar* toolBar = m_mainBars->toolBar();
    // Matches the 16 by 15 size that buttonPictures requires of every picture.
    QCOMPARE(toolBar->iconSize(), QSize(16, 15));
    for (QAction* action : std::as_const(m_actions)) {
        QToolButton* button = toolBar->buttonFor(action);
        QVERIFY(button);
        QVERIFY(button->autoRaise());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(button->toolTip(), action->toolTip());
        QCOMPARE(button->statusTip(), action->statusTip());
    }
    // Separators after Save and after Lock.
    int separators = 0;
    // actions() includes separators as actions, so counting isSeparator finds the two added in
    // init.
    for (QAction* action : toolBar->actions())
        separators += action->isSeparator() ? 1 : 0;
    QCOMPARE(separators, 2);

    // A command that goes disabled greys its button.
    m_actions[5]->setEnabled(false);
    QVERIFY(!toolBar->buttonFor(m_actions[5])->isEnabled());
}

void CoolBarTest::toolbarPromptsReachTheStatusBar()
{
    QToolButton* save = m_mainBars->toolBar()->buttonFor(m_actions[2]);
    // Hovering Save must put its status tip, not its tool tip, in the window's status bar.
    QTest::mouseMove(save);
    // QTRY_COMPARE polls, since the status tip arrives through events after the move.
    QTRY_COMPARE(m_window->statusBar()->currentMessage(), QString("Save the active document"));
    // Leaving the button must clear the message, or the prompt would remain after the pointer has
    // gone.
    QTest::mouseMove(m_window->centralWidget());
    QTRY_COMPARE(m_window->statusBar()->currentMessage(), QString());
}

void CoolBarTest::buttonPictures()
{
    QList<QImage> images;
    // Every command from 0 up to CommandCount - 1, cast to Command in turn.
    for (int i = 0; i < ToolbarPictures::CommandCount; ++i) {
        const QImage image = ToolbarPictures::pixmap(static_cast<Command>(i)).toImage();
        QCOMPARE(image.size(), QSize(16, 15));
        // Counts the fully opaque pixels only; partly transparent edges do not count as drawn.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        // Something drawn, on a ground that lets the band show through.
        QVERIFY2(opaque > 30, qPrintable(QString::number(i)));
        // Fewer than all 240 pixels opaque: at least one pixel lets the band behind show through.
        QVERIFY2(opaque < 16 * 15, qPrintable(QString::number(i)));
        // No two commands may share a picture.
        QVERIFY2(!images.contains(image), qPrintable(QString::number(i)));
        images.append(image);
    }
}

// QTEST_MAIN makes the application object the widgets need and runs every slot in CoolBarTest.
QTEST_MAIN(CoolBarTest)
#include "tst_mainbars.moc"
