// One repaint of the paint box's area with the largest frame over the
// photograph, as the window does it at every tick, side by side with a plain
// copy of the same number of pixels: the memory-bandwidth limit.

#include "benchmain.h"

#include "Unit1.h"

#include "toolkit/timer.h"

#include <QAbstractButton>

#include <cstring>
#include <vector>

namespace {

QSize windowSizeFor(int index)
{
    return index == 0 ? QSize(800, 600) : QSize(1920, 1080);
}

void BM_Repaint(benchmark::State &state)
{
    TForm1 form;
    form.resize(windowSizeFor(int(state.range(0))));
    form.show();
    QCoreApplication::processEvents();
    for (const char *name : {"BitBtn1", "SpeedButton1", "SpeedButton1", "SpeedButton1",
                             "SpeedButton1", "SpeedButton1", "SpeedButton1", "SpeedButton1"})
        form.findChild<QAbstractButton *>(name)->click();
    auto *paintBox = form.findChild<QWidget *>("PaintBox1");
    form.Timer1->blockSignals(true);
    form.FrameCounter = 0;
    paintBox->repaint();

    for (auto _ : state) {
        paintBox->repaint();
        ++form.FrameCounter;
    }
    const qint64 pixels = qint64(paintBox->width()) * paintBox->height();
    state.SetLabel(QStringLiteral("%1x%2").arg(paintBox->width()).arg(paintBox->height()).toStdString());
    state.SetBytesProcessed(state.iterations() * pixels * 4);
    AuraLevel = 0;
}

void BM_PlainCopy(benchmark::State &state)
{
    const QSize window = windowSizeFor(int(state.range(0)));
    // The paint box's area at that window size: the bars and the menu take
    // 190 pixels of its height.
    const qint64 pixels = qint64(window.width()) * (window.height() - 190);
    std::vector<quint32> from(pixels, 0x80808080u), to(pixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pixels * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * pixels * 4);
}

} // namespace

BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

VIZMORA_BENCHMARK_MAIN()
