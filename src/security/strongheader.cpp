/*
 * Reads, writes and checks the fixed 56-byte strong header. fresh draws a random salt and nonce,
 * and parse decodes the first bytes of a file; both end with check, so every header they return is
 * one this version accepts. toBytes writes the same layout back. The field offsets are fixed here
 * and tied by static_asserts to libsodium's sizes and Argon2's minimums, so the build fails if
 * either changes.
 */
#include "security/strongheader.h"

#include "security/sodiumready.h"

#include <QtEndian>

#include <algorithm>

namespace {

// After the 4-byte signature come the 2-byte version, the 2-byte key derivation, the 4-byte time
// cost and the 4-byte memory. The 16-byte salt starts at 16 and the 24-byte nonce at 32, ending at
// 56.
constexpr int VersionOffset = 4;
constexpr int KeyDerivationOffset = 6;
constexpr int TimeCostOffset = 8;
constexpr int MemoryOffset = 12;
constexpr int SaltOffset = 16;
constexpr int NonceOffset = SaltOffset + StrongHeader::SaltSize;
static_assert(NonceOffset + StrongHeader::NonceSize == StrongHeader::Size);
static_assert(StrongHeader::SaltSize == crypto_pwhash_argon2id_SALTBYTES);
static_assert(StrongHeader::NonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(StrongHeader::MinimumTimeCost == crypto_pwhash_argon2id_OPSLIMIT_MIN);
// The product is taken in 64 bits so the KiB-to-bytes conversion cannot wrap.
static_assert(StrongHeader::MinimumMemoryKiB * 1024ULL == crypto_pwhash_argon2id_MEMLIMIT_MIN);

} // namespace

StrongHeader::StrongHeader(KeyDerivationCosts costs, const Salt& salt, const Nonce& nonce)
    : m_costs(costs), m_salt(salt), m_nonce(nonce)
{}

StrongResult<StrongHeader> StrongHeader::fresh(KeyDerivationCosts costs)
{
    if (!sodiumReady())
        return StrongError::LibraryUnavailable;
    // The default version and key derivation always pass check, so only the given costs can make a
    // fresh header fail.
    StrongHeader header;
    header.m_costs = costs;
    randombytes_buf(header.m_salt.data(), header.m_salt.size());
    randombytes_buf(header.m_nonce.data(), header.m_nonce.size());
    if (const StrongError error = header.check(); error != StrongError::None)
        return error;
    return header;
}

bool StrongHeader::hasSignature(QByteArrayView file)
{
    return file.size() >= 4 && qFromLittleEndian<quint32>(file.data()) == Signature;
}

StrongResult<StrongHeader> StrongHeader::parse(QByteArrayView file)
{
    // A file of four or more bytes with another signature is not a strong file. A shorter file is
    // reported as Truncated instead: a 3-byte file gives Truncated, not NotStrongFile.
    if (file.size() >= 4 && !hasSignature(file))
        return StrongError::NotStrongFile;
    if (file.size() < Size)
        return StrongError::Truncated;

    const char* const bytes = file.data();
    StrongHeader header;
    header.m_version = qFromLittleEndian<quint16>(bytes + VersionOffset);
    header.m_keyDerivation = qFromLittleEndian<quint16>(bytes + KeyDerivationOffset);
    header.m_costs.timeCost = qFromLittleEndian<quint32>(bytes + TimeCostOffset);
    header.m_costs.memoryKiB = qFromLittleEndian<quint32>(bytes + MemoryOffset);
    std::copy_n(bytes + SaltOffset, SaltSize, header.m_salt.begin());
    std::copy_n(bytes + NonceOffset, NonceSize, header.m_nonce.begin());
    if (const StrongError error = header.check(); error != StrongError::None)
        return error;
    return header;
}

// The version is checked first: a later version may give the other fields another meaning.
StrongError StrongHeader::check() const
{
    if (m_version != CurrentVersion)
        return StrongError::UnknownVersion;
    if (m_keyDerivation != Argon2id13)
        return StrongError::UnknownKeyDerivation;
    if (m_costs.timeCost < MinimumTimeCost)
        return StrongError::TimeCostTooLow;
    if (m_costs.timeCost > MaximumTimeCost)
        return StrongError::TimeCostTooHigh;
    if (m_costs.memoryKiB < MinimumMemoryKiB)
        return StrongError::MemoryTooSmall;
    if (m_costs.memoryKiB > MaximumMemoryKiB)
        return StrongError::MemoryTooLarge;
    return StrongError::None;
}

QByteArray StrongHeader::toBytes() const
{
    // All 56 bytes are written below, so the uninitialized allocation leaves no byte undefined.
    QByteArray bytes(Size, Qt::Uninitialized);
    char* const out = bytes.data();
    qToLittleEndian(Signature, out);
    qToLittleEndian(m_version, out + VersionOffset);
    qToLittleEndian(m_keyDerivation, out + KeyDerivationOffset);
    qToLittleEndian(m_costs.timeCost, out + TimeCostOffset);
    qToLittleEndian(m_costs.memoryKiB, out + MemoryOffset);
    std::copy(m_salt.begin(), m_salt.end(), out + SaltOffset);
    std::copy(m_nonce.begin(), m_nonce.end(), out + NonceOffset);
    return bytes;
}
