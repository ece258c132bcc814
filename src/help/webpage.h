#pragma once

#include <QString>

#include <functional>

// How a web address reaches the outside world: the desktop's own opener first, then the web
// browser's command line. The program uses system(); tests put in their own.
struct WebLauncher
{
    // Hands the address to the desktop; true when the desktop took it.
    std::function<bool(const QString& address)> openUrl;
    // The registered web browser's command line, "%1" standing for the address; empty when none
    // is known.
    std::function<QString()> browserCommand;
    // Starts a command line; its outcome is not looked at.
    std::function<void(const QString& commandLine)> startCommand;

    static WebLauncher system();
};

// Opens a web or mailto address: through the desktop, and when that fails, by starting the web
// browser with the address. When neither works nothing happens and nothing is reported.
void openWebAddress(const QString& address, const WebLauncher& launcher = WebLauncher::system());

// The browser's command line for an address: cut at a quoted "%1" (at its opening quote), else at
// a bare "%1", else kept whole; then a blank and the address are appended.
QString browserCommandFor(const QString& command, const QString& address);

// The command line of a desktop entry's "Exec" key, its address field codes (%u %U %f %F) turned
// into "%1" and the other field codes dropped, so browserCommandFor() can cut it.
QString browserCommandFromDesktopExec(const QString& exec);
