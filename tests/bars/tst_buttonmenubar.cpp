// Mouse events go through the window system layer, so an open menu gets them as it would from a
// real mouse.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "bars/buttonmenubar.h"
#include "bars/mainbars.h"
#include "bars/menubarbutton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// Indices of the five menus in the order init adds them, used both for m_menus and for the bar's
// buttons; New is a top-level menu of its own, not the File menu's first item.
enum Button { File, Edit, New, View, Help };

} // namespace

// Each test runs against a fresh main window whose MainBars menu bar holds five menus, with two
// line edits below; keys are sent one chord at a time and the tests then read the bar's state,
// highlighted and open indices, and the visible menus and pressed buttons.
class MenuBarTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, so each row starts idle,
    // with m_edit focused.
    void init();
    // Runs after every test function and row, even a failed one.
    void cleanup();

    void buttonsFollowTheMenus();
    void buttonsUseTheMenuFont();
    void keySequences_data();
    void keySequences();
    void keysTheBarTakesNeverReachTheWindow();
    void leavingButtonModeLetsShortcutsThrough();
    void menuPromptsReachTheStatusBar();
    void clickOpensMenuWithFirstItem();
    void clickOnOpenButtonClosesIt();
    void mouseOverAnotherButtonSwitchesMenus();
    void restingMouseDoesNotSwitch();
    void mouseInButtonModeMovesHighlight();
    void clickElsewhereLeaves_data();
    void clickElsewhereLeaves();
    void choosingAnItemEndsTracking();
    void otherWindowsAreLeftAlone();
    void destroyingMenus_data();
    void destroyingMenus();

private:
    // Builds a menu from strings of the form "text|status tip"; an empty string adds a separator.
    QMenu* addMenu(const QString& title, const QStringList& items);
    // Picks the widget a real keyboard would send to.
    QWidget* keyTarget() const;
    // Sends one chord, or a lone Alt press and release, then waits until a menu switch has
    // finished.
    void send(const QString& token);
    // True once no menu is half-way through opening.
    bool settled() const;
    // Sends space-separated chords in order.
    void sendAll(const QString& keys);

    // Owns every widget and menu below; resetting it in cleanup destroys them all.
    std::unique_ptr<QMainWindow> m_window;
    // Owned by the MainBars widget inside m_window.
    ButtonMenuBar* m_bar = nullptr;
    QLineEdit* m_edit = nullptr;
    // Second field, used as a place to click or rest the mouse away from the bar.
    QLineEdit* m_other = nullptr;
    // Kept in Button order, so m_menus[Edit] is the Edit menu and matches m_bar->button(Edit).
    QList<QMenu*> m_menus;
    // The View menu's submenu, checked for the Right and Left arrows' two meanings.
    QMenu* m_layout = nullptr;
};

