#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated values as RFC 4180 has them: fields holding a comma, a quote or a line break
// are quoted, quotes inside doubled; rows end with CR LF. The reader also takes rows ending in a
// bare LF, and keeps line breaks inside quoted fields exactly as they are.
namespace CsvCodec {

struct Row
{
    int line; // where the row starts, counting from 1
    QStringList fields;
};

// Appends one row to `out`.
void appendRow(QString& out, const QStringList& fields);

// Splits a whole text into rows; empty lines are passed over. On malformed input returns false
// and says where in `error`.
bool parse(const QString& text, QList<Row>& rows, QString& error);

} // namespace CsvCodec
