#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

// The 72-byte block at the start of a deciphered document body. The document holds it whole, so
// bytes this program gives no meaning to pass unchanged through a load and a save.
class DocHeader
{
public:
    static constexpr int Size = 72;
    static constexpr quint32 InnerSignature = 0x08251999;

    static constexpr int SignatureOffset = 0;
    static constexpr int MarkerOffset = 4;
    static constexpr int ItemCountOffset = 6;
    static constexpr int PasswordLengthOffset = 68;

    void clear() { m_bytes.fill(0); }
    // Copies up to 72 leading bytes; the rest of the block stays zero.
    void assign(const char* data, qsizetype size)
    {
        clear();
        std::memcpy(m_bytes.data(), data, std::size_t(std::min<qsizetype>(size, Size)));
    }

    quint32 signature() const { return readU32(SignatureOffset); }
    quint32 itemCount() const { return readU32(ItemCountOffset); }
    quint32 passwordLength() const { return readU32(PasswordLengthOffset); }
    quint8 marker() const { return quint8(m_bytes[MarkerOffset]); }

    // Sets what a save writes afresh; every other byte stays as held.
    void prepareForSave(quint32 items, quint32 passwordBytes)
    {
        writeU32(SignatureOffset, InnerSignature);
        m_bytes[MarkerOffset] = 1;
        writeU32(ItemCountOffset, items);
        writeU32(PasswordLengthOffset, passwordBytes);
    }

    const char* data() const { return reinterpret_cast<const char*>(m_bytes.data()); }
    QByteArray toByteArray() const { return QByteArray(data(), Size); }
    bool reservedBytesZero() const
    {
        return m_bytes[5] == 0 && std::all_of(m_bytes.begin() + 10, m_bytes.begin() + PasswordLengthOffset,
                                              [](unsigned char b) { return b == 0; });
    }

    friend bool operator==(const DocHeader&, const DocHeader&) = default;

private:
    quint32 readU32(int offset) const { return qFromLittleEndian<quint32>(m_bytes.data() + offset); }
    void writeU32(int offset, quint32 value) { qToLittleEndian(value, m_bytes.data() + offset); }

    std::array<unsigned char, Size> m_bytes{};
};

// The four bytes before the enciphered body name the key that enciphers it.
enum class OuterSignature : quint32 { PassPhrase = 0x02051988, Password = 0x11291997 };
