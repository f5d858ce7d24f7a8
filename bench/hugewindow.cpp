// The main window made far larger than any screen while it runs, beside a
// bare Qt window of the same size that paints its whole area.
//
//   huge-window [--bare] SIZE
//
// Shows the window at its ordinary size with the simulation at its largest
// stage (or, with --bare, a plain window whose timer repaints as much as our
// largest frame every 50 ms), resizes it to SIZE x SIZE and prints two
// figures on one line: the milliseconds from the resize until the first tick
// after it has been painted, and the peak memory (VmHWM) in kB once that tick
// and one more have been painted.

#include "driving.h"

#include "Unit1.h"

#include "toolkit/application.h"
#include "toolkit/memory.h"
#include "toolkit/paintbox.h"
#include "toolkit/timer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class BareWindow : public QWidget
{
public:
    std::function<void()> painted;

    BareWindow()
    {
        setWindowTitle(QStringLiteral("Bare Qt window"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(800, 600);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(128, 128, 128));
        if (painted)
            painted();
    }
};

// Counts ticks and the paints after them; ends the program two ticks' paints
// after the resize.
struct Measurement
{
    QElapsedTimer sinceResize;
    bool resized = false;
    bool tickSinceResize = false;
    qint64 firstTickPaintedMs = -1;
    int tickPaints = 0;

    void tick()
    {
        if (resized)
            tickSinceResize = true;
    }
    void painted()
    {
        if (!tickSinceResize)
            return;
        tickSinceResize = false;
        if (++tickPaints == 1)
            firstTickPaintedMs = sinceResize.elapsed();
        if (tickPaints == 2) {
            std::printf("%lld %ld\n", firstTickPaintedMs, peakMemoryKb());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    vz::keepFreedMemoryForReuse();
    vz::TApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool bare = arguments.contains(QLatin1String("--bare"));
    const int size = arguments.last().toInt();
    if (size <= 0) {
        std::fprintf(stderr, "usage: huge-window [--bare] SIZE\n");
        return 2;
    }

    Measurement measurement;
    BareWindow bareWindow;
    QTimer bareTicks;
    std::unique_ptr<TForm1> form;
    QWidget *window = nullptr;
    if (bare) {
        window = &bareWindow;
        bareWindow.painted = [&] { measurement.painted(); };
        bareTicks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&bareTicks, &QTimer::timeout, &bareWindow, [&] {
            measurement.tick();
            bareWindow.update(QRect(400, 125, 219, 285));
        });
        bareTicks.start(50);
    } else {
        form = makeMainWindow();
        Form1 = form.get();
        window = form.get();
        QObject::connect(form->Timer1, &vz::TTimer::timer, [&] { measurement.tick(); });
        QObject::connect(form->findChild<vz::TPaintBox *>("PaintBox1"), &vz::TPaintBox::paint,
                         [&] { measurement.painted(); });
    }
    if (!showExposed(*window)) {
        std::fprintf(stderr, "huge-window: the window was not exposed\n");
        return 2;
    }
    if (form)
        runAtLargestStage(*form);

    // Running for a second at the ordinary size first.
    QTimer::singleShot(1000, window, [&] {
        measurement.resized = true;
        measurement.sinceResize.start();
        window->resize(size, size);
    });
    // The program ends by itself; this only keeps a stuck run from lasting.
    QTimer::singleShot(300000, window, [] {
        std::fprintf(stderr, "huge-window: no tick painted within 300 s\n");
        QCoreApplication::exit(1);
    });
    const int result = QCoreApplication::exec();
    AuraLevel = 0;
    return result;
}
