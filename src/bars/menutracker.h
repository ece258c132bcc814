#pragma once

#include <QChar>
#include <QList>
#include <Qt>

// The menu bar's keyboard state, free of widgets: which mode the bar is in, which button is
// highlighted or open, and which one to open next. The menu bar feeds it keys and popup events
// and carries out what it answers (open a menu, beep, cancel the open menu).
class MenuTracker
{
public:
    enum State {
        None = 0,       // the bar is idle
        ButtonMode = 1, // one button highlighted, entered from the keyboard
        Popup = 2,      // a button's menu is open
    };

    enum class Action {
        Nothing,
        Open,   // open the menu of `index`
        Beep,   // a key that is no mnemonic in button mode
        Cancel, // close the open menu; the next one is set
    };

    struct Outcome
    {
        bool consumed = false;
        Action action = Action::Nothing;
        int index = -1;
    };

    // A key as the bar sees it; `character` is the upper-case letter or digit the key types, or
    // null for any other key.
    struct Key
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QChar character;
    };

    // One mnemonic per button (null for a button without one); resets the state.
    void setMnemonics(const QList<QChar>& mnemonics);
    int count() const { return static_cast<int>(m_mnemonics.size()); }
    // The first button with this mnemonic, or -1.
    int buttonForMnemonic(QChar character) const;

    State state() const { return m_state; }
    // The highlighted or open button, -1 while idle.
    int index() const { return m_state == None ? -1 : m_index; }
    int nextIndex() const { return m_next; }
    bool escapePressed() const { return m_escape; }

    // Keys aimed at the main window, while no menu is open.
    Outcome keyPress(const Key& key);
    Outcome keyRelease(const Key& key);
    // What keyPress would answer, without changing anything.
    Outcome peekKeyPress(const Key& key) const;

    // A mouse press somewhere in the main window other than the bar.
    void mousePressElsewhere();
    // The mouse moved over button i of the bar.
    void mouseOverButton(int i);
    // Back to idle, forgetting a pending Alt or F10.
    void leave();

    // The menu of button i opens.
    void beginPopup(int i);
    // The open menu closed. Returns the button to open next, or -1; without one the bar goes back
    // to button mode after Esc and to idle otherwise.
    int endPopup();
    // Keys aimed at the open menu: inOwnPopup tells whether the key reached the button's own menu
    // rather than one of its submenus, itemHasSubmenu whether the selected item opens one.
    Outcome popupKeyPress(int key, bool inOwnPopup, bool itemHasSubmenu);
    // Moves to button m while a menu is open; Cancel when m is another button.
    Outcome switchTo(int m);

private:
    int wrapped(int i) const;
    static bool isToggleKey(const Key& key);

    QList<QChar> m_mnemonics;
    State m_state = None;
    int m_index = 0;
    int m_next = -1;
    bool m_escape = false;
    // Alt or F10 pressed with nothing else since: its release toggles button mode.
    int m_pendingToggle = 0;
};
