#pragma once

#include "security/strongresult.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

// How hard Argon2id works to turn a password into a file key.
struct KeyDerivationCosts
{
    quint32 timeCost = 0;
    quint32 memoryKiB = 0;

    friend bool operator==(const KeyDerivationCosts&, const KeyDerivationCosts&) = default;
};

// The 56 bytes that open a strong file, all little-endian: signature, format version, key
// derivation, Argon2 time cost and memory in KiB, salt, nonce. The whole block is authenticated
// with the body it precedes.
class StrongHeader
{
public:
    static constexpr int Size = 56;
    static constexpr quint32 Signature = 0x12122026;
    static constexpr quint16 CurrentVersion = 1;
    static constexpr quint16 Argon2id13 = 1;
    static constexpr int SaltSize = 16;
    static constexpr int NonceSize = 24;

    // Bounds on what a file may ask of the machine that opens it: beyond them it is damaged or
    // hostile, and would only hang or exhaust memory. The lower bounds are Argon2's own.
    static constexpr quint32 MinimumTimeCost = 1;
    static constexpr quint32 MaximumTimeCost = 1000;
    static constexpr quint32 MinimumMemoryKiB = 8;
    static constexpr quint32 MaximumMemoryKiB = 4 * 1024 * 1024;

    using Salt = std::array<unsigned char, SaltSize>;
    using Nonce = std::array<unsigned char, NonceSize>;

    StrongHeader() = default;
    StrongHeader(KeyDerivationCosts costs, const Salt& salt, const Nonce& nonce);
    // A header with a random salt and nonce, as every save needs.
    static StrongResult<StrongHeader> fresh(KeyDerivationCosts costs);

    // Reads the header at the start of a file and checks that this version can open it.
    static StrongResult<StrongHeader> parse(QByteArrayView file);
    // Whether a file starts with the strong signature, whatever follows.
    static bool hasSignature(QByteArrayView file);

    // Why this header cannot be used, or StrongError::None.
    StrongError check() const;
    QByteArray toBytes() const;

    quint16 version() const { return m_version; }
    quint16 keyDerivation() const { return m_keyDerivation; }
    KeyDerivationCosts costs() const { return m_costs; }
    const Salt& salt() const { return m_salt; }
    const Nonce& nonce() const { return m_nonce; }

    friend bool operator==(const StrongHeader&, const StrongHeader&) = default;

private:
    quint16 m_version = CurrentVersion;
    quint16 m_keyDerivation = Argon2id13;
    KeyDerivationCosts m_costs;
    Salt m_salt{};
    Nonce m_nonce{};
};