QMenu* MenuBarTest::addMenu(const QString& title, const QStringList& items)
{
    // Parented to the window, so the menu dies with it.
    auto* menu = new QMenu(title, m_window.get());
    for (const QString& item : items) {
        if (item.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        // "&New\tCtrl+N|Create a new document" splits into the action text "&New\tCtrl+N" and the
        // tip "Create a new document"; the tab part stays in the text, which is what the
        // activeItem rows compare against.
        const QStringList parts = item.split(u'|');
        // Any text after a second '|' is dropped.
        QAction* action = menu->addAction(parts[0]);
        if (parts.size() > 1)
            action->setStatusTip(parts[1]);
    }
    m_menus.append(menu);
    return menu;
}

void MenuBarTest::init()
{
    m_window = std::make_unique<QMainWindow>();
    // The list is refilled in Button order by the calls below.
    m_menus.clear();
    addMenu("&File", {"&New\tCtrl+N|Create a new document", "&Open...\tCtrl+O|Open an existing document",
                      "&Save\tCtrl+S|Save the active document", "Save &As...", "",
                      "E&xit|Quit the application; prompts to save documents"});
    addMenu("&Edit", {"&Find...\tAlt+F3|Find record or folder", "Find &Next...\tF3|Find next", "",
                      "&Change Password ...|Change password"});
    addMenu("&New", {"&Folder...|Create a new folder", "&Record...|Add a new record to folder"});
    QMenu* view = addMenu("&View", {});
    // A submenu first, for the Right arrow's two meanings.
    m_layout = new QMenu("&Layout", view);
    m_layout->addAction("&Compact");
    m_layout->addAction("&Wide");
    view->addMenu(m_layout);
    view->addAction("&Status Bar")->setStatusTip("Show or hide the status bar");
    view->addSeparator();
    view->addAction("&Options")->setStatusTip("Program options");
    addMenu("&Help",
            {"&Contents|Help topics", "&Index|Help Index", "", "&About ...|Display program information"});

    // The bar comes from MainBars, which the window then holds as its menu widget.
    auto* mainBars = new MainBars(m_window.get());
    m_bar = mainBars->menuBar();
    // setMenus builds one button per menu in list order.
    m_bar->setMenus(m_menus);
    m_window->setMenuWidget(mainBars);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    m_edit = new QLineEdit;
    m_other = new QLineEdit;
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_window->setCentralWidget(central);
    // QMainWindow::statusBar creates the status bar if there is none, so menu prompts have
    // somewhere to appear.
    m_window->statusBar();
    m_window->resize(640, 400);
    // Hooked after the central widget is set, so the whole finished window is passed to the bar.
    m_bar->hookFrame(m_window.get());

    m_window->show();
    // Waiting for the window to show, take activation and give focus to m_edit means the first key
    // of each test reaches the field or the bar and not a window still coming up.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_edit);
}

void MenuBarTest::cleanup()
{
    // A popup left open would still be the active popup and catch the next test's keys.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->hide();
    m_window.reset();
}

QWidget* MenuBarTest::keyTarget() const
{
    // Keys go to the open menu while there is one, else to the focus widget, as from a keyboard.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    // Falls back to the window when nothing has focus.
    return m_window.get();
}

bool MenuBarTest::settled() const
{
    // Switching menus closes one and opens the next a moment later.
    return m_bar->state() != MenuTracker::Popup || (m_bar->openMenu() && m_bar->openMenu()->isVisible());
}

void MenuBarTest::send(const QString& token)
{
    QWidget* target = keyTarget();
    // A lone Alt is a press and a release with no other key between, which is what toggles button
    // mode.
    if (token == "Alt") {
        QTest::keyPress(target, Qt::Key_Alt);
        // The target is looked up again, as the press may have changed which widget is active.
        QTest::keyRelease(keyTarget(), Qt::Key_Alt);
    } else {
        // "Ctrl+N" parses to the key N with the Control modifier; a token such as "Alt Q" would
        // give two chords and fail the check below.
        const QKeySequence sequence = QKeySequence::fromString(token);
        QVERIFY2(sequence.count() == 1, qPrintable(token));
        QTest::keyClick(target, sequence[0].key(), sequence[0].keyboardModifiers());
    }
    // The wait always succeeds outside Popup state, and in it only once the open menu is visible.
    QVERIFY(QTest::qWaitFor([this] { return settled(); }));
}

void MenuBarTest::sendAll(const QString& keys)
{
    // "Alt Q" is two tokens (a lone Alt, then Q), while "Alt+Q" is one chord with Alt held.
    for (const QString& token : keys.split(u' ', Qt::SkipEmptyParts)) {
        send(token);
        // A failed QVERIFY inside send returns only from send, so the loop has to stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
    }
}

void MenuBarTest::buttonsFollowTheMenus()
{
    QCOMPARE(m_bar->buttonCount(), 5);
    const QStringList titles{"&File", "&Edit", "&New", "&View", "&Help"};
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(m_bar->button(i)->text(), titles[i]);
        // The bar, not the button, answers Alt+mnemonic.
        QVERIFY(m_bar->button(i)->shortcut().isEmpty());
    }
    // The bar keeps the list in the order it was given.
    QCOMPARE(m_bar->menus(), m_menus);
    // Buttons sit left to right in menu order.
    QVERIFY(m_bar->button(File)->x() < m_bar->button(Edit)->x());
    QVERIFY(m_bar->button(View)->x() < m_bar->button(Help)->x());

    // Loading other menus rebuilds the buttons; a long title is cut to 63 characters.
    QPointer<MenuBarButton> old = m_bar->button(File);
    // Title of 80 x's followed by "&Q": only the first 63 characters are kept, so the "&Q"
    // mnemonic is lost.
    QMenu longMenu(QString(80, u'x') + "&Q");
    QMenu tools("&Tools");
    tools.addAction("&Options");
    // Replacing the menus destroys the old buttons, which the QPointer then reports as null.
    m_bar->setMenus({&tools, &longMenu});
    QVERIFY(!old);
    QCOMPARE(m_bar->buttonCount(), 2);
    QCOMPARE(m_bar->button(1)->text(), QString(63, u'x'));
    QCOMPARE(m_bar->state(), MenuTracker::None);
    // Its mnemonic went with the cut: Alt+Q opens nothing.
    send("Alt+Q");
    QCOMPARE(m_bar->openIndex(), -1);
    send("Alt+T");
    QCOMPARE(m_bar->openIndex(), 0);
    QVERIFY(tools.isVisible());
    // The first Esc closes the menu and returns to button mode, the second leaves it.
    send("Esc");
    send("Esc");
    QCOMPARE(m_bar->state(), MenuTracker::None);
}

