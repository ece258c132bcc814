/*
 * Turns a row of text buttons into a menu bar driven by keyboard and mouse. A MenuTracker holds
 * the state (button mode, popup and so on) and the current index. This code feeds it key and mouse
 * input, carries out the Outcome it returns (open, cancel, beep), and then syncButtons mirrors the
 * state into each button's hot and down look. Two EventHooks watch the whole application: the
 * frame hook filters input meant for the frame's own widgets, and the popup hook, live only while
 * a menu is open, sees the menu chain's keys, mouse and hiding. Opening goes through trackPopup,
 * and closing always ends in popupClosed, which may queue the next menu.
 */
#include "bars/buttonmenubar.h"

#include "bars/eventhook.h"
#include "bars/menubarbutton.h"
#include "services/activity.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusTipEvent>

namespace {

// The character after the first single "&", upper-cased; null when there is none.
QChar mnemonicOf(const QString& text)
{
    // A doubled "&&" is a literal ampersand and is skipped as a pair: for "Save && E&xit" the pair
    // is passed over and 'X' is returned. A lone "&" at the very end yields null, because the loop
    // stops one character short.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

MenuTracker::Key keyOf(const QKeyEvent* event)
{
    // Letter and digit key codes equal their upper-case character, so they are used as the
    // character directly. Other keys fall back to the event's text when it is a single letter or
    // digit, upper-cased, so that mnemonics match without regard to case.
    MenuTracker::Key key{event->key(), event->modifiers(), {}};
    const int code = event->key();
    if ((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9))
        key.character = QChar(code);
    else if (event->text().size() == 1 && event->text()[0].isLetterOrNumber())
        key.character = event->text()[0].toUpper();
    return key;
}

bool containsMenu(const QMenu* root, const QMenu* menu, int depth = 0)
{
    if (root == menu)
        return true;
    // The depth cap of 16 ends the walk when a menu contains itself through a cycle; menuTree uses
    // the same cap.
    if (depth > 16)
        return false;
    for (QAction* action : root->actions()) {
        if (const QMenu* sub = action->menu(); sub && containsMenu(sub, menu, depth + 1))
            return true;
    }
    return false;
}

QList<QMenu*> menuTree(QMenu* root, int depth = 0)
{
    QList<QMenu*> all{root};
    if (depth > 16)
        return all;
    for (QAction* action : root->actions()) {
        if (QMenu* sub = action->menu())
            all += menuTree(sub, depth + 1);
    }
    return all;
}

bool isMouseButtonEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

// The frame's events the bar looks at. The application hands over every event of every object,
// those of objects being destroyed included; the others are let by before their target is touched.
bool isFrameInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::WindowDeactivate:
        return true;
    default:
        return isMouseButtonEvent(type);
    }
}

} // namespace

