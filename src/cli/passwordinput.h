#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where the tool's passwords come from. Never the command line: a password there would show in
// the process list and the shell history.
class PasswordSource
{
public:
    virtual ~PasswordSource() = default;

    // One password, or none when the input ended first (the user gave up).
    virtual std::optional<QByteArray> read(const QString& prompt) = 0;
    // A person is typing: a new password is asked twice to catch a typing error.
    virtual bool interactive() const = 0;
};

// Reads from standard input: on a terminal without echo, after showing the prompt on standard
// error; otherwise one line per password, silently, for scripts.
class StdinPasswordSource : public PasswordSource
{
public:
    StdinPasswordSource();

    std::optional<QByteArray> read(const QString& prompt) override;
    bool interactive() const override { return m_terminal; }

private:
    std::optional<QByteArray> readLine();

    bool m_terminal;
};

// Overwrites a password's bytes before its memory is given back.
void wipeSecret(QByteArray& secret);
