#pragma once

#include "cli/clicommand.h"

// info FILE: the outer signature and the key it names, the header fields, and how many folders and
// records the document holds.
class CInfoCommand : public CCliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CCommandLine& line, CCliContext& context) override;
};
