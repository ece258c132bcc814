#pragma once

#include "services/command.h"

#include <functional>

class Document;

// File > Import and File > Export: the open document to and from JSON, CSV and KeePass XML, with
// the exchange library that quillory-cli uses. Both refuse while the records are locked.
class ExchangeCommands : public CommandTarget
{
public:
    static constexpr const char* ImportFilter =
        "JSON Files (*.json);;CSV Files (*.csv);;KeePassXC CSV Files (*.csv);;All Files (*)";
    static constexpr const char* ExportFilter =
        "JSON Files (*.json);;CSV Files (*.csv);;KeePass XML Files (*.xml)";
    static constexpr const char* SecretsQuestion = "Include passwords and keys?";

    // `isLocked` tells whether the records are locked now.
    ExchangeCommands(Document& document, std::function<bool()> isLocked);

    bool handleCommand(CommandId id) override;

    // Adds the file's folders and records to the document; names already taken are skipped. One
    // box says what was added and what was left out.
    void importFile();
    // Writes the whole document to a file readable by its owner only, with or without the
    // passwords and keys as the user answers.
    void exportFile();

private:
    bool refusedWhileLocked() const;

    Document& m_document;
    std::function<bool()> m_isLocked;
};
