/*
 * Opens web and mailto addresses, first through the desktop and otherwise by running the web
 * browser's command line. That command comes from the BROWSER environment variable or from the
 * Exec key of the desktop entry that xdg-mime reports for text/html. Both are reduced to a
 * template with "%1" standing for the address, which browserCommandFor() cuts before appending the
 * address. WebLauncher bundles the three steps so they can be replaced.
 */
#include "help/webpage.h"

#include "widgets/waitcursor.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The address placeholder in every command template in this file.
const QString AddressMark = QStringLiteral("%1");

// The desktop entry of the default web browser, as xdg-mime names it.
QString defaultBrowserEntry()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return QString();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // Waits at most five seconds; a timeout or a nonzero exit means no entry.
    if (!query.waitForFinished(5000) || query.exitCode() != 0)
        return QString();
    const QString entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    // The printed name is looked up in the standard applications folders; when it is not found,
    // the path is empty.
    return entry.isEmpty() ? QString() : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
}

QString systemBrowserCommand()
{
    // The user's own choice wins, as command-line programs do it; "%s" marks the address there.
    const QString fromEnvironment = qEnvironmentVariable("BROWSER").section(QLatin1Char(':'), 0, 0).trimmed();
    // Only the first entry of a colon-separated BROWSER is used, with its "%s" turned into "%1".
    if (!fromEnvironment.isEmpty())
        return QString(fromEnvironment).replace(QStringLiteral("%s"), AddressMark);
    const QString entry = defaultBrowserEntry();
    if (entry.isEmpty())
        return QString();
    // Read by hand: a desktop entry is not quite an INI file (its quotes and commas are its own).
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Only Exec lines inside the [Desktop Entry] group count, since any other group header turns
    // inEntry off. A later Exec in that group replaces an earlier one.
    bool inEntry = false;
    QString command;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            command = line.mid(5);
    }
    // With no Exec line the command stays empty, and so does the result.
    return browserCommandFromDesktopExec(command);
}

void startCommandLine(const QString& commandLine)
{
    // splitCommand honours quotes; the first word is the program and the rest are its arguments.
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return;
    const QString program = arguments.takeFirst();
    QProcess::startDetached(program, arguments);
}

} // namespace

WebLauncher WebLauncher::system()
{
    return WebLauncher{
        [](const QString& address) { return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)); },
        systemBrowserCommand, startCommandLine};
}

void openWebAddress(const QString& address, const WebLauncher& launcher)
{
    // The wait cursor stays up for the whole attempt, through both fallbacks.
    WaitCursor wait;
    if (launcher.openUrl && launcher.openUrl(address))
        return;
    const QString command = launcher.browserCommand ? launcher.browserCommand() : QString();
    if (command.isEmpty() || !launcher.startCommand)
        return;
    launcher.startCommand(browserCommandFor(command, address));
}

QString browserCommandFor(const QString& command, const QString& address)
{
    QString line = command;
    // For 'browser "%1"' the cut lands at the opening quote, giving 'browser ' and then a blank
    // and the address. A template with no "%1" keeps all its words, and the address goes last.
    const qsizetype quoted = line.indexOf(QLatin1Char('"') + AddressMark + QLatin1Char('"'));
    if (quoted >= 0) {
        line.truncate(quoted);
    } else {
        const qsizetype bare = line.indexOf(AddressMark);
        if (bare >= 0)
            line.truncate(bare);
    }
    return line + QLatin1Char(' ') + address;
}

QString browserCommandFromDesktopExec(const QString& exec)
{
    QString result;
    result.reserve(exec.size());
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // A "%" that is the last character is kept as it is.
        if (c != QLatin1Char('%') || i + 1 == exec.size()) {
            result += c;
            continue;
        }
        const QChar code = exec.at(++i);
        // "%%" becomes one literal percent sign; "browser %U --new" becomes "browser %1 --new".
        if (code == QLatin1Char('%'))
            result += QLatin1Char('%');
        else if (QStringLiteral("uUfF").contains(code))
            result += AddressMark;
        // Any other field code (icon, name, file of the entry) stands for nothing here.
    }
    return result.trimmed();
}
