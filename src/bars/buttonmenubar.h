#pragma once

#include "bars/flattoolbar.h"
#include "bars/menutracker.h"

#include <QList>
#include <QPoint>
#include <QPointer>

#include <memory>

class MenuBarButton;
class EventHook;
class QMenu;

// The main menu as a row of flat text buttons, one per top-level menu, driven from the keyboard
// (Alt, F10, the arrows, Esc, mnemonics) and the mouse like a menu bar. The main window hands it
// every key and mouse event first, through hookFrame or by calling translateFrameEvent from its
// own event filter.
class ButtonMenuBar : public FlatToolBar
{
    Q_OBJECT

public:
    static constexpr int MaxTextLength = 63;

    explicit ButtonMenuBar(QWidget* parent = nullptr);
    ~ButtonMenuBar() override;

    // Rebuilds the buttons, one per menu in order, with the menu's title (including its "&"
    // mnemonic). The menus stay their owner's.
    void setMenus(const QList<QMenu*>& menus);
    QList<QMenu*> menus() const;

    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    MenuBarButton* button(int i) const;

    MenuTracker::State state() const { return m_tracker.state(); }
    // The highlighted or open button, -1 while the bar is idle.
    int highlightedIndex() const { return m_tracker.index(); }
    // The button whose menu is open, -1 when none is.
    int openIndex() const;
    // The open menu; none once it has begun to be destroyed.
    QMenu* openMenu() const;

    // Routes every event of the frame's window through translateFrameEvent, until the bar goes.
    void hookFrame(QWidget* frame);
    // Looks at an event on its way to a widget of the frame; true when the bar consumed it.
    bool translateFrameEvent(QObject* target, QEvent* event);

signals:
    void stateChanged(int state);
    void menuOpened(int index);
    void menuClosed();
    // A key that is no mnemonic was pressed in button mode.
    void beeped();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* frame() const;
    bool isOnBar(const QWidget* widget) const;
    int buttonAt(const QPoint& globalPos) const;
    bool isInOpenChain(const QMenu* menu) const;
    bool isInOpenChainOrOnBar(QObject* target) const;

    bool frameKey(QKeyEvent* event);
    void carryOut(const MenuTracker::Outcome& outcome);
    void beep();
    void applyMenuFont();
    void syncButtons();

    void trackPopup(int index);
    bool popupEvent(QObject* target, QEvent* event);
    void popupMouseMove(const QPoint& globalPos);
    void cancelOpenMenu();
    void popupClosed();
    void showPrompt(const QString& text);

    MenuTracker m_tracker;
    MenuTracker::State m_lastState = MenuTracker::None;
    QList<QPointer<QMenu>> m_menus;
    QList<MenuBarButton*> m_buttons;
    QList<QAction*> m_buttonActions;
    QPointer<QWidget> m_frame;
    std::unique_ptr<EventHook> m_frameHook;
    std::unique_ptr<EventHook> m_popupHook;
    // The open menu, kept as a plain object: a menu being destroyed still sends events, and by then
    // it is no longer a QMenu. openMenu() casts it back only while it is one.
    QPointer<QObject> m_openMenu;
    QList<QMetaObject::Connection> m_popupConnections;
    QPoint m_lastMouse;
};
