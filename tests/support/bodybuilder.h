/*
 * Builds test document bodies by appending to one byte array: each method adds its bytes at the
 * end and returns the builder, so a whole body is written as one chain of calls. The conversion to
 * QByteArray hands over everything appended so far.
 */
#pragma once

#include "document/docheader.h"

#include <QByteArray>
#include <QtEndian>

// Lays out deciphered document bodies byte by byte, independently of the writer under test.
class BodyBuilder
{
public:
    BodyBuilder& header(quint32 passwordLength = 0, quint32 signature = DocHeader::InnerSignature)
    {
        // Zero-filled to DocHeader::Size, so every byte not set below stays 0; all numbers are
        // written little-endian.
        QByteArray block(DocHeader::Size, '\0');
        qToLittleEndian(signature, block.data());
        block[DocHeader::MarkerOffset] = 1;
        qToLittleEndian(passwordLength, block.data() + DocHeader::PasswordLengthOffset);
        m_bytes += block;
        return *this;
    }
    BodyBuilder& raw(const QByteArray& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    BodyBuilder& u32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    // Length-prefixed: "ab" becomes 02 00 00 00 61 62, and an empty text is four zero bytes, which
    // is what each omitted text of record() writes.
    BodyBuilder& text(const QByteArray& value) { return u32(quint32(value.size())).raw(value); }
    BodyBuilder& folder(const QByteArray& name, quint32 kind) { return raw("\x01").text(name).u32(kind); }
    BodyBuilder& record(const QByteArray& name, const QByteArray& t1 = {}, const QByteArray& t2 = {},
                        const QByteArray& t3 = {})
    {
        return raw("\x02").text(name).text(t1).text(t2).text(t3);
    }
    qsizetype size() const { return m_bytes.size(); }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A file's outer signature followed by the given bytes.
inline QByteArray fileWithSignature(quint32 signature, const QByteArray& rest = {})
{
    QByteArray file(4, Qt::Uninitialized);
    qToLittleEndian(signature, file.data());
    return file + rest;
}