ButtonMenuBar::ButtonMenuBar(QWidget* parent)
    : FlatToolBar(parent), m_popupHook(std::make_unique<EventHook>(
                               [this](QObject* target, QEvent* event) { return popupEvent(target, event); }))
{
    // Text only, overriding FlatToolBar's picture-only style, because a menu button shows just its
    // title.
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

ButtonMenuBar::~ButtonMenuBar()
{
    // Unhook first, so closing a menu that is still open reaches nothing half destroyed.
    m_frameHook.reset();
    m_popupHook.reset();
    if (QMenu* menu = openMenu())
        menu->hide();
}

void ButtonMenuBar::setMenus(const QList<QMenu*>& menus)
{
    // An open menu is closed before its buttons go. Hiding it runs popupClosed at once through the
    // popup hook, while the old buttons and menus are still in place.
    if (m_openMenu) {
        m_tracker.switchTo(m_tracker.index());
        cancelOpenMenu();
    }
    // Deleting a widget action deletes its button.
    qDeleteAll(m_buttonActions);
    m_buttonActions.clear();
    m_buttons.clear();
    m_menus.clear();

    QList<QChar> mnemonics;
    // The desktop's menu font, so the titles look like a menu bar's; applyMenuFont takes it again
    // when the desktop changes.
    const QFont font = QApplication::font("QMenu");
    for (QMenu* menu : menus) {
        // A null menu still gets a button, with no title, so that button indices stay aligned with
        // the given list; trackPopup leaves the tracker when such a button is chosen. Titles are
        // cut to MaxTextLength characters.
        const QString text = menu ? menu->title().left(MaxTextLength) : QString();
        auto* button = new MenuBarButton(text, this);
        button->setFont(font);
        button->setAttribute(Qt::WA_Hover);
        // The bar filters its own buttons' events, and eventFilter tells them apart by their index
        // in m_buttons.
        button->installEventFilter(this);
        m_buttonActions.append(addWidget(button));
        m_buttons.append(button);
        m_menus.append(menu);
        mnemonics.append(mnemonicOf(text));
    }
    // Mnemonics are passed in button order, null where a title has none.
    m_tracker.setMnemonics(mnemonics);
    syncButtons();
}

QList<QMenu*> ButtonMenuBar::menus() const
{
    QList<QMenu*> result;
    // A menu destroyed since setMenus comes back as null, because its QPointer has cleared itself.
    for (const QPointer<QMenu>& menu : m_menus)
        result.append(menu.data());
    return result;
}

MenuBarButton* ButtonMenuBar::button(int i) const
{
    return i >= 0 && i < buttonCount() ? m_buttons[i] : nullptr;
}

int ButtonMenuBar::openIndex() const
{
    // -1 both while idle and while a button is only highlighted with no menu open.
    return openMenu() ? m_tracker.index() : -1;
}

QMenu* ButtonMenuBar::openMenu() const
{
    return qobject_cast<QMenu*>(m_openMenu.data());
}

void ButtonMenuBar::hookFrame(QWidget* frame)
{
    m_frame = frame;
    m_frameHook = std::make_unique<EventHook>(
        [this](QObject* target, QEvent* event) { return translateFrameEvent(target, event); });
    // Filtering the application object sees every object's events before their targets do, which
    // is why translateFrameEvent checks the type and the window first.
    m_frameHook->watch(QCoreApplication::instance());
}

QWidget* ButtonMenuBar::frame() const
{
    // Without a hooked frame, the bar's own top-level window serves.
    return m_frame ? m_frame.data() : window();
}

bool ButtonMenuBar::isOnBar(const QWidget* widget) const
{
    return widget == this || isAncestorOf(widget);
}

int ButtonMenuBar::buttonAt(const QPoint& globalPos) const
{
    for (int i = 0; i < buttonCount(); ++i) {
        const MenuBarButton* b = m_buttons[i];
        // The comparison is made in global coordinates, because the position can come from events
        // on other windows, such as the open menu.
        if (b->isVisible() && QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).contains(globalPos))
            return i;
    }
    return -1;
}

bool ButtonMenuBar::isInOpenChain(const QMenu* menu) const
{
    const QMenu* open = openMenu();
    // True for the open menu itself and for any submenu reachable from it.
    return menu && open && containsMenu(open, menu);
}

bool ButtonMenuBar::isInOpenChainOrOnBar(QObject* target) const
{
    const auto* widget = qobject_cast<QWidget*>(target);
    return widget && (isInOpenChain(qobject_cast<const QMenu*>(widget)) || isOnBar(widget));
}

bool ButtonMenuBar::translateFrameEvent(QObject* target, QEvent* event)
{
    if (!target || !event || buttonCount() == 0 || !isFrameInput(event->type()))
        return false;
    // Only the frame's own widgets: popups and dialogs are windows of their own.
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || widget->window() != frame())
        return false;

    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A key the bar takes must not fire one of the window's shortcuts first.
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const MenuTracker::Key key = keyOf(keyEvent);
        // peekKeyPress only asks and changes nothing. Accepting the override makes Qt deliver the
        // key as a plain KeyPress, which frameKey then handles, instead of firing a shortcut.
        if (m_tracker.peekKeyPress(key).consumed) {
            keyEvent->accept();
            return true;
        }
        // A shortcut may take the key press itself, so leave button mode now.
        m_tracker.keyPress(key);
        syncButtons();
        return false;
    }
    case QEvent::KeyPress:
        return frameKey(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
        // The release goes to the tracker alone. No outcome is carried out from it, so only the
        // buttons' look is brought up to date.
        const MenuTracker::Outcome outcome = m_tracker.keyRelease(keyOf(static_cast<QKeyEvent*>(event)));
        syncButtons();
        return outcome.consumed;
    }
    case QEvent::WindowDeactivate:
        // Another window took the keyboard: button mode ends, and an Alt released over there
        // toggles nothing here.
        if (widget == frame() && m_tracker.state() != MenuTracker::Popup) {
            m_tracker.leave();
            syncButtons();
        }
        return false;
    default:
        break;
    }

    // A mouse press on any frame widget off the bar closes an open menu and ends button mode.
    if (isMouseButtonEvent(event->type()) && !isOnBar(widget)) {
        if (m_openMenu) {
            m_tracker.switchTo(m_tracker.index());
            cancelOpenMenu();
        }
        m_tracker.mousePressElsewhere();
        syncButtons();
    }
    return false;
}

bool ButtonMenuBar::frameKey(QKeyEvent* event)
{
    const MenuTracker::Outcome outcome = m_tracker.keyPress(keyOf(event));
    carryOut(outcome);
    return outcome.consumed;
}

