#pragma once

#include "exchange/exchangedocument.h"

#include <QStringList>

class HierarchyModel;

// Adds an imported document's folders and records to a model through AddFolder and AddRecord, so
// the program's rules for names hold. A duplicate name is reported and skipped (a folder with its
// records), and so is a name or text holding a zero character, which a document cannot store;
// everything else goes in.
class DocumentBuilder
{
public:
    // What happens to a folder whose name the model already holds.
    enum class TakenFolders {
        Skip,      // the folder is skipped with its records
        AddToSame, // its records go into the model's folder when that is of the same kind
    };

    struct Counts
    {
        int folders = 0;
        int records = 0;
        int skipped = 0;          // folders and records left out
        QStringList skippedItems; // one line for each thing left out, as reported
    };

    static Counts build(const ExchangeDocument& document, HierarchyModel& model,
                        TakenFolders takenFolders = TakenFolders::Skip);
};
