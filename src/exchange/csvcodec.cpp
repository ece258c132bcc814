/*
 * Writes and reads CSV rows. appendRow quotes only the fields that need it. parse walks the text
 * once with a single index, splitting fields at commas and rows at LF or CR LF. It counts physical
 * lines, including those inside quoted fields, so each Row knows the line it starts on and every
 * error names a line. On malformed input it stops with false and leaves the rows found so far in
 * `rows`.
 */
#include "exchange/csvcodec.h"

namespace CsvCodec {

namespace {

// Only these four characters force quotes, so empty fields and fields with spaces are written
// bare.
bool needsQuotes(const QString& field)
{
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

} // namespace

// For example, the fields a,b and x"y come out as "a,b","x""y" followed by CR LF.
void appendRow(QString& out, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        const QString& field = fields[i];
        if (needsQuotes(field)) {
            out += QLatin1Char('"');
            QString doubled = field;
            doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
            out += doubled;
            out += QLatin1Char('"');
        } else {
            out += field;
        }
    }
    out += QLatin1String("\r\n");
}

bool parse(const QString& text, QList<Row>& rows, QString& error)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        Row row{line, {}};
        QString field;
        bool rowEnded = false;
        while (!rowEnded) {
            field.clear();
            if (i < n && text[i] == QLatin1Char('"')) {
                // An unclosed quote is reported at the line it opened on, because line has moved
                // past any breaks inside the field.
                const int openedAt = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        error = QStringLiteral("line %1: a quoted field is not closed").arg(openedAt);
                        return false;
                    }
                    const QChar c = text[i++];
                    if (c == QLatin1Char('"')) {
                        if (i < n && text[i] == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++line;
                    field += c;
                }
                // After a closing quote only a comma, LF, CR LF or the end of the text may follow.
                if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') &&
                    !(text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))) {
                    error = QStringLiteral("line %1: unexpected text after a closing quote").arg(line);
                    return false;
                }
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') &&
                       !(text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')))
                    ++i;
                field = text.mid(start, i - start);
            }
            row.fields.append(field);
            // For the text x, this runs after a second, empty field has been read past the comma,
            // so the row holds x and an empty field.
            if (i >= n) {
                rowEnded = true;
            } else if (text[i] == QLatin1Char(',')) {
                ++i;
            } else {
                // Only LF or CR LF can reach here, so one or two characters are skipped.
                i += text[i] == QLatin1Char('\r') ? 2 : 1;
                ++line;
                rowEnded = true;
            }
        }
        // A blank line, or a line holding only "", yields one empty field and is dropped.
        if (!(row.fields.size() == 1 && row.fields.first().isEmpty()))
            rows.append(std::move(row));
    }
    return true;
}

} // namespace CsvCodec
