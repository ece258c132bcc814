#pragma once

#include <QByteArray>
#include <QString>

#include <QtGlobal>

#include <array>
#include <optional>

// Document texts are bytes and go back to the file exactly as read. For display they are decoded
// as UTF-8 when valid, otherwise as Windows-1252 (files from earlier Quillory versions); edited text is
// stored as UTF-8.
namespace Texts {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
// The text in Windows-1252, as Windows programs store it; none when a character has no code there.
std::optional<QByteArray> encodeCp1252(const QString& text);

bool isAscii(const QByteArray& bytes);
bool isAsciiRange(const char* data, qsizetype size);

// Orders labels without regard to case: <0, 0 or >0 like strcmp.
int compareIgnoringCase(const QByteArray& a, const QByteArray& b);

} // namespace Texts

// A label's place in the case-blind order, cheap to compare when sorting many: its first bytes
// lower-cased, held inline, decide on their own unless they are equal or not all ASCII.
class CaseBlindKey
{
public:
    // The label must outlive the key.
    explicit CaseBlindKey(const QByteArray& label);

    // Orders as Texts::compareIgnoringCase orders the labels.
    int compare(const CaseBlindKey& other) const;

private:
    static constexpr int PrefixSize = 16;

    const QByteArray* m_label;
    // The first 16 bytes lower-cased and zero-padded, as two big-endian numbers, so that comparing
    // the numbers compares the bytes in order; meaningful only when m_asciiPrefix.
    std::array<quint64, 2> m_prefix{};
    bool m_asciiPrefix = true;
    // The whole label is in the prefix.
    bool m_whole = false;
};

// Tests texts against one searched text, exactly or as a substring, with or without regard to
// case. Byte for byte when case matters; otherwise on the decoded texts, lower-cased.
class TextMatcher
{
public:
    TextMatcher(const QByteArray& searched, bool exact, bool matchCase);

    bool matches(const QByteArray& text) const;

private:
    bool matchesAscii(const QByteArray& text) const;
    bool matchesDecoded(const QByteArray& text) const;

    QByteArray m_searched;
    QByteArray m_asciiLower; // the searched text lower-cased, when it is ASCII
    QString m_decodedLower;
    bool m_exact;
    bool m_matchCase;
    bool m_searchedIsAscii;
};
