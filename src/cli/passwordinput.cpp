#include "cli/passwordinput.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <termios.h>
#include <unistd.h>

namespace {

// The terminal's state while echo is off, so that an interrupt can put it back.
termios g_savedTerminal{};
volatile std::sig_atomic_t g_echoOff = 0;

extern "C" void restoreTerminalAndRaise(int signal)
{
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Turns echo off for its lifetime, and back on if the user interrupts.
class EchoOff
{
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0)
            return;
        termios quiet = g_savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        m_previousInt = std::signal(SIGINT, restoreTerminalAndRaise);
        m_previousTerm = std::signal(SIGTERM, restoreTerminalAndRaise);
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0)
            g_echoOff = 1;
    }
    ~EchoOff()
    {
        if (g_echoOff) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
            g_echoOff = 0;
        }
        if (m_previousInt != SIG_ERR)
            std::signal(SIGINT, m_previousInt);
        if (m_previousTerm != SIG_ERR)
            std::signal(SIGTERM, m_previousTerm);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    void (*m_previousInt)(int) = SIG_ERR;
    void (*m_previousTerm)(int) = SIG_ERR;
};

void writeToStandardError(const QByteArray& text)
{
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.constData() + done, std::size_t(text.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

void wipeSecret(QByteArray& secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        explicit_bzero(secret.data(), std::size_t(secret.size()));
    secret.clear();
}

StdinPasswordSource::StdinPasswordSource() : m_terminal(isatty(STDIN_FILENO) != 0) {}

std::optional<QByteArray> StdinPasswordSource::read(const QString& prompt)
{
    if (!m_terminal)
        return readLine();
    // The core's prompts break lines with CR LF; a terminal wants LF alone.
    QString shown = prompt;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    writeToStandardError(shown.toUtf8());
    const EchoOff quiet;
    return readLine();
}

// Byte by byte, so nothing past the line is taken from standard input.
std::optional<QByteArray> StdinPasswordSource::readLine()
{
    QByteArray line;
    line.reserve(256); // a password seldom outgrows it, so no copy is left behind in freed memory
    char c = 0;
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        any = true;
        if (c == '\n')
            break;
        line.append(c);
    }
    explicit_bzero(&c, sizeof c);
    if (!any)
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}
