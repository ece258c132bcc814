#pragma once

#include "cli/clicommand.h"

// passwd FILE: changes the document's unlock password, which then enciphers the file; an empty new
// password leaves the file enciphered with the built-in pass phrase.
class PasswdCommand : public CliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;
};