void ButtonMenuBar::carryOut(const MenuTracker::Outcome& outcome)
{
    switch (outcome.action) {
    case MenuTracker::Action::Open:
        trackPopup(outcome.index);
        break;
    case MenuTracker::Action::Beep:
        beep();
        break;
    case MenuTracker::Action::Cancel:
        cancelOpenMenu();
        break;
    case MenuTracker::Action::Nothing:
        break;
    }
    // The buttons are synced after every outcome, Nothing included, because the tracker's state
    // may have changed anyway.
    syncButtons();
}

void ButtonMenuBar::beep()
{
    QApplication::beep();
    emit beeped();
}

bool ButtonMenuBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange:
        // The desktop's settings changed: take its menu font again.
        applyMenuFont();
        break;
    default:
        break;
    }
    return FlatToolBar::event(event);
}

void ButtonMenuBar::applyMenuFont()
{
    const QFont font = QApplication::font("QMenu");
    for (MenuBarButton* button : std::as_const(m_buttons))
        button->setFont(font);
}

bool ButtonMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only the bar's own buttons are handled here; any other watched object goes to the base
    // class.
    const auto i = static_cast<int>(m_buttons.indexOf(watched));
    if (i < 0)
        return FlatToolBar::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // A left press opens the menu and is swallowed, so the button never sees it as a click of
        // its own.
        trackPopup(i);
        return true;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Only a move away from here switches menus once one is open, not the mouse resting here.
        m_lastMouse = m_buttons[i]->mapToGlobal(static_cast<QHoverEvent*>(event)->position().toPoint());
        m_tracker.mouseOverButton(i);
        syncButtons();
        return false;
    default:
        return false;
    }
}

void ButtonMenuBar::syncButtons()
{
    const MenuTracker::State state = m_tracker.state();
    for (int i = 0; i < buttonCount(); ++i) {
        const bool current = i == m_tracker.index();
        // A button is hot in button mode and pressed while its menu is open; every other button is
        // neither.
        m_buttons[i]->setHot(current && state == MenuTracker::ButtonMode);
        m_buttons[i]->setDown(current && state == MenuTracker::Popup);
    }
    // stateChanged fires only on a change, not on every sync.
    if (state != m_lastState) {
        m_lastState = state;
        emit stateChanged(state);
    }
}

void ButtonMenuBar::trackPopup(int index)
{
    if (index < 0 || index >= buttonCount())
        return;
    if (m_openMenu) {
        // Another menu is open: it closes first and this one follows.
        carryOut(m_tracker.switchTo(index));
        return;
    }
    QMenu* menu = m_menus[index];
    // A button with no menu, or whose menu has been destroyed, ends tracking instead of opening
    // anything.
    if (!menu) {
        m_tracker.leave();
        syncButtons();
        return;
    }

    // The tracker enters the popup and m_openMenu is set before the hook starts, so popupEvent has
    // an open menu from its first event.
    m_tracker.beginPopup(index);
    m_openMenu = menu;
    m_popupHook->watch(QCoreApplication::instance());
    // Every menu in the tree reports its hovered items, so a submenu item's prompt shows as well.
    // The connections are kept so that popupClosed can cut them.
    for (QMenu* m : menuTree(menu)) {
        m_popupConnections.append(connect(m, &QMenu::hovered, this, [this](QAction* action) {
            showPrompt(action->statusTip());
            Activity::instance().restartIdleTimer();
        }));
    }
    syncButtons();

    // Below the button; above it when there is no room below.
    const MenuBarButton* b = m_buttons[index];
    const QSize size = menu->sizeHint();
    QPoint pos = b->mapToGlobal(QPoint(0, b->height()));
    if (const QScreen* screen = b->screen()) {
        const QRect area = screen->availableGeometry();
        const QPoint top = b->mapToGlobal(QPoint(0, 0));
        // Example: with the screen's bottom at 1079, the button's bottom at 1000 and a menu 200
        // high, 1200 is more than 1080. If the button's top at 980 leaves room (980 - 200 = 780),
        // the menu opens above. X is then clamped so the right edge stays inside the area, but
        // never left of its left edge.
        if (pos.y() + size.height() > area.bottom() + 1 && top.y() - size.height() >= area.top())
            pos.setY(top.y() - size.height());
        pos.setX(qMax(area.left(), qMin(pos.x(), area.right() + 1 - size.width())));
    }
    // Clears the flag that a closing click sets on the menu, so the menu replays mouse presses
    // again this time.
    menu->setAttribute(Qt::WA_NoMouseReplay, false);
    menu->popup(pos);
    if (m_openMenu != menu)
        return; // closed again at once
    // The menu did not show but no Hide reached the hook, so popupClosed is run directly to leave
    // the popup state.
    if (!menu->isVisible()) {
        popupClosed();
        return;
    }
    // A Down arrow selects the first item as the keyboard would, without opening its submenu.
    if (menu->activeAction())
        menu->setActiveAction(nullptr);
    // The key passes through popupEvent on its way, which can close or switch the menu, hence the
    // check after it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &down);
    if (m_openMenu != menu)
        return;
    emit menuOpened(index);
    Activity::instance().restartIdleTimer();
}

