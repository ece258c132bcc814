/*
 * Reads the Caps, Num and Scroll Lock indicators through XKB's named indicators when the build has
 * X11 and xcb and the application runs on X11. Otherwise, and whenever an indicator lookup fails,
 * the key counts as off.
 */
#include "mainwindow/keystates.h"

#include <QGuiApplication>

#if defined(QUILLORY_HAVE_X11) && QT_CONFIG(xcb)
#define QUILLORY_X11_KEY_STATES
// Last: the X11 headers define macros (None, Bool, Status) that clash with Qt's names.
#include <X11/XKBlib.h>
#endif

#ifdef QUILLORY_X11_KEY_STATES
namespace {

bool indicatorOn(Display* display, const char* name)
{
    // True looks up only an existing atom, so a server that never named this indicator gives 0
    // instead of a new atom.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on != False;
}

} // namespace
#endif

KeyStates readKeyStates()
{
    KeyStates states;
#ifdef QUILLORY_X11_KEY_STATES
    if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display* display = x11->display()) {
            states.caps = indicatorOn(display, "Caps Lock");
            states.num = indicatorOn(display, "Num Lock");
            states.scroll = indicatorOn(display, "Scroll Lock");
        }
    }
#endif
    return states;
}