void MenuBarTest::buttonsUseTheMenuFont()
{
    // The font the application gives to QMenu widgets; the buttons are expected to take it.
    const QFont before = QApplication::font("QMenu");
    QFont large = before;
    large.setPointSize(before.pointSize() + 9);
    QApplication::setFont(large, "QMenu");
    // Setting the menus again rebuilds the buttons, which pick up the larger font.
    m_bar->setMenus(m_menus);
    QCOMPARE(m_bar->button(Help)->font().pointSize(), large.pointSize());

    // The desktop's settings change: the bar takes the menu font again.
    QApplication::setFont(before, "QMenu");
    QEvent changed(QEvent::ApplicationFontChange);
    // Sent straight to the bar, without going through the application.
    QCoreApplication::sendEvent(m_bar, &changed);
    QCOMPARE(m_bar->button(Help)->font().pointSize(), before.pointSize());
}

void MenuBarTest::keySequences_data()
{
    QTest::addColumn<QString>("keys");
    // Tracker state as a number, as the rows use it: 0 idle, 1 button mode, 2 a menu open.
    QTest::addColumn<int>("state");
    // Index of the lit button, -1 for none.
    QTest::addColumn<int>("highlighted");
    // Index of the open menu, -1 for none.
    QTest::addColumn<int>("open");
    QTest::addColumn<QString>("activeItem"); // in the open menu; empty: not checked
    // Whether the View menu's Layout submenu is visible.
    QTest::addColumn<bool>("submenuOpen");
    // How often the bar emits beeped.
    QTest::addColumn<int>("beeps");

    // Button mode.
    QTest::newRow("Alt highlights File") << "Alt" << 1 << int(File) << -1 << "" << false << 0;
    QTest::newRow("Alt twice leaves") << "Alt Alt" << 0 << -1 << -1 << "" << false << 0;
    QTest::newRow("F10 highlights File") << "F10" << 1 << int(File) << -1 << "" << false << 0;
    QTest::newRow("F10 twice leaves") << "F10 F10" << 0 << -1 << -1 << "" << false << 0;
    QTest::newRow("Alt then F10 leaves") << "Alt F10" << 0 << -1 << -1 << "" << false << 0;
    QTest::newRow("Shift+F10 is no toggle") << "Shift+F10" << 0 << -1 << -1 << "" << false << 0;
    QTest::newRow("Ctrl+F10 is no toggle") << "Ctrl+F10" << 0 << -1 << -1 << "" << false << 0;
    QTest::newRow("Alt with a key between is no toggle") << "Alt+Ins" << 0 << -1 << -1 << "" << false << 0;
    QTest::newRow("Right moves to Edit") << "Alt Right" << 1 << int(Edit) << -1 << "" << false << 0;
    QTest::newRow("Left from File wraps to Help") << "Alt Left" << 1 << int(Help) << -1 << "" << false << 0;
    QTest::newRow("Right from Help wraps to File")
        << "Alt Left Right" << 1 << int(File) << -1 << "" << false << 0;
    QTest::newRow("five Rights come round")
        << "F10 Right Right Right Right Right" << 1 << int(File) << -1 << "" << false << 0;
    QTest::newRow("Esc leaves") << "Alt Right Esc" << 0 << -1 << -1 << "" << false << 0;
    QTest::newRow("another key leaves") << "Alt Tab" << 0 << -1 << -1 << "" << false << 0;
    // Q is no mnemonic of any menu: the bar beeps and stays in button mode on File.
    QTest::newRow("no mnemonic beeps") << "Alt Q" << 1 << int(File) << -1 << "" << false << 1;
    QTest::newRow("no digit mnemonic beeps") << "Alt Right 7" << 1 << int(Edit) << -1 << "" << false << 1;
    // The same letter with Alt held and outside button mode is left to the window and the bar
    // stays idle.
    QTest::newRow("Alt+letter without mnemonic passes") << "Alt+Q" << 0 << -1 << -1 << "" << false << 0;
    // Ctrl+Alt is AltGr on many layouts: it types characters, it opens no menu.
    QTest::newRow("Ctrl+Alt+letter is no mnemonic") << "Ctrl+Alt+E" << 0 << -1 << -1 << "" << false << 0;
    // In button mode, a held-Alt letter with no mnemonic ends the mode without a beep.
    QTest::newRow("Alt+letter in button mode without mnemonic leaves")
        << "Alt Alt+Q" << 0 << -1 << -1 << "" << false << 0;

    // Opening from the keyboard.
    QTest::newRow("Down opens with first item")
        << "Alt Down" << 2 << int(File) << int(File) << "&New\tCtrl+N" << false << 0;
    QTest::newRow("Up opens") << "Alt Right Up" << 2 << int(Edit) << int(Edit) << "&Find...\tAlt+F3" << false
                              << 0;
    QTest::newRow("Space opens") << "Alt Left Space" << 2 << int(Help) << int(Help) << "&Contents" << false
                                 << 0;
    // View's first item is the Layout submenu, so that is the active item.
    QTest::newRow("Alt+V opens View") << "Alt+V" << 2 << int(View) << int(View) << "&Layout" << false << 0;
    QTest::newRow("V in button mode opens View")
        << "Alt V" << 2 << int(View) << int(View) << "&Layout" << false << 0;

    // Inside an open menu.
    QTest::newRow("Esc returns to button mode") << "Alt Down Esc" << 1 << int(File) << -1 << "" << false << 0;
    QTest::newRow("second Esc leaves") << "Alt Down Esc Esc" << 0 << -1 << -1 << "" << false << 0;
    QTest::newRow("Esc then Right moves on") << "Alt+N Esc Right" << 1 << int(View) << -1 << "" << false << 0;
    QTest::newRow("Right opens the next menu")
        << "Alt Down Right" << 2 << int(Edit) << int(Edit) << "&Find...\tAlt+F3" << false << 0;
    QTest::newRow("Left from File opens Help")
        << "Alt+F Left" << 2 << int(Help) << int(Help) << "&Contents" << false << 0;
    QTest::newRow("Right from Help opens File")
        << "Alt+H Right" << 2 << int(File) << int(File) << "&New\tCtrl+N" << false << 0;
    QTest::newRow("Right twice") << "Alt+F Right Right" << 2 << int(New) << int(New) << "&Folder..." << false
                                 << 0;
    // Layout is the active item, so Right opens it with its first item, Compact, active;
    // activeItem is left unchecked.
    QTest::newRow("Right on a submenu item opens the submenu")
        << "Alt+V Right" << 2 << int(View) << int(View) << "" << true << 0;
    QTest::newRow("Left in the submenu closes only it")
        << "Alt+V Right Left" << 2 << int(View) << int(View) << "&Layout" << false << 0;
    // After the submenu closes, Left leaves View for New, the previous menu.
    QTest::newRow("then Left moves to New")
        << "Alt+V Right Left Left" << 2 << int(New) << int(New) << "" << false << 0;
    // Compact holds no submenu, so Right goes on to the next top-level menu, Help, with View's own
    // item skipped.
    QTest::newRow("Right inside the submenu moves to Help")
        << "Alt+V Right Right" << 2 << int(Help) << int(Help) << "&Contents" << false << 0;
    QTest::newRow("Esc in the submenu closes only it")
        << "Alt+V Right Esc" << 2 << int(View) << int(View) << "&Layout" << false << 0;
    QTest::newRow("and the next Esc returns to button mode")
        << "Alt+V Right Esc Esc" << 1 << int(View) << -1 << "" << false << 0;
    // After the submenu closes, Down moves to Status Bar and Return chooses it, which ends
    // tracking altogether.
    QTest::newRow("after Esc in the submenu a command ends tracking")
        << "Alt+V Right Esc Down Return" << 0 << -1 << -1 << "" << false << 0;
    // Status Bar is a plain item, so Right moves from View to Help.
    QTest::newRow("Right on a plain item moves on")
        << "Alt+V Down Right" << 2 << int(Help) << int(Help) << "" << false << 0;
    QTest::newRow("Return chooses and ends") << "Alt Down Return" << 0 << -1 << -1 << "" << false << 0;
}

