/*
 * Compares in constant time with OpenSSL's CRYPTO_memcmp, after an open length check.
 */
#include "security/secretcompare.h"

#include <openssl/crypto.h>

bool secretsEqual(QByteArrayView typed, QByteArrayView stored)
{
    return typed.size() == stored.size() &&
           CRYPTO_memcmp(typed.data(), stored.data(), std::size_t(typed.size())) == 0;
}
