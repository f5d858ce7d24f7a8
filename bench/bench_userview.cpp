// A person's own picture or camera under the aura, as the browser page shows
// them: a camera frame handed in and shown (written into the program's
// buffer, then the picture area repainted with the largest frame of the aura
// over it), at a 1280 x 720 frame and at the size the view asks for, on the
// desktop window and in the phone arrangements; and a still picture's first
// show at a new size (its scaled copy made, then painted). The yardstick is a
// plain copy of the frame's pixels. Sizes are logical; with QT_SCALE_FACTOR=2
// or 3 the picture area has that many more device pixels.

#include "benchmain.h"
#include "driving.h"

#include "Unit1.h"
#include "phonelayout.h"
#include "userview.h"

#include "toolkit/timer.h"

#include <QCoreApplication>

#include <cstring>
#include <vector>

namespace {

const QSize kScreens[] = {{1280, 1024}, {390, 844}, {844, 390}};
const QSize kCameraFrame(1280, 720);

QString label(const QSize &screen, const QSize &frame)
{
    return QStringLiteral("%1x%2 at ratio %3, frame %4x%5")
        .arg(screen.width())
        .arg(screen.height())
        .arg(qApp->devicePixelRatio())
        .arg(frame.width())
        .arg(frame.height());
}

// The main window arranged for `screen` with the view over it and the
// simulation at its largest stage, its ticks held back.
struct ViewForm
{
    TForm1 form;
    PhoneLayout *layout;
    UserView *view;

    ViewForm(benchmark::State &state, const QSize &screen)
        : layout(new PhoneLayout(&form, nullptr, nullptr))
        , view(new UserView(&form, layout))
    {
        form.show();
        layout->fitScreen(QRect(QPoint(), screen));
        if (!showExposed(form))
            state.SkipWithError("the window was not exposed");
        runAtLargestStage(form);
        form.Timer1->blockSignals(true);
    }
    ~ViewForm() { AuraLevel = 0; }
};

// The page's frame: RGBA, opaque, some pattern.
std::vector<uchar> cameraPixels(QSize size)
{
    std::vector<uchar> pixels(std::size_t(size.width()) * std::size_t(size.height()) * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 4 == 3 ? 255 : uchar(i * 7 / 5);
    return pixels;
}

// Range 0: the screen; range 1: 0 for a 1280 x 720 frame, 1 for the size the
// view asks for.
void BM_CameraFrameShown(benchmark::State &state)
{
    const QSize screen = kScreens[state.range(0)];
    ViewForm shown(state, screen);
    const QSize frame = state.range(1) == 0 ? kCameraFrame : shown.view->cameraSize();
    const std::vector<uchar> pixels = cameraPixels(frame);
    PaintCount viewPaints(shown.view);
    PaintCount auraPaints(shown.form.findChild<QWidget *>("PaintBox1"));
    for (auto _ : state) {
        uchar *buffer = shown.view->cameraFrameBuffer(frame);
        std::memcpy(buffer, pixels.data(), pixels.size());
        shown.view->showCameraFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    if (viewPaints.paints != int(state.iterations()) || auraPaints.paints != int(state.iterations()))
        state.SkipWithError("a frame was not painted with the aura over it");
    state.SetLabel(label(screen, frame).toStdString());
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(pixels.size()));
}

// The yardstick: the frame's pixels copied once, as the page's copy into the
// program's buffer does.
void BM_CopyFrame(benchmark::State &state)
{
    const std::vector<uchar> pixels = cameraPixels(kCameraFrame);
    std::vector<uchar> copy(pixels.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), pixels.data(), pixels.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(pixels.size()));
}

// A still picture of 2560 x 1920 (what a 12-megapixel photo is decoded to
// for a large screen) shown for the first time: its copy for the picture
// area made, then painted with the aura over it.
void BM_PictureFirstShow(benchmark::State &state)
{
    const QSize screen = kScreens[state.range(0)];
    ViewForm shown(state, screen);
    QImage picture(2560, 1920, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    PaintCount viewPaints(shown.view);
    for (auto _ : state) {
        // A copy of its own each time, as each picture the page hands over is.
        state.PauseTiming();
        QImage next = picture.copy();
        state.ResumeTiming();
        shown.view->showPicture(next);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    if (viewPaints.paints != int(state.iterations()))
        state.SkipWithError("the picture was not painted at every show");
    state.SetLabel(label(screen, picture.size()).toStdString());
}

} // namespace

BENCHMARK(BM_CameraFrameShown)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureFirstShow)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

VIZMORA_BENCHMARK_MAIN()
