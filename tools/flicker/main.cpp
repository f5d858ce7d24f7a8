// vizmora-flicker: how much of the field of view the simulation's flicker
// fills, stage by stage, as the main window shows it.
//
// For every stage and side, the window is made at its stored size and drawn
// three times, once with each frame of the stage over the photograph, by the
// window's own painting; the pixels that flash between the frames, shown in
// turn and over again, are counted by WCAG 2.x's definitions of a general
// flash and a red flash (flashanalysis.h), and the field of view of 341 x 256
// pixels at a density of 1 that holds most of them is found.
//
// Usage: vizmora-flicker [--scale 2|3] [--window WIDTHxHEIGHT | --phone WIDTHxHEIGHT]
//   --scale N  a screen of N times the density: the window is drawn with the
//              double-density pictures and the field is N times as wide and
//              high (682 x 512 pixels at 2).
//   --window   the window's size in logical pixels, 800x600 (the stored
//              size) unless given.
//   --phone    a phone's screen of that size in logical pixels: the window
//              takes the phone arrangement that screen gets, full screen.
//   --field    the field of view in logical pixels, 341x256 unless given: a
//              screen seen from closer has a smaller one.
// Prints one table row per stage; exits with 1 when a field reaches the
// limit of 25 % in any stage, with 2 when nothing could be measured.

#include "flashanalysis.h"

#include "Unit1.h"
#include "phonelayout.h"

#include "toolkit/timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double kLimit = 0.25;
QSize fieldOfView(341, 256);
constexpr int kStages = 8;

struct Measured
{
    flicker::FieldShare general;
    flicker::FieldShare red;
    long long generalPixels = 0;
    long long redPixels = 0;
};

long long countOf(const std::vector<bool> &flags)
{
    return std::count(flags.begin(), flags.end(), true);
}

// The picture's area as the window draws it, with the frame that `counter`
// selects; in device pixels. On the desktop it is the paint box's area.
QImage shownWith(TForm1 &form, int counter)
{
    form.FrameCounter = counter;
    auto *area = form.findChild<QWidget *>(QStringLiteral("PictureArea"));
    QImage picture = form.grab(QRect(area->mapTo(&form, QPoint()), area->size())).toImage();
    picture.setDevicePixelRatio(1);
    return picture;
}

Measured measureStage(int level, bool right, int scale, QSize window, bool phone)
{
    AuraLevel = 0;
    TForm1 form;
    // Ticks would move the counter; the frames are chosen here.
    form.Timer1->blockSignals(true);
    form.show();
    if (phone)
        (new PhoneLayout(&form, nullptr, nullptr))->fitScreen(QRect(QPoint(), window));
    else
        form.resize(window);
    QCoreApplication::processEvents();

    const auto button = [&](const char *name) {
        auto *found = form.findChild<QAbstractButton *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    };
    if (right)
        button("RadioButton2")->click();
    button("BitBtn1")->click();
    for (int i = 1; i < level; ++i)
        button("SpeedButton1")->click();

    // Red, green and blue, as the counter's remainders 0, 1 and 2 pick them.
    const std::array<QImage, 3> cycle = {shownWith(form, 0), shownWith(form, 1),
                                         shownWith(form, 2)};
    const QSize size = cycle[0].size();
    const QSize field = fieldOfView * scale;
    const auto general = flicker::flashingPixels(cycle, flicker::FlashKind::General);
    const auto red = flicker::flashingPixels(cycle, flicker::FlashKind::Red);
    return {flicker::largestFieldShare(general, size, field),
            flicker::largestFieldShare(red, size, field), countOf(general), countOf(red)};
}

QString percent(double share)
{
    return QString::number(share * 100, 'f', 2) + QStringLiteral(" %");
}

} // namespace

int main(int argc, char **argv)
{
    int scale = 1;
    QSize window(800, 600);
    bool phone = false;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--scale") == 0 && hasValue) {
            scale = std::atoi(argv[++i]);
            usage = scale < 1 || scale > 3;
        } else if (std::strcmp(argv[i], "--field") == 0 && hasValue) {
            const QList<QByteArray> parts = QByteArray(argv[++i]).split('x');
            bool wide = false, high = false;
            if (parts.size() == 2)
                fieldOfView = QSize(parts[0].toInt(&wide), parts[1].toInt(&high));
            usage = !wide || !high || fieldOfView.width() < 16 || fieldOfView.height() < 16
                || fieldOfView.width() > 4000 || fieldOfView.height() > 4000;
        } else if ((std::strcmp(argv[i], "--window") == 0 || std::strcmp(argv[i], "--phone") == 0)
                   && hasValue) {
            phone = std::strcmp(argv[i], "--phone") == 0;
            const QList<QByteArray> parts = QByteArray(argv[++i]).split('x');
            bool wide = false, high = false;
            if (parts.size() == 2)
                window = QSize(parts[0].toInt(&wide), parts[1].toInt(&high));
            const QSize smallest = phone ? QSize(200, 200) : QSize(800, 600);
            usage = !wide || !high || window.width() < smallest.width()
                || window.height() < smallest.height() || window.width() > 4000
                || window.height() > 4000
                || (phone
                    && PhoneLayout::arrangementFor(window) == PhoneLayout::Arrangement::Desktop);
        } else {
            usage = true;
        }
    }
    if (usage) {
        QTextStream(stderr)
            << "usage: vizmora-flicker [--scale 1|2|3] [--window WIDTHxHEIGHT | --phone WIDTHxHEIGHT]\n"
               "                       [--field WIDTHxHEIGHT]\n"
               "       (a window from 800x600 to 4000x4000; a phone's screen from 200x200,\n"
               "       smaller than 808x630; a field from 16x16)\n";
        return 2;
    }
    // Read once, when the application starts.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QApplication application(argc, argv);

    QTextStream out(stdout);
    const QSize field = fieldOfView * scale;
    out << (phone ? "Phone screen " : "Window ") << window.width() << " x " << window.height()
        << ", scale " << scale
        << ", field " << field.width() << " x " << field.height() << " device pixels\n\n"
        << "| Stage | Side | Flashing pixels, general | Largest field share, general "
           "| Flashing pixels, red | Largest field share, red |\n"
        << "|---|---|---:|---:|---:|---:|\n";
    double largest = 0;
    bool nothingDrawn = false;
    for (int level = 1; level <= kStages; ++level) {
        for (const bool right : {false, true}) {
            const Measured m = measureStage(level, right, scale, window, phone);
            const QString stage = level == 1 ? QStringLiteral("blind spot (5 min)")
                                             : QStringLiteral("aura %1 (%2 min)")
                                                   .arg(level - 1)
                                                   .arg(5 * level);
            out << "| " << stage << " | " << (right ? "right" : "left") << " | "
                << m.generalPixels << " | " << percent(m.general.share) << " | " << m.redPixels
                << " | " << percent(m.red.share) << " |\n";
            largest = std::max({largest, m.general.share, m.red.share});
            // The frames are opaque in their middle: a stage that flashes
            // nowhere was not drawn, and would pass for the wrong reason.
            nothingDrawn = nothingDrawn || m.generalPixels == 0;
        }
    }
    out << "\nLargest share of a field: " << percent(largest) << " (limit "
        << percent(kLimit) << ")\n";
    out.flush();
    if (nothingDrawn) {
        QTextStream(stderr) << "vizmora-flicker: a stage drew no flashing pixel at all\n";
        return 2;
    }
    if (largest >= kLimit) {
        QTextStream(stderr) << "vizmora-flicker: a field of view reaches the limit\n";
        return 1;
    }
    return 0;
}