void MenuBarTest::keySequences()
{
    QFETCH(QString, keys);
    QFETCH(int, state);
    QFETCH(int, highlighted);
    QFETCH(int, open);
    QFETCH(QString, activeItem);
    QFETCH(bool, submenuOpen);
    QFETCH(int, beeps);

    QSignalSpy beeped(m_bar, &ButtonMenuBar::beeped);
    sendAll(keys);
    if (QTest::currentTestFailed())
        return;

    // State is compared as an int to match the data column.
    QCOMPARE(int(m_bar->state()), state);
    QCOMPARE(m_bar->highlightedIndex(), highlighted);
    QCOMPARE(m_bar->openIndex(), open);
    QCOMPARE(beeped.count(), beeps);
    // Every menu and button is checked, not only the expected ones, so a second open menu or a
    // stray lit button also fails the row.
    for (int i = 0; i < m_menus.size(); ++i) {
        QCOMPARE(m_menus[i]->isVisible(), i == open);
        // Only the highlighted button is lit, only the open one pressed.
        QCOMPARE(m_bar->button(i)->isHot(), state == 1 && i == highlighted);
        QCOMPARE(m_bar->button(i)->isDown(), i == open);
    }
    if (open >= 0) {
        QCOMPARE(m_bar->openMenu(), m_menus[open]);
        if (!activeItem.isEmpty()) {
            QVERIFY(m_menus[open]->activeAction());
            QCOMPARE(m_menus[open]->activeAction()->text(), activeItem);
        }
    } else {
        QCOMPARE(m_bar->openMenu(), nullptr);
    }
    QCOMPARE(m_layout->isVisible(), submenuOpen);
    if (submenuOpen)
        QCOMPARE(m_layout->activeAction()->text(), QString("&Compact"));
}

