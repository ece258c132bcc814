#pragma once

#include "cli/clicommand.h"

// info FILE: the outer signature and the key it names, the header fields, and how many folders and
// records the document holds.
class InfoCommand : public CliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;
};
