#pragma once

#include "cli/clicommand.h"

#include <QStringList>

#include <memory>
#include <vector>

struct CliContext;

// quillory-cli: picks the subcommand, parses its arguments, prints help and usage errors, and runs
// it with the core's messages going to the context's error stream.
class CliApplication
{
public:
    static constexpr const char* Program = "quillory-cli";

    CliApplication();
    ~CliApplication();

    // `args` without the program name. Returns the exit status: 0 success, 1 failure, 2 usage.
    int run(const QStringList& args, CliContext& context);

    QString helpText() const;

    // Every subcommand's definition, in the order of the help text; the man page and the shell
    // completion are made from these.
    QList<const CliCommandDefinition*> definitions() const;

private:
    CliCommand* command(const QString& name) const;
    int usageError(CliContext& context, const QString& message, const QString& command = {}) const;

    std::vector<std::unique_ptr<CliCommand>> m_commands;
};
