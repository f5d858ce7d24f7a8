#pragma once

// A mutated PNG file almost never keeps its chunk checksums right, which
// would stop every input at the first chunk: the fuzz targets that read PNG
// mend them after most mutations, so that the checks behind them are
// reached too.

#include "toolkit/crc32.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

inline quint32 readBigEndian32(const uint8_t *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

inline void writeBigEndian32(uint8_t *p, quint32 value)
{
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

// Rewrites the checksum of every whole chunk after the 8-byte signature.
inline void mendPngChecksums(uint8_t *data, size_t size)
{
    size_t pos = 8;
    while (size >= 12 && pos <= size - 12) {
        const quint32 length = readBigEndian32(data + pos);
        if (length > size - pos - 12)
            return;
        writeBigEndian32(data + pos + 8 + length,
                         vz::crc32(QByteArrayView(data + pos + 4, qsizetype(length) + 4)));
        pos += 12 + size_t(length);
    }
}

} // namespace fuzzing
