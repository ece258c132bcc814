#pragma once

#include "cli/clicommand.h"

// import OUT.qly --from json|csv|keepassxc-csv IN [--password-key] [--force]: a new document
// built from another format, saved with the pass phrase or with a password.
class ImportCommand : public CliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;
};