void MenuBarTest::keysTheBarTakesNeverReachTheWindow()
{
    int altV = 0;
    // A window shortcut on the same chord as View's mnemonic, counting its triggers.
    auto* shortcut = new QAction("Alt V", m_window.get());
    shortcut->setShortcut(QKeySequence("Alt+V"));
    m_window->addAction(shortcut);
    connect(shortcut, &QAction::triggered, this, [&altV] { ++altV; });

    // The mnemonic wins over the window's own shortcut.
    send("Alt+V");
    QCOMPARE(m_bar->openIndex(), int(View));
    QCOMPARE(altV, 0);
    send("Esc");
    send("Esc");
    QCOMPARE(m_bar->state(), MenuTracker::None);

    // Letters in button mode, mnemonic or not, do not type into the focused field.
    send("Alt");
    send("Q");
    send("Alt");
    QCOMPARE(m_bar->state(), MenuTracker::None);
    QCOMPARE(m_edit->text(), QString());
    // While the bar is idle they do.
    send("Q");
    QCOMPARE(m_edit->text(), QString("q"));
}

void MenuBarTest::leavingButtonModeLetsShortcutsThrough()
{
    int newDocument = 0;
    // A window shortcut whose chord also has N in it, the mnemonic of the "&New" menu.
    auto* action = new QAction("New", m_window.get());
    action->setShortcut(QKeySequence("Ctrl+N"));
    m_window->addAction(action);
    connect(action, &QAction::triggered, this, [&newDocument] { ++newDocument; });

    // Ctrl+N in button mode is the window's command, not the mnemonic of "&New".
    send("Alt");
    send("Ctrl+N");
    // The bar leaves button mode and lets the chord through, so the shortcut fires once and no
    // menu opens.
    QCOMPARE(m_bar->state(), MenuTracker::None);
    QCOMPARE(m_bar->openIndex(), -1);
    QCOMPARE(newDocument, 1);
}

