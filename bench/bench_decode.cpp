// Decoding the three frames of the largest stage (219 x 408) as a stage
// change does, side by side with a plain copy of the decoded pixels (the
// floor) and with libpng's simplified API decoding the same files. The steps
// of our path are measured on their own as well, to show where time goes.
// On a high-density screen (QT_SCALE_FACTOR=2) a stage change decodes the
// double-density frames (438 x 816), and so does every figure here.
//
// Every decoder keeps its three results until the end of the iteration, as a
// stage change keeps its frame set: freeing 2 MB at once lets glibc hand the
// memory back to the kernel, and the next fresh buffers are then faulted in
// page by page. That cost is part of a real stage change, so it is measured.

#include "benchmain.h"

#include "Unit1.h"
#include "toolkit/density.h"
#include "toolkit/pngimage.h"
#include "toolkit/resourcestore.h"

#include <QBuffer>
#include <QImageReader>

#include <png.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr std::array<const char *, 3> kFrames = {"aura7-l1", "aura7-l2", "aura7-l3"};

bool highDensity()
{
    return vz::wantsDoubleDensity();
}

// The file of a frame that a stage change decodes on this run's screen.
const QByteArray &stored(const char *name)
{
    const vz::ResourceEntry *entry = vz::ResourceStore::instance().Find(name);
    if (!entry)
        qFatal("frame %s is not registered", name);
    return highDensity() ? entry->bytes2x : entry->bytes;
}

// Reading AuraLevel links in the main window's module, whose initialisation
// registers the frames.
void requireIdleProgram()
{
    if (AuraLevel != 0)
        qFatal("the simulation is not idle");
}

void setCounters(benchmark::State &state)
{
    // Bytes of decoded pixels produced: three 219 x 408 frames of 4 bytes,
    // or four times as many at double density.
    state.SetBytesProcessed(state.iterations() * 3 * 219 * 408 * 4 * (highDensity() ? 4 : 1));
}

void BM_StageChangeDecode(benchmark::State &state)
{
    requireIdleProgram();
    vz::PngImage probe;
    probe.LoadFromStore(kFrames[0]);
    if (probe.drawable().devicePixelRatio() != (highDensity() ? 2.0 : 1.0))
        state.SkipWithError("the frames were not decoded at this screen's density");
    for (auto _ : state) {
        std::array<vz::PngImage, 3> frames;
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i].LoadFromStore(kFrames[i]);
        benchmark::DoNotOptimize(frames);
    }
    setCounters(state);
}
BENCHMARK(BM_StageChangeDecode)->Unit(benchmark::kMicrosecond);

void BM_PlainCopy(benchmark::State &state)
{
    std::array<vz::PngImage, 3> decoded;
    for (std::size_t i = 0; i < decoded.size(); ++i)
        decoded[i].LoadFromStore(kFrames[i]);
    const auto bytes = std::size_t(decoded[0].drawable().sizeInBytes());
    std::array<std::vector<uchar>, 3> copies;
    for (auto &copy : copies)
        copy.resize(bytes);
    for (auto _ : state) {
        for (std::size_t i = 0; i < copies.size(); ++i)
            std::memcpy(copies[i].data(), decoded[i].drawable().constBits(), bytes);
        benchmark::ClobberMemory();
    }
    setCounters(state);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

void BM_LibpngSimplified(benchmark::State &state)
{
    std::array<QByteArray, 3> files;
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i] = stored(kFrames[i]);
    for (auto _ : state) {
        std::array<std::vector<png_byte>, 3> decoded;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const QByteArray &file = files[i];
            png_image image;
            std::memset(&image, 0, sizeof image);
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, file.constData(), std::size_t(file.size())))
                state.SkipWithError(image.message);
            // The byte order of QImage::Format_ARGB32 on this machine, in a
            // fresh buffer as a new image would have.
            image.format = PNG_FORMAT_BGRA;
            decoded[i].resize(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, decoded[i].data(), 0, nullptr))
                state.SkipWithError(image.message);
        }
        benchmark::DoNotOptimize(decoded);
    }
    setCounters(state);
}
BENCHMARK(BM_LibpngSimplified)->Unit(benchmark::kMicrosecond);

// The steps of our path, one at a time.

void BM_Step_CheckedCore(benchmark::State &state)
{
    for (auto _ : state)
        for (const char *name : kFrames)
            benchmark::DoNotOptimize(vz::checkedPngCore(stored(name)));
    setCounters(state);
}
BENCHMARK(BM_Step_CheckedCore)->Unit(benchmark::kMicrosecond);

void BM_Step_QtReader(benchmark::State &state)
{
    std::array<QByteArray, 3> cores;
    for (std::size_t i = 0; i < cores.size(); ++i)
        cores[i] = vz::checkedPngCore(stored(kFrames[i]));
    for (auto _ : state) {
        std::array<QImage, 3> decoded;
        for (std::size_t i = 0; i < cores.size(); ++i) {
            QBuffer buffer(&cores[i]);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "png");
            if (!reader.read(&decoded[i]))
                state.SkipWithError("cannot decode");
        }
        benchmark::DoNotOptimize(decoded);
    }
    setCounters(state);
}
BENCHMARK(BM_Step_QtReader)->Unit(benchmark::kMicrosecond);

// Qt's reader gives Format_ARGB32 for these files, so of the two
// conversions only the premultiplied copy does any work.
void BM_Step_Premultiply(benchmark::State &state)
{
    std::array<QImage, 3> decoded;
    for (std::size_t i = 0; i < decoded.size(); ++i)
        decoded[i] = QImage::fromData(vz::checkedPngCore(stored(kFrames[i])), "png");
    if (decoded[0].format() != QImage::Format_ARGB32)
        state.SkipWithError("the reader's format changed");
    for (auto _ : state) {
        std::array<QImage, 3> premultiplied;
        for (std::size_t i = 0; i < decoded.size(); ++i)
            premultiplied[i] = decoded[i].convertToFormat(QImage::Format_ARGB32_Premultiplied);
        benchmark::DoNotOptimize(premultiplied);
    }
    setCounters(state);
}
BENCHMARK(BM_Step_Premultiply)->Unit(benchmark::kMicrosecond);

} // namespace

VIZMORA_BENCHMARK_MAIN()
