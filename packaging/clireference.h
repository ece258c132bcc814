#pragma once

#include "cli/commandline.h"

#include <QList>
#include <QString>

#include <optional>

// quillory-cli's subcommands written out for its man page and its bash completion, so that both are
// made from the definitions the program parses its command line with.
namespace CliReference {

// What a shell offers for an argument or an option's value, judged by its name: a document for
// FILE, FILE2, BASE, OTHER and NAME.qly, any file for IN and OUT, nothing for the rest.
enum class ValueKind { Document, File, Word };
ValueKind valueKind(const QString& name);

// `text` as one scdoc paragraph line: its lines joined, scdoc's markup characters escaped. No value
// when the text starts with what scdoc or roff would read as markup at the start of a line.
std::optional<QString> scdocParagraph(const QString& text);

// The scdoc text of the subcommands: for each, a "##" heading, its usage, its description and its
// options. No value when a text cannot be written (see scdocParagraph), named in `error`.
std::optional<QString> manCommands(const QString& program, const QList<const CliCommandDefinition*>& commands,
                                   QString& error);

// Bash assignments for the completion: the command names, each command's options, what follows an
// option that takes a value (its choices, "@document", "@file" or "@word"), and each command's
// arguments as kinds.
QString bashTables(const QList<const CliCommandDefinition*>& commands);

} // namespace CliReference
