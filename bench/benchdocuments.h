#pragma once

#include <QByteArray>

#include <memory>

class HierarchyModel;

// Documents for the benchmarks: `records` records of about 100 bytes of text each, spread over
// 100 folders of every kind, the same every run.
namespace BenchDocuments {

constexpr int FolderCount = 100;

std::unique_ptr<HierarchyModel> makeModel(int records);
QByteArray makeBody(int records);
// A complete file enciphered with the built-in pass phrase.
QByteArray makeFile(int records);

// The order in which a file lists the records of its one folder. The program writes them in
// ascending order; files from earlier Quillory versions, or edited ones, may hold any order.
enum class RecordOrder { Ascending, Descending, Random };

// A complete file, enciphered with the built-in pass phrase, of one folder holding `records`
// records of about 100 bytes of text each, listed in the given order.
QByteArray makeOneFolderFile(int records, RecordOrder order);

// Installs a message handler that answers every box with its default, silently.
void silenceMessages();

} // namespace BenchDocuments
