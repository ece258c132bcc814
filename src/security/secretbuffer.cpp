/*
 * Implements a move-only owner of secret bytes kept in blocks from SecretMemory::current(), plus
 * helpers that turn typed text into one. Every block comes from withCapacity, which also tries to
 * lock it. clear wipes the whole capacity, unlocks the block if it was locked, and releases it. It
 * runs on destruction, on move assignment, on truncate to zero, and when append grows the buffer.
 * A moved-from buffer keeps no block, so each block is wiped and released by exactly one holder.
 */
#include "security/secretbuffer.h"

#include <QStringEncoder>

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <utility>

SecretBuffer::SecretBuffer(QByteArrayView bytes)
{
    append(bytes);
}

SecretBuffer::SecretBuffer(const char* data, qsizetype size) : SecretBuffer(QByteArrayView(data, size)) {}

SecretBuffer::~SecretBuffer()
{
    clear();
}

// Takes over the block and leaves other with a null block, so other's destructor finds nothing to
// wipe.
SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept
    : m_memory(std::exchange(other.m_memory, nullptr)), m_block(std::exchange(other.m_block, {})),
      m_size(std::exchange(other.m_size, 0)), m_locked(std::exchange(other.m_locked, false))
{}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept
{
    if (this != &other) {
        // This buffer's own block is wiped and released before it takes over the other's.
        clear();
        m_memory = std::exchange(other.m_memory, nullptr);
        m_block = std::exchange(other.m_block, {});
        m_size = std::exchange(other.m_size, 0);
        m_locked = std::exchange(other.m_locked, false);
    }
    return *this;
}

SecretBuffer SecretBuffer::copy() const
{
    return SecretBuffer(view());
}

SecretBuffer SecretBuffer::zeroed(qsizetype size)
{
    if (size <= 0)
        return {};
    // The block may be larger than size, since the system memory rounds up to pages; only the
    // first size bytes are zeroed and counted.
    SecretBuffer buffer = withCapacity(static_cast<std::size_t>(size));
    std::memset(buffer.m_block.data, 0, static_cast<std::size_t>(size));
    buffer.m_size = size;
    return buffer;
}

SecretBuffer SecretBuffer::takeFrom(char* source, qsizetype size)
{
    SecretBuffer buffer(source, size);
    // The bytes are copied before the source is wiped; a size of zero copies and wipes nothing.
    if (size > 0)
        sodium_memzero(source, static_cast<std::size_t>(size));
    return buffer;
}

SecretBuffer SecretBuffer::takeFrom(QByteArray& source)
{
    // A shared array is copied and let go without a wipe, because zeroing it would change the
    // bytes another holder still reads.
    if (!source.isDetached()) {
        SecretBuffer buffer(source);
        source.clear();
        return buffer;
    }
    // Sole holder: data() does not detach, so the wipe reaches the only copy. Resizing keeps the
    // (now zero) allocation instead of handing it to the allocator with a copy of the secret.
    SecretBuffer buffer = takeFrom(source.data(), source.size());
    source.resize(0);
    return buffer;
}

void SecretBuffer::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const std::size_t needed = static_cast<std::size_t>(m_size + bytes.size());
    // The new bytes fit after the current ones, so no new block is needed: for example, capacity
    // 4096 with 10 bytes used takes 5 more in place.
    if (needed <= m_block.capacity) {
        std::memcpy(m_block.data + m_size, bytes.data(), static_cast<std::size_t>(bytes.size()));
        m_size += bytes.size();
        return;
    }
    // The old block is wiped only once the new one is filled: `bytes` may lie inside it.
    SecretBuffer larger = withCapacity(std::max(needed, 2 * m_block.capacity));
    if (m_size > 0)
        std::memcpy(larger.m_block.data, m_block.data, static_cast<std::size_t>(m_size));
    std::memcpy(larger.m_block.data + m_size, bytes.data(), static_cast<std::size_t>(bytes.size()));
    // Once the new block is complete, moving it into *this clears the old block through operator=.
    larger.m_size = static_cast<qsizetype>(needed);
    *this = std::move(larger);
}

void SecretBuffer::truncate(qsizetype size)
{
    // A negative size, or one at or past the current size, changes nothing.
    if (size < 0 || size >= m_size)
        return;
    if (size == 0) {
        clear();
        return;
    }
    sodium_memzero(m_block.data + size, static_cast<std::size_t>(m_size - size));
    m_size = size;
}

void SecretBuffer::clear() noexcept
{
    // A buffer with no block, including a moved-from one, has nothing to wipe or release.
    if (!m_block.data)
        return;
    // The whole capacity is wiped, not just size bytes, so nothing the block ever held survives
    // its release.
    sodium_memzero(m_block.data, m_block.capacity);
    if (m_locked)
        m_memory->unlock(m_block);
    m_memory->release(m_block);
    m_memory = nullptr;
    m_block = {};
    m_size = 0;
    m_locked = false;
}

bool SecretBuffer::equals(QByteArrayView other) const
{
    if (other.size() != m_size)
        return false;
    // The length is compared openly first. Two empty contents are equal without either pointer
    // being read.
    return m_size == 0 || sodium_memcmp(m_block.data, other.data(), static_cast<std::size_t>(m_size)) == 0;
}

// An empty buffer that owns a block, locked if the system allows it.
SecretBuffer SecretBuffer::withCapacity(std::size_t capacity)
{
    SecretBuffer buffer;
    buffer.m_memory = &SecretMemory::current();
    buffer.m_block = buffer.m_memory->allocate(capacity);
    buffer.m_locked = buffer.m_memory->lock(buffer.m_block);
    return buffer;
}

SecretBuffer secretFromTyped(QString& typed)
{
    // Encoded straight into the secret's memory, so no UTF-8 copy is left in the heap.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    // requiredSpace is an upper bound on the encoded length. The text is encoded into the zeroed
    // buffer, and truncate then wipes and drops the unused tail.
    SecretBuffer secret = SecretBuffer::zeroed(toUtf8.requiredSpace(typed.size()));
    if (!secret.isEmpty()) {
        const char* const end = toUtf8.appendToBuffer(secret.data(), typed);
        secret.truncate(end - secret.data());
    }
    // Only a detached, non-empty string is wiped in place; a shared one is just let go, since its
    // characters belong to another holder too.
    if (typed.isDetached() && !typed.isEmpty()) {
        sodium_memzero(typed.data(), static_cast<std::size_t>(typed.size()) * sizeof(QChar));
        typed.resize(0);
    } else {
        typed.clear();
    }
    return secret;
}

SecretBuffer secretFromTyped(QByteArray& typed)
{
    return SecretBuffer::takeFrom(typed);
}
