#pragma once

#include "cli/commandline.h"

struct CCliContext;

// One subcommand of the tool: its spec (arguments, options, help) and what it does. run() returns
// the exit status; its messages have been written.
class CCliCommand
{
public:
    virtual ~CCliCommand() = default;

    virtual const CliCommandSpec& spec() const = 0;
    virtual int run(const CCommandLine& line, CCliContext& context) = 0;
};
