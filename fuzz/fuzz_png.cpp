// Decoding a frame from arbitrary bytes: the only way out is a decoded
// picture or EInvalidGraphic, never a crash, a hang or a huge allocation.
//
// A mutated PNG file almost never keeps its chunk checksums right, which
// would stop every input at the first chunk; the mutator below mends them
// after each mutation, so that the checks behind them are reached too.

#include "toolkit/crc32.h"
#include "toolkit/exceptions.h"
#include "toolkit/pngimage.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

quint32 readBigEndian32(const uint8_t *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void writeBigEndian32(uint8_t *p, quint32 value)
{
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

// Rewrites the checksum of every whole chunk after the signature.
void mendChecksums(uint8_t *data, size_t size)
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

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    // Now and then the checksums stay as the mutation left them.
    if (seed % 8 != 0)
        mendChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vz::PngImage image;
    try {
        image.LoadFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const vz::EInvalidGraphic &) {
        // A failed load leaves the image as it was: empty.
        if (!image.isEmpty())
            std::abort();
        return 0;
    }
    const QImage &pixels = image.pixels();
    if (image.isEmpty() || pixels.format() != QImage::Format_ARGB32
        || image.drawable().format() != QImage::Format_ARGB32_Premultiplied
        || image.drawable().size() != pixels.size() || pixels.width() > 16384 || pixels.height() > 16384)
        std::abort();
    return 0;
}
