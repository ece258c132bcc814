/*
 * Handles document texts: decoding them to QString (straight Latin-1 for ASCII, UTF-8 when valid,
 * otherwise Windows-1252 through the table), encoding them back, and case-blind ordering and
 * searching. The fast paths work on raw bytes while they stay ASCII. They switch to decoding and
 * lower-casing whole texts as soon as a byte with the top bit set appears. CaseBlindKey packs a
 * lower-cased prefix into two integers for sorting and defers ties to compareIgnoringCase.
 * TextMatcher prepares the lowered searched text once and picks the ASCII or the decoded path for
 * each text.
 */
#include "document/texts.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned codes map to the C1
// controls of the same value, so that every byte has a character and comes back unchanged.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(const QByteArray& bytes)
{
    // Every byte becomes exactly one UTF-16 unit, so the size is known up front. For example, byte
    // 0xE9 becomes U+00E9.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

inline unsigned char asciiLower(unsigned char c)
{
    // Only A to Z change; bytes from 0x80 up pass through as they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

QByteArray asciiLowered(const QByteArray& bytes)
{
    QByteArray lowered(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), lowered.begin(),
                   [](char c) { return static_cast<char>(asciiLower(static_cast<unsigned char>(c))); });
    return lowered;
}

// Case-blind substring search over ASCII bytes, without building a lowered copy.
bool containsAsciiLowered(const QByteArray& text, const QByteArray& lowerNeedle)
{
    const qsizetype n = lowerNeedle.size();
    // An empty searched text matches any text, an empty one included.
    if (n == 0)
        return true;
    // When the needle is longer, last is negative and the loop never runs. For example, a 3-byte
    // text and a 5-byte needle give last = -2, so the result is false.
    const qsizetype last = text.size() - n;
    const auto* hay = reinterpret_cast<const unsigned char*>(text.constData());
    const auto* needle = reinterpret_cast<const unsigned char*>(lowerNeedle.constData());
    // The first byte is tested alone, so most positions are skipped without entering the inner
    // loop.
    const unsigned char first = needle[0];
    for (qsizetype i = 0; i <= last; ++i) {
        if (asciiLower(hay[i]) != first)
            continue;
        qsizetype j = 1;
        while (j < n && asciiLower(hay[i + j]) == needle[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

bool equalsAsciiLowered(const QByteArray& text, const QByteArray& lowerNeedle)
{
    // ASCII lowering keeps the length, so different sizes can never be equal.
    if (text.size() != lowerNeedle.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (asciiLower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(lowerNeedle[i]))
            return false;
    }
    return true;
}

} // namespace

namespace Texts {

QString decode(const QByteArray& bytes)
{
    // ASCII reads the same in Latin-1 and UTF-8, so the cheaper decoder serves.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid sequence rereads the whole text as Windows-1252. A lone byte 0xE9 is invalid
    // UTF-8, so it comes back as U+00E9.
    return utf8.hasError() ? decodeCp1252(bytes) : text;
}

QByteArray encode(const QString& text)
{
    // Always UTF-8, whatever encoding the text was read in.
    return text.toUtf8();
}

std::optional<QByteArray> encodeCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0 to 0xFF keep their value as the byte. Any other character is looked up in
        // the table, and its index i gives byte 0x80 + i.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        const auto* high = std::find(std::begin(Cp1252High), std::end(Cp1252High), u);
        // One character without a code makes the whole result empty; a partial result is never
        // returned.
        if (high == std::end(Cp1252High))
            return std::nullopt;
        bytes.append(char(0x80 + (high - std::begin(Cp1252High))));
    }
    return bytes;
}

bool isAscii(const QByteArray& bytes)
{
    return isAsciiRange(bytes.constData(), bytes.size());
}

bool isAsciiRange(const char* p, qsizetype n)
{
    // Eight bytes at a time: any byte with its top bit set makes the text non-ASCII.
    std::uint64_t high = 0;
    // memcpy avoids unaligned reads. A set top bit in any byte survives the OR. An 11-byte text
    // takes one 8-byte word, then three single bytes, which land in the low byte that the mask
    // also checks.
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        high |= word;
    }
    for (; n > 0; ++p, --n)
        high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ULL) == 0;
}

int compareIgnoringCase(const QByteArray& a, const QByteArray& b)
{
    // One pass over ASCII bytes; the first non-ASCII byte on either side decides the texts must
    // be decoded, which agrees with the ASCII result wherever both are ASCII.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // At the first non-ASCII byte in the shared part, both whole texts are decoded and
        // lower-cased.
        if ((ca | cb) & 0x80)
            return decode(a).toLower().compare(decode(b).toLower());
        if (ca != cb) {
            const int la = asciiLower(ca);
            const int lb = asciiLower(cb);
            // For example, 'B' against 'a' gives 98 - 97 = 1.
            if (la != lb)
                return la - lb;
        }
    }
    // The shared part is equal. Length decides only when both tails are ASCII as well, so "ab"
    // against "ab" followed by a non-ASCII byte is decoded.
    if (!isAsciiRange(a.constData() + n, a.size() - n) || !isAsciiRange(b.constData() + n, b.size() - n))
        return decode(a).toLower().compare(decode(b).toLower());
    // A prefix sorts first: "ab" comes before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace Texts

CaseBlindKey::CaseBlindKey(const QByteArray& label) : m_label(&label), m_whole(label.size() <= PrefixSize)
{
    const qsizetype n = std::min<qsizetype>(label.size(), PrefixSize);
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(label[i]);
        if (c & 0x80) {
            // The prefix is left half-filled here, but compare ignores it once this flag is false.
            m_asciiPrefix = false;
            return;
        }
        // Byte i goes into word i / 8 at shift 8 * (7 - i % 8), so byte 0 is the most significant.
        // For example, i = 9 lands in word 1 at shift 48. The zero padding sorts "ab" before
        // "abc".
        m_prefix[std::size_t(i / 8)] |= quint64(asciiLower(c)) << (8 * (7 - i % 8));
    }
}