void MenuBarTest::menuPromptsReachTheStatusBar()
{
    QSignalSpy opened(m_bar, &ButtonMenuBar::menuOpened);
    QSignalSpy closed(m_bar, &ButtonMenuBar::menuClosed);
    send("Alt+F");
    // Opening File makes its first item active, whose status tip is shown.
    QCOMPARE(m_window->statusBar()->currentMessage(), QString("Create a new document"));
    send("Down");
    QCOMPARE(m_window->statusBar()->currentMessage(), QString("Open an existing document"));
    // Right closes File and opens Edit, whose first item is Find.
    send("Right");
    QCOMPARE(m_window->statusBar()->currentMessage(), QString("Find record or folder"));
    send("Esc");
    // Esc goes back to button mode and clears the prompt.
    QCOMPARE(m_window->statusBar()->currentMessage(), QString());
    // Two openings (File, Edit) and two closings (File on the switch, Edit on Esc); the signal's
    // first argument is the menu index.
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.at(0).at(0).toInt(), int(File));
    QCOMPARE(opened.at(1).at(0).toInt(), int(Edit));
    QCOMPARE(closed.count(), 2);
}

void MenuBarTest::clickOpensMenuWithFirstItem()
{
    QTest::mouseClick(m_bar->button(Edit), Qt::LeftButton);
    QTRY_VERIFY(m_menus[Edit]->isVisible());
    QCOMPARE(m_bar->state(), MenuTracker::Popup);
    QCOMPARE(m_bar->openIndex(), int(Edit));
    QVERIFY(m_bar->button(Edit)->isDown());
    QCOMPARE(m_menus[Edit]->activeAction()->text(), QString("&Find...\tAlt+F3"));
    // The menu lies below its button.
    const QPoint buttonBottom = m_bar->button(Edit)->mapToGlobal(QPoint(0, m_bar->button(Edit)->height()));
    // The menu's top-left corner is the button's bottom-left corner, both in global coordinates.
    QCOMPARE(m_menus[Edit]->geometry().topLeft(), buttonBottom);
}

void MenuBarTest::clickOnOpenButtonClosesIt()
{
    QTest::mouseClick(m_bar->button(New), Qt::LeftButton);
    QTRY_VERIFY(m_menus[New]->isVisible());
    QTest::mouseClick(m_bar->button(New), Qt::LeftButton);
    QTRY_VERIFY(!m_menus[New]->isVisible());
    QCOMPARE(m_bar->state(), MenuTracker::None);
    // Nothing reopens it afterwards.
    QCoreApplication::processEvents();
    QVERIFY(!m_menus[New]->isVisible());
    QCOMPARE(m_bar->openIndex(), -1);
    QVERIFY(!m_bar->button(New)->isDown());
}

