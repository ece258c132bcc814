#pragma once

#include "cli/clicommand.h"

// show FILE FOLDER RECORD [--show-password] [--json]: one record's texts under the captions of
// its folder's kind, the password or key masked unless asked for.
class ShowCommand : public CliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;
};
