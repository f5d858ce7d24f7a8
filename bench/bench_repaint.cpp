// Repainting the paint box's area with the largest frame over the
// photograph, side by side with a plain copy of the same number of pixels:
// the memory-bandwidth limit. Once the whole area, as after an uncover or a
// resize, and once as a tick does it. Sizes are logical; on a high-density
// screen (QT_SCALE_FACTOR=2) every figure counts the device pixels, four
// times as many.

#include "benchmain.h"

#include "Unit1.h"

#include "toolkit/paintbox.h"
#include "toolkit/timer.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <cstring>
#include <vector>

namespace {

QSize windowSizeFor(int index)
{
    return index == 0 ? QSize(800, 600) : QSize(1920, 1080);
}

// Device pixels of a logical area on this run's screen.
qint64 devicePixels(const QSize &logical)
{
    const qreal ratio = qApp->devicePixelRatio();
    return qint64(logical.width() * ratio) * qint64(logical.height() * ratio);
}

// The main window at the given size, shown and exposed, running at the
// largest stage with its own timer silenced: the benchmark drives the ticks.
struct RunningForm
{
    std::unique_ptr<TForm1> form = makeMainWindow(Ticks::Held);
    QWidget *paintBox = nullptr;

    explicit RunningForm(benchmark::State &state)
    {
        form->resize(windowSizeFor(int(state.range(0))));
        if (!showExposed(*form))
            state.SkipWithError("the window was not exposed");
        runAtLargestStage(*form);
        paintBox = form->findChild<QWidget *>("PaintBox1");
        form->FrameCounter = 0;
        paintBox->repaint();
    }
    ~RunningForm() { AuraLevel = 0; }

    void report(benchmark::State &state) const
    {
        // Throughput as if the whole paint box had been copied, for comparison
        // with the plain copy.
        const qint64 pixels = devicePixels(paintBox->size());
        state.SetLabel(QStringLiteral("%1x%2 at ratio %3")
                           .arg(paintBox->width())
                           .arg(paintBox->height())
                           .arg(qApp->devicePixelRatio())
                           .toStdString());
        state.SetBytesProcessed(state.iterations() * pixels * 4);
    }
};

// The whole paint box, as when the window is uncovered or resized.
void BM_Repaint(benchmark::State &state)
{
    RunningForm running(state);
    for (auto _ : state) {
        running.paintBox->repaint();
        ++running.form->FrameCounter;
    }
    running.report(state);
}

// What one tick costs: its handler, then the repaint it asks for, carried out
// as the event loop would.
void BM_TickRepaint(benchmark::State &state)
{
    RunningForm running(state);
    int paints = 0;
    const auto connection = QObject::connect(running.form->findChild<vz::TPaintBox *>("PaintBox1"),
                                             &vz::TPaintBox::paint, [&] { ++paints; });
    for (auto _ : state) {
        running.form->Timer1Timer(running.form->Timer1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    QObject::disconnect(connection);
    if (paints != int(state.iterations()))
        state.SkipWithError("a tick did not repaint exactly once");
    running.report(state);
}

// The cheapest repaint Qt itself can do of the same pixels on the same
// platform: a bare opaque window that copies a ready picture of its size.
// On a real display it includes handing the pixels to the display server.
class CopyingWidget : public QWidget
{
public:
    explicit CopyingWidget(const QSize &size)
        : m_picture(size * qApp->devicePixelRatio(), QImage::Format_RGB32)
    {
        m_picture.fill(0xff808080u);
        m_picture.setDevicePixelRatio(qApp->devicePixelRatio());
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QRectF rect = event->rect();
        const qreal ratio = m_picture.devicePixelRatio();
        painter.drawImage(rect, m_picture,
                          QRectF(rect.topLeft() * ratio, rect.size() * ratio));
    }

private:
    QImage m_picture;
};

void BM_BareWidgetRepaint(benchmark::State &state)
{
    const QSize window = windowSizeFor(int(state.range(0)));
    CopyingWidget widget(QSize(window.width(), window.height() - 190));
    if (!showExposed(widget))
        state.SkipWithError("the window was not exposed");
    for (auto _ : state)
        widget.repaint();
    state.SetBytesProcessed(state.iterations() * devicePixels(widget.size()) * 4);
}

void BM_PlainCopy(benchmark::State &state)
{
    const QSize window = windowSizeFor(int(state.range(0)));
    // The paint box's area at that window size: the bars and the menu take
    // 190 pixels of its height.
    const qint64 pixels = devicePixels(QSize(window.width(), window.height() - 190));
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
BENCHMARK(BM_TickRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWidgetRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

VIZMORA_BENCHMARK_MAIN()
