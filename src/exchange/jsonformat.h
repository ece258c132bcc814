#pragma once

#include "exchange/exchangedocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

class HierarchyModel;

// The whole document as JSON:
//   {"folders": [{"name": ..., "kind": 1, "records": [{"name", "text1", "text2", "text3"}]}],
//    "unlockPassword": ...}
// Folders and records in tree order; the unlock password only when asked for. Texts are decoded
// as the program shows them, so a text that is not UTF-8 comes out in its Windows-1252 reading.
class JsonFormat
{
public:
    static QByteArray write(const HierarchyModel& model, const std::optional<QByteArray>& unlockPassword,
                            SecretTexts secrets = SecretTexts::Include);
    // The folder names, kinds and record names only, for listing.
    static QByteArray writeListing(const HierarchyModel& model);

    // Reads what write() produces; a kind may also be given by name. False with `error` set when
    // the input is not such a document.
    static bool read(const QByteArray& json, ExchangeDocument& document, QString& error);
};