void MenuBarTest::mouseOverAnotherButtonSwitchesMenus()
{
    QSignalSpy opened(m_bar, &ButtonMenuBar::menuOpened);
    send("Alt+F");
    QCOMPARE(m_bar->openIndex(), int(File));
    // QTest::mouseMove with no position goes to the widget's centre.
    QTest::mouseMove(m_bar->button(View));
    QTRY_COMPARE(m_bar->openIndex(), int(View));
    QTRY_VERIFY(m_menus[View]->isVisible());
    QVERIFY(!m_menus[File]->isVisible());
    // Over the open button itself nothing changes; over another it switches again.
    QTest::mouseMove(m_bar->button(View), m_bar->button(View)->rect().center() + QPoint(2, 0));
    QCoreApplication::processEvents();
    QCOMPARE(m_bar->openIndex(), int(View));
    QTest::mouseMove(m_bar->button(Edit));
    QTRY_COMPARE(m_bar->openIndex(), int(Edit));
    QTRY_VERIFY(m_menus[Edit]->isVisible());
    // Three openings: File from the keyboard, then View and Edit from the mouse.
    QCOMPARE(opened.count(), 3);
    // The keyboard carries on from the menu the mouse chose.
    send("Right");
    // New follows Edit in menu order.
    QCOMPARE(m_bar->openIndex(), int(New));
}

void MenuBarTest::restingMouseDoesNotSwitch()
{
    // The mouse rests over Edit while File opens from the keyboard and Right moves on to New.
    QTest::mouseMove(m_other);
    QTest::mouseMove(m_bar->button(Edit));
    send("Alt+F");
    // Two Rights go File, Edit, New, while the mouse still rests over Edit.
    send("Right");
    send("Right");
    QCOMPARE(m_bar->openIndex(), int(New));
    // The window system reports the mouse where it already was (as when a popup opens under it):
    // no switch back to Edit.
    const QPoint rest = m_bar->button(Edit)->mapToGlobal(m_bar->button(Edit)->rect().center());
    // Builds a mouse move at a global point, maps it into the open popup's coordinates and sends
    // it straight to the popup.
    auto reportMouseAt = [this](const QPoint& global) {
        QMenu* popup = m_bar->openMenu();
        QMouseEvent move(QEvent::MouseMove, popup->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(popup, &move);
    };
    // Same position as before: no switch back to Edit.
    reportMouseAt(rest);
    QCOMPARE(m_bar->openIndex(), int(New));
    QVERIFY(m_menus[New]->isVisible());
    // A real move, even within the same button, switches.
    reportMouseAt(rest + QPoint(1, 0));
    QTRY_COMPARE(m_bar->openIndex(), int(Edit));
}

void MenuBarTest::mouseInButtonModeMovesHighlight()
{
    send("Alt");
    QTest::mouseMove(m_bar->button(Help));
    // Highlight follows the mouse without opening a menu.
    QTRY_COMPARE(m_bar->highlightedIndex(), int(Help));
    QCOMPARE(m_bar->state(), MenuTracker::ButtonMode);
    QVERIFY(m_bar->button(Help)->isHot());
    QVERIFY(!m_bar->button(File)->isHot());
    send("Down");
    QCOMPARE(m_bar->openIndex(), int(Help));

    // While idle, moving over the bar changes nothing.
    send("Esc");
    send("Esc");
    QTest::mouseMove(m_bar->button(Edit));
    QCoreApplication::processEvents();
    QCOMPARE(m_bar->state(), MenuTracker::None);
}

void MenuBarTest::clickElsewhereLeaves_data()
{
    QTest::addColumn<QString>("keys");
    // Right leaves Edit lit in button mode.
    QTest::newRow("button mode") << "Alt Right";
    QTest::newRow("open menu") << "Alt+E";
}

void MenuBarTest::clickElsewhereLeaves()
{
    QFETCH(QString, keys);
    sendAll(keys);
    QVERIFY(m_bar->state() != MenuTracker::None);
    // The click lands on the second field, outside the bar and any menu.
    QTest::mouseClick(m_other, Qt::LeftButton);
    QTRY_COMPARE(m_bar->state(), MenuTracker::None);
    QCOMPARE(m_bar->openIndex(), -1);
    for (QMenu* menu : std::as_const(m_menus))
        QVERIFY(!menu->isVisible());
}

void MenuBarTest::choosingAnItemEndsTracking()
{
    // Exit is the File menu's last action; the separator before it is also an action in the list.
    QAction* exit = m_menus[File]->actions().last();
    QSignalSpy triggered(exit, &QAction::triggered);
    QTest::mouseClick(m_bar->button(File), Qt::LeftButton);
    QTRY_VERIFY(m_menus[File]->isVisible());
    // Clicks the centre of Exit's rectangle inside the menu.
    QTest::mouseClick(m_menus[File], Qt::LeftButton, {}, m_menus[File]->actionGeometry(exit).center());
    QTRY_COMPARE(triggered.count(), 1);
    QVERIFY(!m_menus[File]->isVisible());
    QCOMPARE(m_bar->state(), MenuTracker::None);
    QVERIFY(!m_bar->button(File)->isDown());
}

void MenuBarTest::otherWindowsAreLeftAlone()
{
    send("Alt");
    QCOMPARE(m_bar->state(), MenuTracker::ButtonMode);
    // Alt is pressed again but not released before the other window takes over.
    QTest::keyPress(m_edit, Qt::Key_Alt);

    // Another window comes to the front while Alt is down: button mode ends.
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    field->setFocus();
    QTRY_COMPARE(m_bar->state(), MenuTracker::None);

    // Its keys are its own: Alt and a mnemonic there do nothing to the bar.
    QTest::keyPress(field, Qt::Key_Alt);
    QTest::keyRelease(field, Qt::Key_Alt);
    QCOMPARE(m_bar->state(), MenuTracker::None);
    // Alt+F and Q go to the other window's field and type "f" and "q"; neither reaches the bar.
    QTest::keyClick(field, Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_Q);
    QCOMPARE(m_bar->openIndex(), -1);
    // Both keys reached the field.
    QCOMPARE(field->text(), QString("fq"));

    // Back in the main window, the release of that Alt toggles nothing.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The release of the Alt pressed before the switch is not taken as a lone Alt.
    QTest::keyRelease(m_edit, Qt::Key_Alt);
    QCOMPARE(m_bar->state(), MenuTracker::None);
}

void MenuBarTest::destroyingMenus_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("destroyed");
    // The menu still open afterwards, -1 for none.
    QTest::addColumn<int>("stillOpen");
    QTest::newRow("the open menu") << "Alt+F" << int(File) << -1;
    // Deleting View also deletes its child, the open Layout submenu.
    QTest::newRow("the open menu with its submenu") << "Alt+V Right" << int(View) << -1;
    // Help is closed, so File stays open.
    QTest::newRow("a closed menu") << "Alt+F" << int(Help) << int(File);
}

