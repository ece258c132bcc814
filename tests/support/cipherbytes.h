#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// Bytes for cipher tests: the same for the same seed.
inline QByteArray patternBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// The last plain byte is the padding length: flipping its top bit through the block before it
// makes the padding impossible, whatever the key, while everything before that block still
// deciphers. Works on a bare cipher text or a whole file.
inline QByteArray withBadPadding(QByteArray cipherText)
{
    cipherText[cipherText.size() - 9] = static_cast<char>(cipherText[cipherText.size() - 9] ^ 0x80);
    return cipherText;
}
