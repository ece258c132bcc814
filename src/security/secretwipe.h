#pragma once

#include <QByteArray>

// Overwrites a password's bytes before they are dropped, unless another holder still shares them.
inline void wipeSecret(QByteArray& bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached()) {
        // Through a volatile pointer, so the stores are not optimised away as dead.
        volatile char* data = bytes.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            data[i] = 0;
    }
    bytes.clear();
}