void MenuBarTest::destroyingMenus()
{
    // The bar watches every event of the application, those of a menu being destroyed included.
    QFETCH(QString, keys);
    QFETCH(int, destroyed);
    QFETCH(int, stillOpen);
    sendAll(keys);
    QCOMPARE(m_bar->state(), MenuTracker::Popup);
    QSignalSpy closed(m_bar, &ButtonMenuBar::menuClosed);

    // Deletes the menu while the bar may be tracking it; its slot in m_menus is not used again.
    delete m_menus[destroyed];
    QCOMPARE(m_bar->openIndex(), stillOpen);
    // menuClosed fires once when the open menu is the one deleted, and not at all otherwise.
    QCOMPARE(closed.count(), stillOpen < 0 ? 1 : 0);
    if (stillOpen >= 0) {
        QCOMPARE(m_bar->openMenu(), m_menus[stillOpen]);
        // Closes the still-open menu, then leaves button mode.
        sendAll("Esc Esc");
    }
    QCOMPARE(m_bar->state(), MenuTracker::None);

    // Its button opens nothing now; the others work as before.
    QTest::mouseClick(m_bar->button(destroyed), Qt::LeftButton);
    QCOMPARE(m_bar->state(), MenuTracker::None);
    QCOMPARE(m_bar->openMenu(), nullptr);
    // Alt+E still opens Edit, so the other menus keep their indices.
    send("Alt+E");
    QCOMPARE(m_bar->openIndex(), int(Edit));
    QCOMPARE(m_bar->openMenu(), m_menus[Edit]);
}

// Creates the application and runs every private slot as a test, with init and cleanup around each
// one.
QTEST_MAIN(MenuBarTest)
#include "tst_buttonmenubar.moc"
