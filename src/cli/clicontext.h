#pragma once

#include <QByteArray>
#include <QString>

class PasswordSource;
class QIODevice;

// How document texts go out: exactly, or for a terminal, where a document's control characters
// could set the title, clear the screen or write the clipboard, with them shown escaped.
enum class TextOutput { Exact, Terminal };

// What a command needs from its surroundings: where it writes and where passwords come from.
// The program passes its standard streams; the benchmark passes devices of its own.
struct CliContext
{
    QIODevice& out;
    QIODevice& err;
    PasswordSource& passwords;
    TextOutput outText = TextOutput::Exact;
    TextOutput errText = TextOutput::Exact;
};

namespace CliExit {
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int Usage = 2;
} // namespace CliExit

// Writes a message line by line: LF or CR LF inside the text start a new line.
void printMessage(QIODevice& device, const QString& text);
void printLine(QIODevice& device, const QString& text);
// C0 and C1 control characters and DEL as \xHH, tab excepted; line feeds, alone or after a carriage
// return, too unless `keepLineBreaks`.
QString escapeControls(const QString& text, bool keepLineBreaks = false);
// A document text as UTF-8 for output: as the program shows it, without a detour through UTF-16
// for plain ASCII; for a terminal, on one line with its control characters escaped.
QByteArray utf8ForDisplay(const QByteArray& text, TextOutput output = TextOutput::Exact);
// Text already in UTF-8 (an export) for the output: as it is, or escaped for a terminal with its
// line breaks kept.
QByteArray forOutput(const QByteArray& utf8, TextOutput output);
// "1 record", "2 records".
QString counted(qsizetype count, const QString& noun);
