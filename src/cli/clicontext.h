#pragma once

#include <QByteArray>
#include <QString>

class CPasswordSource;
class QIODevice;

// What a command needs from its surroundings: where it writes and where passwords come from.
// The program passes its standard streams; the benchmark passes devices of its own.
struct CCliContext
{
    QIODevice& out;
    QIODevice& err;
    CPasswordSource& passwords;
};

namespace CliExit {
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int Usage = 2;
} // namespace CliExit

// Writes a message line by line: LF or CR LF inside the text start a new line.
void printMessage(QIODevice& device, const QString& text);
void printLine(QIODevice& device, const QString& text);
// A document text as UTF-8 for output: as the program shows it, without a detour through UTF-16
// for plain ASCII.
QByteArray utf8ForDisplay(const QByteArray& text);
// "1 record", "2 records".
QString counted(qsizetype count, const QString& noun);
