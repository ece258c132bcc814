#pragma once

#include "exchange/exchangedocument.h"

#include <QByteArray>
#include <QString>

class HierarchyModel;

// The whole document as CSV: a header row "folder,kind,record,text1,text2,text3", then one row
// per record in tree order. A folder without records is one row with the record and texts empty.
class CsvFormat
{
public:
    static QByteArray write(const HierarchyModel& model, SecretTexts secrets = SecretTexts::Include);

    // Columns are found by their header names, in any order; "folder" and "record" are required,
    // the others default to kind 1 and empty texts. Rows of one folder go into one folder; a folder
    // given by a single row whose record and texts are all empty is a folder without records.
    static bool read(const QString& csv, ExchangeDocument& document, QString& error);
};

// The CSV that KeePassXC exports ("Group","Title","Username","Password","URL","Notes",...): each
// group becomes a Password folder, named by its full group path; Title names the record, Username
// is text1, Password text2, and the Notes with "URL: " and the URL on a line of its own are text3.
// Line breaks in the notes become CR LF, as texts keep them.
class KeePassXcCsvFormat
{
public:
    static bool read(const QString& csv, ExchangeDocument& document, QString& error);
};
