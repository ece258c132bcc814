/*
 * Reads tips one line at a time from a text file. If the file cannot be opened, it is first
 * written anew from the built-in list. readNextTip reads pieces and skips the ones that are not
 * tips: blank, indented or starting with ';'. At the end of the file it rewinds once before giving
 * up. The time stamp comes from the file's birth time, or else its metadata change time, formatted
 * by ctime_r.
 */
#include "tips/tipsfile.h"

#include "help/maker.h"

#include <QFileInfo>

#include <ctime>

QStringList TipsFile::builtInTips()
{
    return {
        QStringLiteral("Quillory will store your passwords and keep them safe."),
        QStringLiteral("You can use Quillory to store registration numbers."),
        QStringLiteral("Quillory files are encrypted for your protection!"),
        QStringLiteral("You can keep all your internet logins in Quillory."),
        QStringLiteral("Quillory can open a default file at startup."),
        QStringLiteral("You can store credit card numbers in a Miscellaneous folder."),
        QStringLiteral("You can insert folders and records using the Alt+INSERT key."),
        QStringLiteral("You can delete folders and records using the Alt+DELETE key."),
        QStringLiteral("Quillory can lock after inactivity."),
        QStringLiteral("You can rename an item by 'right clicking' it."),
        QStringLiteral("Information can be cut and pasted into other applications."),
        QStringLiteral("Quillory remembers the size and position of its window from one run to the next."),
        QStringLiteral("Check for updates at ") + QLatin1String(Maker::WebSiteHost),
    };
}

TipsFile::TipsFile(const QString& path) : m_path(path), m_file(path) {}

bool TipsFile::open()
{
    if (m_file.open(QIODevice::ReadOnly))
        return true;
    // The file is written anew only when opening it for reading fails, and is then opened for
    // reading again.
    return create() && m_file.open(QIODevice::ReadOnly);
}

bool TipsFile::create()
{
    QFile file(m_path);
    // Truncate means that a file which exists but could not be read is overwritten with the
    // built-in tips.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    for (const QString& tip : builtInTips())
        text += tip.toUtf8() + '\n';
    // A short write or a failed flush counts as failure; the local QFile closes when it goes out
    // of scope.
    return file.write(text) == text.size() && file.flush();
}

QString TipsFile::timeStamp() const
{
    const QFileInfo info(m_path);
    // Birth time is not kept by every file system; when neither time is valid the result is an
    // empty string.
    QDateTime time = info.birthTime();
    if (!time.isValid())
        time = info.metadataChangeTime();
    return time.isValid() ? timeStampText(time) : QString();
}

QString TipsFile::timeStampText(const QDateTime& time)
{
    const std::time_t seconds = static_cast<std::time_t>(time.toSecsSinceEpoch());
    char text[64] = {};
    if (!ctime_r(&seconds, text))
        return QString();
    // ctime_r's text ends with a line feed, which trimmed removes; 64 bytes leaves room beyond its
    // fixed-length output.
    return QString::fromLatin1(text).trimmed();
}

bool TipsFile::seek(qint64 position)
{
    // Negative positions are refused before QFile sees them, since the stored value can be
    // anything.
    return position >= 0 && m_file.seek(position);
}

QByteArray TipsFile::readPiece()
{
    char buffer[PieceSize + 1];
    // readLine stops after PieceSize bytes and adds its terminating zero in the extra byte, so a
    // longer line comes back as several pieces, each judged on its own.
    const qint64 length = m_file.readLine(buffer, sizeof buffer);
    // 0 at the end of the file and -1 on error both give an empty piece, which readNextTip takes
    // as the end.
    if (length <= 0)
        return QByteArray();
    QByteArray piece(buffer, length);
    // CRLF becomes LF, so a tip reads the same whatever line endings the file has.
    if (piece.endsWith("\r\n")) {
        piece.chop(2);
        piece += '\n';
    } else if (piece.endsWith('\r')) {
        // The piece ended between a carriage return and its line feed.
        char next = 0;
        // peek leaves the next byte in place unless it is the awaited line feed.
        if (m_file.peek(&next, 1) == 1 && next == '\n') {
            m_file.getChar(&next);
            piece.back() = '\n';
        }
    }
    return piece;
}

bool TipsFile::isTip(const QByteArray& piece)
{
    if (piece.isEmpty())
        return false;
    const char first = piece.front();
    // Pieces starting with a space, a tab, a bare line feed (a blank line) or ';' are not tips.
    return first != ' ' && first != '\t' && first != '\n' && first != ';';
}

TipsFile::ReadResult TipsFile::readNextTip()
{
    bool rewound = false;
    for (;;) {
        const QByteArray piece = readPiece();
        if (piece.isEmpty()) {
            // A file without a single tip must not keep us reading it round and round.
            if (rewound)
                return {ReadStatus::NoTip, {}};
            // A failed rewind is reported on its own, so TipOfTheDay can show its trouble message.
            if (!m_file.seek(0))
                return {ReadStatus::RewindFailed, {}};
            rewound = true;
            continue;
        }
        if (isTip(piece))
            return {ReadStatus::Tip, piece};
    }
}
