#pragma once

#include "cli/commandline.h"

struct CCliContext;

// One subcommand of the tool: its definition (arguments, options, help) and what it does. run() returns
// the exit status; its messages have been written.
class CCliCommand
{
public:
    virtual ~CCliCommand() = default;

    virtual const CliCommandDefinition& definition() const = 0;
    virtual int run(const CCommandLine& line, CCliContext& context) = 0;
};
