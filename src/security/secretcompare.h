#pragma once

#include <QByteArrayView>

// Whether a typed password equals the stored one, in a time that does not tell how many of its
// leading bytes were right. Only a difference in length shows.
bool secretsEqual(QByteArrayView typed, QByteArrayView stored);
