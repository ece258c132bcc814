#pragma once

#include "cli/exchangedocument.h"

class HierarchyModel;

// Adds an imported document's folders and records to a model through AddFolder and AddRecord, so
// the program's rules for names hold. A duplicate name is reported and skipped (a folder with its
// records), and so is a name or text holding a zero character, which a document cannot store;
// everything else goes in.
class DocumentBuilder
{
public:
    struct Counts
    {
        int folders = 0;
        int records = 0;
        int skipped = 0; // folders and records left out
    };

    static Counts build(const ExchangeDocument& document, HierarchyModel& model);
};
