/*
 * Derives file keys with Argon2id and seals or opens strong files with XChaCha20-Poly1305, using
 * the header's own bytes as associated data. The password forms derive a key and hand it to the
 * key forms, each of which checks the key length first. deriveKey and encipher check the header
 * through readiness, while decipher parses the header from the file itself. Keys and plain bodies
 * come back in SecretBuffers; only the cipher text is returned in a QByteArray.
 */
#include "security/strongcipher.h"

#include "security/sodiumready.h"

namespace {

static_assert(StrongCipher::KeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(StrongCipher::TagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);

const unsigned char* bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char*>(view.data());
}

unsigned char* bytesOf(SecretBuffer& buffer)
{
    return reinterpret_cast<unsigned char*>(buffer.data());
}

// What every operation needs before it starts: a working library and a header it can use.
StrongError readiness(const StrongHeader& header)
{
    return sodiumReady() ? header.check() : StrongError::LibraryUnavailable;
}

} // namespace

StrongResult<SecretBuffer> StrongCipher::deriveKey(QByteArrayView password, const StrongHeader& header)
{
    // An empty password is refused before any work is done, so no key is derived from it.
    if (password.isEmpty())
        return StrongError::NoPassword;
    if (const StrongError error = readiness(header); error != StrongError::None)
        return error;
    // The key is written straight into secret memory; zeroed(KeySize) gives exactly 32 bytes to
    // fill.
    SecretBuffer key = SecretBuffer::zeroed(KeySize);
    const KeyDerivationCosts costs = header.costs();
    // The memory cost is converted from KiB to bytes in size_t: at the 4*1024*1024 KiB maximum
    // that is 2^32 bytes, which a 32-bit product would wrap to zero.
    const int derived =
        crypto_pwhash(bytesOf(key), KeySize, password.data(),
                      static_cast<unsigned long long>(password.size()), header.salt().data(), costs.timeCost,
                      std::size_t(costs.memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13);
    // On failure, the partly written key buffer goes out of scope and is wiped.
    if (derived != 0)
        return StrongError::KeyDerivationFailed;
    return key;
}

StrongResult<QByteArray> StrongCipher::encipher(QByteArrayView plainBody, QByteArrayView password,
                                                const StrongHeader& header)
{
    StrongResult<SecretBuffer> key = deriveKey(password, header);
    if (!key.ok())
        return key.error();
    return encipher(plainBody, key.value(), header);
}

StrongResult<QByteArray> StrongCipher::encipher(QByteArrayView plainBody, const SecretBuffer& key,
                                                const StrongHeader& header)
{
    if (key.size() != KeySize)
        return StrongError::InvalidKey;
    if (const StrongError error = readiness(header); error != StrongError::None)
        return error;
    // The file starts as the 56 header bytes and grows by the body plus 16 tag bytes: a 100-byte
    // body gives a 172-byte file.
    QByteArray file = header.toBytes();
    file.resize(StrongHeader::Size + plainBody.size() + TagSize);
    auto* const out = reinterpret_cast<unsigned char*>(file.data());
    unsigned long long cipherTextSize = 0;
    // out serves as both destination and associated data. Its first Size bytes are the header just
    // written, so the tag covers them as well as the body.
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + StrongHeader::Size, &cipherTextSize, bytesOf(plainBody),
                                               static_cast<unsigned long long>(plainBody.size()), out,
                                               StrongHeader::Size, nullptr, header.nonce().data(),
                                               bytesOf(key.view()));
    Q_ASSERT(cipherTextSize == static_cast<unsigned long long>(plainBody.size() + TagSize));
    return file;
}

StrongResult<SecretBuffer> StrongCipher::decipher(QByteArrayView file, QByteArrayView password)
{
    const StrongResult<StrongHeader> header = StrongHeader::parse(file);
    if (!header.ok())
        return header.error();
    // Too short to hold even the tag: no need to spend a second deriving a key to say so.
    if (file.size() < StrongHeader::Size + TagSize)
        return StrongError::AuthenticationFailed;
    StrongResult<SecretBuffer> key = deriveKey(password, header.value());
    if (!key.ok())
        return key.error();
    return decipher(file, key.value());
}

StrongResult<SecretBuffer> StrongCipher::decipher(QByteArrayView file, const SecretBuffer& key)
{
    if (key.size() != KeySize)
        return StrongError::InvalidKey;
    // The nonce is read from the file. A key derived under another salt or other costs does not
    // fail here; it fails authentication below.
    const StrongResult<StrongHeader> header = StrongHeader::parse(file);
    if (!header.ok())
        return header.error();
    if (!sodiumReady())
        return StrongError::LibraryUnavailable;
    // Fewer than 72 bytes cannot hold a 56-byte header and a 16-byte tag.
    if (file.size() < StrongHeader::Size + TagSize)
        return StrongError::AuthenticationFailed;

    const QByteArrayView cipherText = file.sliced(StrongHeader::Size);
    // The plain body is the cipher text less its tag: a 172-byte file leaves 116 bytes of cipher
    // text and 100 plain bytes.
    SecretBuffer plain = SecretBuffer::zeroed(cipherText.size() - TagSize);
    // An empty body still needs somewhere to point.
    unsigned char none = 0;
    unsigned char* const out = plain.isEmpty() ? &none : bytesOf(plain);
    unsigned long long plainSize = 0;
    const int opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
        out, &plainSize, nullptr, bytesOf(cipherText), static_cast<unsigned long long>(cipherText.size()),
        bytesOf(file), StrongHeader::Size, header.value().nonce().data(), bytesOf(key.view()));
    // A wrong password, a wrong key, and a changed header or body all end here with the same
    // error.
    if (opened != 0)
        return StrongError::AuthenticationFailed;
    return plain;
}
