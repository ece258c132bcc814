#pragma once

#include "cli/clicommand.h"

// generate: one random password, or a pass phrase with --words, on standard output.
class GenerateCommand : public CliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;
};
