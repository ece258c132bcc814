#pragma once

#include "exchange/exchangedocument.h"

#include <QByteArray>
#include <QString>

class HierarchyModel;

enum class ExchangeFormat { Json, Csv, KeePassXcCsv, KeePassXml };

// The exchange formats as files: reading any format that can be imported, writing any that can be
// exported, and telling a file's format from its name (and for CSV, from its header row).
namespace ExchangeFile {

// JSON by the suffix .json; any other file is CSV, KeePassXC's when its header has the columns
// "Group" and "Title" but no "folder".
ExchangeFormat importFormat(const QString& fileName, const QByteArray& bytes);
// JSON by .json, KeePass XML by .xml, CSV otherwise.
ExchangeFormat exportFormat(const QString& fileName);

// False with `error` set when the bytes are not a document of that format. KeePass XML is
// written only.
bool read(ExchangeFormat format, const QByteArray& bytes, ExchangeDocument& document, QString& error);
QByteArray write(ExchangeFormat format, const HierarchyModel& model, SecretTexts secrets);

} // namespace ExchangeFile
