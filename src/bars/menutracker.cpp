/*
 * Turns keys, mouse events and popup events into the menu bar's mode changes and answers, without
 * touching any widget. keyPress and keyRelease drive the idle and button modes: a lone Alt or F10
 * press is remembered, and its release enters or leaves button mode, while arrows, Space and
 * mnemonics there answer Open or Beep. Once the bar opens a menu and calls beginPopup, keys go
 * through popupKeyPress and switchTo, which record the next button and answer Cancel. endPopup
 * then hands back that button, or settles in button mode or idle.
 */
#include "bars/menutracker.h"

namespace {

// Modifiers that turn Alt or F10 into a different key combination.
constexpr Qt::KeyboardModifiers OtherModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier;

} // namespace

void MenuTracker::setMnemonics(const QList<QChar>& mnemonics)
{
    m_mnemonics = mnemonics;
    m_state = None;
    m_index = 0;
    m_next = -1;
    m_escape = false;
    m_pendingToggle = 0;
}

int MenuTracker::buttonForMnemonic(QChar character) const
{
    if (character.isNull())
        return -1;
    // The character is upper-cased first, so only upper-case entries in the list can match.
    return static_cast<int>(m_mnemonics.indexOf(character.toUpper()));
}

int MenuTracker::wrapped(int i) const
{
    const int n = count();
    // Wraps both ways: with 3 buttons, -1 gives 2 and 3 gives 0; with no buttons every index gives
    // 0.
    return n == 0 ? 0 : ((i % n) + n) % n;
}

bool MenuTracker::isToggleKey(const Key& key)
{
    // Alt alone, or F10 with neither Shift, Ctrl nor Alt.
    if (key.key == Qt::Key_Alt)
        return !(key.modifiers & OtherModifiers);
    if (key.key == Qt::Key_F10)
        return !(key.modifiers & (OtherModifiers | Qt::AltModifier));
    return false;
}

MenuTracker::Outcome MenuTracker::peekKeyPress(const Key& key) const
{
    // The whole tracker is copied, so keyPress may change the copy's state freely.
    MenuTracker copy = *this;
    return copy.keyPress(key);
}

MenuTracker::Outcome MenuTracker::keyPress(const Key& key)
{
    // While a menu is open the menu has the keyboard.
    if (m_state == Popup)
        return {};

    // The toggle is only remembered here; it takes effect on the release of the same key in
    // keyRelease, and any other key pressed in between clears it.
    if (isToggleKey(key)) {
        m_pendingToggle = key.key;
        return {true};
    }
    m_pendingToggle = 0;

    if (m_state == ButtonMode) {
        switch (key.key) {
        case Qt::Key_Escape:
            leave();
            return {true};
        case Qt::Key_Space:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return {true, Action::Open, m_index};
        case Qt::Key_Left:
            m_index = wrapped(m_index - 1);
            return {true};
        case Qt::Key_Right:
            m_index = wrapped(m_index + 1);
            return {true};
        default:
            break;
        }
    }

    // Ctrl and Meta combinations are the window's shortcuts, never mnemonics.
    const bool alt = key.modifiers & Qt::AltModifier;
    const bool plainOrAlt = !(key.modifiers & (Qt::ControlModifier | Qt::MetaModifier));
    // Outside button mode a character needs Alt to count as a mnemonic.
    if (!key.character.isNull() && plainOrAlt && (alt || m_state == ButtonMode)) {
        const int button = buttonForMnemonic(key.character);
        if (button >= 0)
            return {true, Action::Open, button};
        // In button mode a plain key that is no mnemonic beeps and keeps the mode; with Alt it
        // falls through and leaves.
        if (m_state == ButtonMode && !alt)
            return {true, Action::Beep};
    }

    leave();
    return {};
}

MenuTracker::Outcome MenuTracker::keyRelease(const Key& key)
{
    if (m_pendingToggle == 0 || key.key != m_pendingToggle)
        return {};
    m_pendingToggle = 0;
    // With no buttons the toggle key changes nothing but is still consumed.
    if (m_state == None && count() > 0) {
        m_state = ButtonMode;
        m_index = 0;
    } else if (m_state == ButtonMode) {
        leave();
    }
    return {true};
}

void MenuTracker::mousePressElsewhere()
{
    if (m_state == Popup)
        m_pendingToggle = 0;
    else
        leave();
}

void MenuTracker::mouseOverButton(int i)
{
    if (m_state == ButtonMode && i >= 0 && i < count())
        m_index = i;
}

void MenuTracker::leave()
{
    m_pendingToggle = 0;
    m_state = None;
    m_next = -1;
    m_escape = false;
}

void MenuTracker::beginPopup(int i)
{
    m_state = Popup;
    m_index = wrapped(i);
    m_next = -1;
    m_escape = false;
    m_pendingToggle = 0;
}

int MenuTracker::endPopup()
{
    const int next = m_next;
    m_next = -1;
    if (next >= 0) {
        // Stays in popup mode: the next menu opens at once.
        m_index = next;
        m_escape = false;
        return next;
    }
    m_state = m_escape ? ButtonMode : None;
    m_escape = false;
    return -1;
}

MenuTracker::Outcome MenuTracker::popupKeyPress(int key, bool inOwnPopup, bool itemHasSubmenu)
{
    if (m_state != Popup)
        return {};
    // Left switches only from the button's own menu, and Right only when the selected item opens
    // no submenu.
    switch (key) {
    case Qt::Key_Left:
        if (inOwnPopup)
            return switchTo(wrapped(m_index - 1));
        break;
    case Qt::Key_Right:
        if (!itemHasSubmenu)
            return switchTo(wrapped(m_index + 1));
        break;
    case Qt::Key_Escape:
        // Esc in a submenu only closes the submenu; in the button's own menu it closes the menu
        // and the bar goes back to button mode.
        if (inOwnPopup)
            m_escape = true;
        break;
    default:
        break;
    }
    // Nothing here is consumed, so Esc and the arrows that did not switch still reach the menu.
    return {};
}

MenuTracker::Outcome MenuTracker::switchTo(int m)
{
    if (m_state != Popup || m < 0 || m >= count())
        return {};
    // Staying on the same button, as when Left or Right wraps around a single button, cancels
    // nothing.
    if (m == m_index) {
        m_next = -1;
        return {true};
    }
    // The bar closes the open menu on Cancel; endPopup then returns m, and the tracker stays in
    // popup mode.
    m_next = m;
    return {true, Action::Cancel, m};
}
