#pragma once

#include "security/secretmemory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Holds one secret. Its bytes sit in memory locked where the system allows it (quietly unlocked
// where it does not) and are wiped whenever they are let go: on clear, on destruction, and when
// append moves them to a larger block. It is never shared: it moves, and copies only when copy()
// is asked for, so no forgotten duplicate outlives the wipe the way a detached QByteArray does.
//
// Where it belongs: passwords typed into the password dialogs and quillory-cli's prompts, the
// unlock password the settings and the document keep, the key texts the file cipher is keyed
// with, and keys derived from passwords (StrongCipher already returns them in one). The rest of
// that code still holds these in QByteArrays and is to move over to this type.
class SecretBuffer
{
public:
    SecretBuffer() noexcept = default;
    explicit SecretBuffer(QByteArrayView bytes);
    SecretBuffer(const char* data, qsizetype size);
    ~SecretBuffer();

    SecretBuffer(SecretBuffer&& other) noexcept;
    SecretBuffer& operator=(SecretBuffer&& other) noexcept;
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;

    // A second, independent holder of the same bytes.
    SecretBuffer copy() const;
    // `size` zero bytes, for a key or text to be written straight into data().
    static SecretBuffer zeroed(qsizetype size);

    // Takes the bytes and wipes them at their source. An array shared with another holder is only
    // let go, since its bytes are that holder's too; either way the source is left empty.
    static SecretBuffer takeFrom(QByteArray& source);
    static SecretBuffer takeFrom(char* source, qsizetype size);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Never null: an empty buffer points at an empty string, which C interfaces accept.
    const char* data() const { return m_size > 0 ? m_block.data : ""; }
    // Null while empty: there is nothing to write to.
    char* data() { return m_size > 0 ? m_block.data : nullptr; }
    QByteArrayView view() const { return QByteArrayView(data(), m_size); }
    // Whether the system agreed to keep these bytes out of swap; false while empty.
    bool isLocked() const { return m_locked; }

    void append(QByteArrayView bytes);
    // Drops the bytes past `size`, wiping them; at 0 the memory goes back as with clear().
    void truncate(qsizetype size);
    // Wipes the bytes and gives their memory back.
    void clear() noexcept;

    // Takes as long for every pair of contents of the same length, so that a comparison with a
    // typed password tells nothing about how much of it was right.
    bool equals(QByteArrayView other) const;
    friend bool operator==(const SecretBuffer& a, const SecretBuffer& b) { return a.equals(b.view()); }

private:
    static SecretBuffer withCapacity(std::size_t capacity);

    SecretMemory* m_memory = nullptr;
    SecretMemory::Block m_block;
    qsizetype m_size = 0;
    bool m_locked = false;
};

// What was typed into a widget as a secret, in UTF-8, the form passwords are keyed with. The
// text's characters are wiped where this copy alone holds them; a widget keeps its own copy
// until it is cleared.
SecretBuffer secretFromTyped(QString& typed);
SecretBuffer secretFromTyped(QByteArray& typed);
