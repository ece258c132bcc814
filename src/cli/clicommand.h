#pragma once

#include "cli/commandline.h"

struct CliContext;

// One subcommand of the tool: its definition (arguments, options, help) and what it does. run() returns
// the exit status; its messages have been written.
class CliCommand
{
public:
    virtual ~CliCommand() = default;

    virtual const CliCommandDefinition& definition() const = 0;
    virtual int run(const CliCommandLine& line, CliContext& context) = 0;
};
