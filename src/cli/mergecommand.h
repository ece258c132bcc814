#pragma once

#include "cli/clicommand.h"

// merge BASE OTHER [-o OUT]: brings what OTHER holds into BASE without dropping anything, and saves
// the result with BASE's key.
class MergeCommand : public CliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;
};
