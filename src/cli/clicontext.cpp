/*
 * Formats the command-line tool's output: line writers, counted nouns, and the escaping that keeps
 * a document's control characters from acting on a terminal. utf8ForDisplay and forOutput choose
 * between exact bytes and escapeControls by the TextOutput setting.
 */
#include "cli/clicontext.h"

#include "document/texts.h"

#include <QIODevice>

#include <algorithm>

void printMessage(QIODevice& device, const QString& text)
{
    QString lines = text;
    // CR LF becomes a single LF, so Windows line ends leave no stray carriage return before each
    // break.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    printLine(device, lines);
}

void printLine(QIODevice& device, const QString& text)
{
    device.write(text.toUtf8());
    device.write("\n", 1);
}

QString counted(qsizetype count, const QString& noun)
{
    // A count of 1 gives "1 record", while 0 and 2 take the plural s.
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

namespace {

bool isControl(char16_t c)
{
    // Tab is the only C0 character let through; DEL and the C1 range 0x7F to 0x9F count as
    // controls.
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

bool hasAsciiControl(const QByteArray& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return isControl(char16_t(c)); });
}

} // namespace

QString escapeControls(const QString& text, bool keepLineBreaks)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A carriage return counts as a break only directly before a line feed; a lone one is
        // always escaped, as \x0d.
        const bool lineBreak =
            c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'));
        if (isControl(c) && !(keepLineBreaks && lineBreak))
            escaped += QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'));
        else
            escaped += QChar(c);
    }
    return escaped;
}

QByteArray utf8ForDisplay(const QByteArray& text, TextOutput output)
{
    // Plain ASCII skips decoding when it is wanted exactly or has nothing to escape.
    if (Texts::isAscii(text) && (output == TextOutput::Exact || !hasAsciiControl(text)))
        return text;
    const QString decoded = Texts::decode(text);
    return (output == TextOutput::Terminal ? escapeControls(decoded) : decoded).toUtf8();
}

QByteArray forOutput(const QByteArray& utf8, TextOutput output)
{
    return output == TextOutput::Terminal ? escapeControls(QString::fromUtf8(utf8), true).toUtf8() : utf8;
}
