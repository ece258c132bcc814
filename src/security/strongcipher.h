#pragma once

#include "security/secretbuffer.h"
#include "security/strongheader.h"
#include "security/strongresult.h"

#include <QByteArray>
#include <QByteArrayView>

// The strong file format: a StrongHeader, then the plain body of the compatible format (its
// 72-byte header, unlock password and items, unchanged) enciphered with XChaCha20-Poly1305 under a
// key that Argon2id derives from the password. The header is authenticated with the body, so a
// changed cost, salt or nonce fails like a changed body does.
//
// Deriving the key takes as long as the file's costs say, about a second for files saved with the
// calibrated costs: call these off the GUI thread. Passwords are the UTF-8 bytes of what was typed.
class StrongCipher
{
public:
    static constexpr int KeySize = 32;
    static constexpr int TagSize = 16;

    // The 32-byte file key for this password under this header's salt and costs. Argon2's work
    // area is libsodium's own and goes before this returns.
    static StrongResult<SecretBuffer> deriveKey(QByteArrayView password, const StrongHeader& header);

    // A whole strong file: the header, then the authenticated cipher text of the plain body.
    static StrongResult<QByteArray> encipher(QByteArrayView plainBody, QByteArrayView password,
                                             const StrongHeader& header);
    // The same with a key already derived from this header's salt and costs.
    static StrongResult<QByteArray> encipher(QByteArrayView plainBody, const SecretBuffer& key,
                                             const StrongHeader& header);

    // The plain body of a whole strong file, once it has proved authentic.
    static StrongResult<SecretBuffer> decipher(QByteArrayView file, QByteArrayView password);
    static StrongResult<SecretBuffer> decipher(QByteArrayView file, const SecretBuffer& key);
};
