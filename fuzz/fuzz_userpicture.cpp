// Decoding a picture a person brings, from arbitrary bytes: the answer is a
// picture that covers the area asked for or one of the problems, never a
// crash, a hang or an allocation beyond the decoder's limit; and what the
// header reader says agrees with the decoder.
//
// As in fuzz_png, a mutated PNG file has its chunk checksums mended after
// most mutations, so that the checks behind them are reached too.

#include "pngchecksums.h"
#include "toolkit/userpicture.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

bool isPng(const uint8_t *data, size_t size)
{
    return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
}

// Small, and of another shape than most pictures, so that both the
// reader's scaled decoding and the final scaling are reached.
constexpr QSize kCover(48, 32);

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 != 0 && isPng(data, size))
        fuzzing::mendPngChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const QSize dimensions = vz::userPictureDimensions(bytes);
    const vz::UserPicture picture = vz::decodeUserPicture(bytes, kCover);

    if (dimensions.isValid() && (dimensions.width() <= 0 || dimensions.height() <= 0))
        std::abort();
    if (picture.problem != vz::UserPicture::Problem::None) {
        if (!picture.image.isNull())
            std::abort();
        // A size is told only as the header gives it (or Qt's reading of
        // its orientation, below).
        if (picture.stored.isValid() && picture.stored != dimensions
            && picture.stored != dimensions.transposed())
            std::abort();
        return 0;
    }
    // Qt's JPEG reader applies the EXIF orientation it reads; where it
    // reads a malformed segment otherwise than the header reader (which
    // follows its rules), the decoder tells the size Qt's reading gives.
    const QImage &image = picture.image;
    if (image.isNull() || (picture.stored != dimensions && picture.stored != dimensions.transposed()))
        std::abort();
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        std::abort();
    // Never enlarged; covering the area as far as the picture can.
    if (image.width() > picture.stored.width() || image.height() > picture.stored.height())
        std::abort();
    if (image.width() < std::min(kCover.width(), picture.stored.width())
        || image.height() < std::min(kCover.height(), picture.stored.height()))
        std::abort();
    return 0;
}
