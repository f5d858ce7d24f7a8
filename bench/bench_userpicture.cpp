// Showing a person's own photograph in the browser page: a phone camera's
// 12-megapixel picture (4000 x 3000), as JPEG at quality 90 and as PNG,
// decoded upright and scaled to cover the largest picture area the page asks
// for (2560 x 2560, the cap) and a smaller one (1280 x 1280). The JPEG is
// decoded scaled by libjpeg; beside it, Qt's plain full-size read of the same
// file shows what that saves. Reading the header alone is measured too,
// since the page asks for the size before it hands a file to the browser.

#include "benchmain.h"

#include "tests/toolkit/picturefixtures.h"
#include "toolkit/userpicture.h"

#include <QBuffer>
#include <QImageReader>

namespace {

constexpr QSize kPhoto(4000, 3000);

const QImage &photo()
{
    static const QImage image = vz::pictures::photoLike(kPhoto);
    return image;
}

const QByteArray &photoJpeg()
{
    static const QByteArray bytes = vz::pictures::encode(photo(), "jpeg", 90);
    return bytes;
}

const QByteArray &photoPng()
{
    static const QByteArray bytes = vz::pictures::encode(photo(), "png");
    return bytes;
}

void decode(benchmark::State &state, const QByteArray &bytes, QSize cover)
{
    vz::UserPicture picture;
    for (auto _ : state) {
        picture = vz::decodeUserPicture(bytes, cover);
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    if (picture.problem != vz::UserPicture::Problem::None)
        state.SkipWithError(vz::userPictureProblemName(picture.problem));
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["result_w"] = picture.image.width();
    state.counters["result_h"] = picture.image.height();
    state.SetItemsProcessed(state.iterations() * qint64(kPhoto.width()) * kPhoto.height());
}

void BM_Jpeg12MPCover2560(benchmark::State &state)
{
    decode(state, photoJpeg(), {2560, 2560});
}
BENCHMARK(BM_Jpeg12MPCover2560)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Jpeg12MPCover1280(benchmark::State &state)
{
    decode(state, photoJpeg(), {1280, 1280});
}
BENCHMARK(BM_Jpeg12MPCover1280)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Png12MPCover2560(benchmark::State &state)
{
    decode(state, photoPng(), {2560, 2560});
}
BENCHMARK(BM_Png12MPCover2560)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Png12MPCover1280(benchmark::State &state)
{
    decode(state, photoPng(), {1280, 1280});
}
BENCHMARK(BM_Png12MPCover1280)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: Qt reading the whole JPEG at full size, no scaling.
void BM_Jpeg12MPQtFullSize(benchmark::State &state)
{
    QByteArray bytes = photoJpeg();
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
        if (image.isNull())
            state.SkipWithError("Qt could not read the JPEG");
    }
}
BENCHMARK(BM_Jpeg12MPQtFullSize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Jpeg12MPDimensions(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(vz::userPictureDimensions(photoJpeg()));
}
BENCHMARK(BM_Jpeg12MPDimensions)->Unit(benchmark::kMicrosecond);

} // namespace

VIZMORA_BENCHMARK_MAIN()
