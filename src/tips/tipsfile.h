#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QStringList>

// The plain-text tips file: one tip per line. A line that begins with a blank, a tab, ";" or that
// is empty is not a tip. Lines are read in pieces of at most 999 bytes, each piece counting as a
// line of its own, and a carriage return before a line feed is dropped.
class TipsFile
{
public:
    static constexpr qint64 PieceSize = 999;

    // The tips a new tips file is written with, in order.
    static QStringList builtInTips();

    explicit TipsFile(const QString& path);

    QString path() const { return m_path; }

    // Opens the file for reading. When it can't be opened, creates it with the built-in tips and
    // opens that. False when it can be neither opened nor created.
    bool open();
    bool isOpen() const { return m_file.isOpen(); }
    void close() { m_file.close(); }

    // When the file came to be: its birth time, or its last status change where the file system
    // keeps no birth time; as text (see timeStampText). Empty when neither is known.
    QString timeStamp() const;
    // A time as the C library's ctime writes it, "Wed Jun  3 21:49:08 1993", without the line feed.
    static QString timeStampText(const QDateTime& time);

    bool seek(qint64 position);
    qint64 position() const { return m_file.pos(); }

    enum class ReadStatus { Tip, NoTip, RewindFailed };
    struct ReadResult
    {
        ReadStatus status;
        QByteArray tip; // the line as read, with its line feed
    };
    // The next tip from the current position on; at the end of the file reading goes on from its
    // start. NoTip after a whole pass from the start finds none.
    ReadResult readNextTip();

    static bool isTip(const QByteArray& piece);

private:
    // The next piece of a line; empty at the end of the file.
    QByteArray readPiece();
    bool create();

    QString m_path;
    QFile m_file;
};
