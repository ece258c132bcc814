#pragma once

#include "cli/clicommand.h"

#include <QStringList>

#include <memory>
#include <vector>

struct CCliContext;

// quillory-cli: picks the subcommand, parses its arguments, prints help and usage errors, and runs
// it with the core's messages going to the context's error stream.
class CCliApplication
{
public:
    static constexpr const char* Program = "quillory-cli";

    CCliApplication();
    ~CCliApplication();

    // `args` without the program name. Returns the exit status: 0 success, 1 failure, 2 usage.
    int run(const QStringList& args, CCliContext& context);

    QString helpText() const;

    // Every subcommand's definition, in the order of the help text; the man page and the shell
    // completion are made from these.
    QList<const CliCommandDefinition*> definitions() const;

private:
    CCliCommand* command(const QString& name) const;
    int usageError(CCliContext& context, const QString& message, const QString& command = {}) const;

    std::vector<std::unique_ptr<CCliCommand>> m_commands;
};