int CaseBlindKey::compare(const CaseBlindKey& other) const
{
    // Lower-cased ASCII compares byte by byte, and a shorter label, padded with zeros, comes first
    // as a prefix does. Equal prefixes leave it to the whole labels.
    if (m_asciiPrefix && other.m_asciiPrefix) {
        // std::array compares word 0 first, then word 1, so the bytes compare in order.
        if (m_prefix != other.m_prefix)
            return m_prefix < other.m_prefix ? -1 : 1;
        // Zero padding cannot tell "ab" from "ab" followed by a NUL byte, so the sizes decide.
        if (m_whole && other.m_whole)
            return m_label->size() < other.m_label->size()
                       ? -1
                       : (m_label->size() > other.m_label->size() ? 1 : 0);
    }
    // Reached for non-ASCII prefixes, or for equal prefixes when a label is longer than 16 bytes.
    return Texts::compareIgnoringCase(*m_label, *other.m_label);
}

TextMatcher::TextMatcher(const QByteArray& searched, bool exact, bool matchCase)
    : m_searched(searched), m_exact(exact), m_matchCase(matchCase),
      m_searchedIsAscii(Texts::isAscii(searched))
{
    // Matching case needs no lowered forms.
    if (m_matchCase)
        return;
    if (m_searchedIsAscii)
        m_asciiLower = asciiLowered(searched);
    // Always built, even for an ASCII searched text, since that text may still meet a non-ASCII
    // one.
    m_decodedLower = Texts::decode(searched).toLower();
}

bool TextMatcher::matches(const QByteArray& text) const
{
    if (m_matchCase)
        return m_exact ? text == m_searched : text.contains(m_searched);
    // The byte path is used only when both sides are ASCII.
    if (m_searchedIsAscii && Texts::isAscii(text))
        return matchesAscii(text);
    return matchesDecoded(text);
}

bool TextMatcher::matchesAscii(const QByteArray& text) const
{
    return m_exact ? equalsAsciiLowered(text, m_asciiLower) : containsAsciiLowered(text, m_asciiLower);
}

bool TextMatcher::matchesDecoded(const QByteArray& text) const
{
    // Each text is decoded and lowered anew on every call.
    const QString lowered = Texts::decode(text).toLower();
    return m_exact ? lowered == m_decodedLower : lowered.contains(m_decodedLower);
}
