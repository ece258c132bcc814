#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>

// Why a strong file could not be read or written. The caller words it; nothing here is shown.
enum class StrongError {
    None,
    // Shorter than the header.
    Truncated,
    // Does not start with the strong signature.
    NotStrongFile,
    UnknownVersion,
    UnknownKeyDerivation,
    TimeCostTooLow,
    TimeCostTooHigh,
    MemoryTooSmall,
    MemoryTooLarge,
    // A strong file is always keyed with a password.
    NoPassword,
    // Argon2 could not run, usually for want of the memory the file asks for.
    KeyDerivationFailed,
    // A key that is not the 32 bytes deriveKey() gives.
    InvalidKey,
    // A wrong password or a damaged file: the two cannot be told apart.
    AuthenticationFailed,
    // The cryptographic library could not start.
    LibraryUnavailable,
};

// A value, or the reason there is none.
template <typename T> class StrongResult
{
public:
    StrongResult(T value) : m_value(std::move(value)) {}
    StrongResult(StrongError error) : m_error(error) { Q_ASSERT(error != StrongError::None); }

    bool ok() const { return m_value.has_value(); }
    StrongError error() const { return m_error; }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }

private:
    std::optional<T> m_value;
    StrongError m_error = StrongError::None;
};
