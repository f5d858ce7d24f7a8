// Decoding a frame from arbitrary bytes: the only way out is a decoded
// picture or EInvalidGraphic, never a crash, a hang or a huge allocation.
//
// The mutator mends a mutated file's chunk checksums after most mutations
// (pngchecksums.h).

#include "pngchecksums.h"
#include "toolkit/exceptions.h"
#include "toolkit/pngimage.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    // Now and then the checksums stay as the mutation left them.
    if (seed % 8 != 0)
        fuzzing::mendPngChecksums(data, size);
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
