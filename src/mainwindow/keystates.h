#pragma once

// Whether Caps Lock, Num Lock and Scroll Lock are on.
struct KeyStates
{
    bool caps = false;
    bool num = false;
    bool scroll = false;

    friend bool operator==(const KeyStates&, const KeyStates&) = default;
};

// The keyboard's lock states from the display server; all off where it tells none (Wayland, the
// offscreen platform, a build without X11).
KeyStates readKeyStates();