bool ButtonMenuBar::popupEvent(QObject* target, QEvent* event)
{
    // With nothing open, every event passes untouched.
    if (!m_openMenu)
        return false;
    QMenu* open = openMenu();
    if (!open) {
        // The open menu is being destroyed: it is closed, and nothing of it may be used any more.
        popupClosed();
        return false;
    }

    switch (event->type()) {
    // Only the top menu hiding ends the popup; a submenu closing leaves it open.
    case QEvent::Hide:
        if (target == open)
            popupClosed();
        return false;
    case QEvent::KeyPress: {
        auto* menu = qobject_cast<QMenu*>(target);
        if (!isInOpenChain(menu))
            return false;
        const QAction* active = menu->activeAction();
        // The tracker is told the key, whether it reached the top menu itself, and whether the
        // highlighted item opens an enabled submenu. A consumed key never reaches the menu.
        const bool hasSubmenu = active && active->isEnabled() && active->menu();
        const MenuTracker::Outcome outcome =
            m_tracker.popupKeyPress(static_cast<QKeyEvent*>(event)->key(), menu == open, hasSubmenu);
        carryOut(outcome);
        return outcome.consumed;
    }
    case QEvent::MouseMove:
        // Moves are followed only over the open menus and the bar, and are never swallowed, so the
        // menu still highlights its items.
        if (isInOpenChainOrOnBar(target))
            popupMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!isInOpenChainOrOnBar(target))
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left press on the very button whose menu is open is taken; every other press goes
        // on to its target.
        if (mouse->button() != Qt::LeftButton ||
            buttonAt(mouse->globalPosition().toPoint()) != m_tracker.index())
            return false;
        // A click on the open button closes its menu, and the press must not open it again.
        m_tracker.switchTo(m_tracker.index());
        open->setAttribute(Qt::WA_NoMouseReplay);
        cancelOpenMenu();
        return true;
    }
    default:
        return false;
    }
}

void ButtonMenuBar::popupMouseMove(const QPoint& globalPos)
{
    // An unchanged position is ignored. Hover events set m_lastMouse as well, so a mouse resting
    // on a button switches nothing.
    if (globalPos == m_lastMouse)
        return;
    m_lastMouse = globalPos;
    const int i = buttonAt(globalPos);
    // Moving onto another button switches menus; moving off the bar or back onto the open button
    // does nothing.
    if (i >= 0 && i != m_tracker.index())
        carryOut(m_tracker.switchTo(i));
}

void ButtonMenuBar::cancelOpenMenu()
{
    // Hiding the menu closes its submenus too; the hook then sees it go.
    if (QMenu* menu = openMenu())
        menu->hide();
}

void ButtonMenuBar::popupClosed()
{
    // The hook is stopped and the hover connections are cut before m_openMenu is cleared and the
    // tracker is told, so nothing from the closing menu reaches the bar halfway through.
    m_popupHook->watch(nullptr);
    for (const QMetaObject::Connection& connection : std::as_const(m_popupConnections))
        disconnect(connection);
    m_popupConnections.clear();
    m_openMenu = nullptr;

    // endPopup hands back the button whose menu opens next, or a negative value when none should.
    const int next = m_tracker.endPopup();
    // Clears the prompt left by the last hovered item.
    showPrompt(QString());
    syncButtons();
    emit menuClosed();
    if (next < 0)
        return;
    // The next menu opens once the closing one has finished closing.
    QMetaObject::invokeMethod(
        this,
        [this, next] {
            // Things may have moved on by the time this runs: the menu opens only if nothing is
            // open and the tracker still waits in the popup state on this same button.
            if (!m_openMenu && m_tracker.state() == MenuTracker::Popup && m_tracker.index() == next)
                trackPopup(next);
        },
        Qt::QueuedConnection);
}

void ButtonMenuBar::showPrompt(const QString& text)
{
    if (QWidget* f = frame()) {
        // The prompt reaches the frame as a status-tip event, like any widget's status tip.
        QStatusTipEvent tip(text);
        QCoreApplication::sendEvent(f, &tip);
    }
}
