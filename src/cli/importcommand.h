#pragma once

#include "cli/clicommand.h"

// import OUT.qly --from json|csv|keepassxc-csv IN [--password-key] [--force]: a new document
// built from another format, saved with the pass phrase or with a password.
class CImportCommand : public CCliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CCommandLine& line, CCliContext& context) override;
};
