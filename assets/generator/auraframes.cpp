/*
 * Computes the alpha masks of seven zigzag stages and one blind spot, then colours them into the
 * finished frames. allFrames() drives the work: for each stage it takes a mask at single and at
 * double density and hands both to addStage(), which mirrors them for the other side and tints
 * each in three colours. The zigzag masks come from AuraLine, which scales one master drawing to
 * the stage and turns the distance from the line into alpha. The blind spot comes from a table of
 * pixel runs. Nothing is kept between calls.
 */
#include "auraframes.h"

#include "assets/framenames.h"

#include <QColor>
#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace assets {

namespace {

// The drawing in master coordinates, the pixel grid of aura stage 7.
constexpr QPointF kCentre(2.9, 194.2);
constexpr double kInnerRadius = 151.6;
constexpr double kOuterRadius = 212.2;
constexpr double kFirstAngleDegrees = -72.56;
constexpr double kAngleStepDegrees = 9.0;
constexpr int kPointCount = 19;
constexpr double kHalfWidth = 5.35;
constexpr double kEdgeDeviation = 1.7;
constexpr int kMasterWidth = 219;
constexpr int kMasterHeight = 408;

// The blind spot is drawn at this one size, on a pixel grid of its own, not in master coordinates.
constexpr int kBlindSpotWidth = 19;
constexpr int kBlindSpotHeight = 35;

// Both ends are inclusive, so {5, 10, 10} is one pixel. A row with a gap has two runs, as rows 10,
// 24 and 25 do.
struct Run
{
    int row, first, last;
};

// The blind spot of the l frames, as runs of opaque pixels per row.
constexpr std::array kBlindSpotRuns = {
    Run{5, 10, 10},  Run{6, 10, 10},  Run{7, 9, 10},   Run{8, 9, 10},   Run{9, 8, 10},
    Run{10, 6, 6},   Run{10, 8, 10},  Run{11, 6, 9},   Run{12, 6, 9},   Run{13, 5, 10},
    Run{14, 3, 11},  Run{15, 2, 13},  Run{16, 3, 14},  Run{17, 3, 15},  Run{18, 4, 14},
    Run{19, 4, 12},  Run{20, 4, 10},  Run{21, 4, 9},   Run{22, 4, 9},   Run{23, 5, 9},
    Run{24, 6, 7},   Run{24, 9, 10},  Run{25, 6, 7},   Run{25, 10, 10}, Run{26, 6, 6},
    Run{27, 6, 6},
};

struct Colour
{
    QRgb aura;
    QRgb blindSpot;
};

// Frame numbers 1, 2, 3.
constexpr std::array<Colour, 3> kColours = {
    Colour{qRgb(253, 94, 95), qRgb(255, 0, 0)},
    Colour{qRgb(0, 255, 0), qRgb(0, 255, 0)},
    Colour{qRgb(0, 0, 255), qRgb(0, 0, 255)},
};

// These colours fill the pixels whose alpha is 0. They cannot be seen, but they are stored in the
// frame and compared when the PNG files are recompressed.
constexpr QRgb kAuraUnderTransparent = qRgb(128, 128, 128);
constexpr QRgb kBlindSpotUnderTransparent = qRgb(0, 0, 0);

// Projects p onto the line through a and b and clamps the foot to the segment, which rounds the
// line's ends and corners. For a = (0, 0), b = (10, 0) and p = (13, 4), t is cut from 1.3 to 1 and
// the distance is 5.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    double t = lengthSquared > 0 ? QPointF::dotProduct(p - a, ab) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Expects Format_Alpha8, one byte per pixel. ARGB32 is not premultiplied, so the full colour
// survives at low alpha and under alpha 0.
QImage coloured(const QImage &alpha, QRgb colour, QRgb underTransparent)
{
    QImage frame(alpha.size(), QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *a = alpha.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const QRgb base = a[x] > 0 ? colour : underTransparent;
            out[x] = qRgba(qRed(base), qGreen(base), qBlue(base), a[x]);
        }
    }
    frame.setDotsPerMeterX(7873);
    frame.setDotsPerMeterY(7873);
    return frame;
}

void addStage(std::vector<Frame> &frames, const QString &stem, const QImage &leftAlpha,
              const QImage &leftAlpha2x, bool blindSpot)
{
    // Only the left side is ever drawn; flipping both densities horizontally keeps each 2 x 2
    // block over its own pixel.
    const QImage rightAlpha = leftAlpha.mirrored(true, false);
    const QImage rightAlpha2x = leftAlpha2x.mirrored(true, false);
    for (const auto &[side, alpha, alpha2x] :
         {std::tuple{kFrameSides[0], &leftAlpha, &leftAlpha2x},
          std::tuple{kFrameSides[1], &rightAlpha, &rightAlpha2x}}) {
        for (int number = 1; number <= kFramesPerSide; ++number) {
            const Colour &colour = kColours[number - 1];
            const QRgb visible = blindSpot ? colour.blindSpot : colour.aura;
            const QRgb under = blindSpot ? kBlindSpotUnderTransparent : kAuraUnderTransparent;
            frames.push_back({stem + QLatin1Char(side) + QString::number(number),
                              coloured(*alpha, visible, under), coloured(*alpha2x, visible, under)});
        }
    }
}

// The zigzag line of one aura stage, in that stage's pixel coordinates.
class AuraLine
{
public:
    explicit AuraLine(int stage)
        : m_size(auraStageSize(stage))
    {
        // The master grid is the size of stage 7, so both factors are 1 there; stage 1, 39 x 72,
        // gives about 0.178 and 0.176. Points use both factors, while the line's thickness and
        // softness follow the width alone.
        const double sx = double(m_size.width()) / kMasterWidth;
        const double sy = double(m_size.height()) / kMasterHeight;
        m_halfWidth = kHalfWidth * sx;
        m_deviation = kEdgeDeviation * sx;
        for (int j = 0; j < kPointCount; ++j) {
            const double angle =
                (kFirstAngleDegrees + kAngleStepDegrees * j) * std::numbers::pi / 180.0;
            // Even points lie on the inner circle and odd ones on the outer, which makes the
            // zigzag; with 19 points both ends are inner.
            const double radius = j % 2 == 0 ? kInnerRadius : kOuterRadius;
            m_points[j] = QPointF((kCentre.x() + radius * std::cos(angle)) * sx,
                                  (kCentre.y() + radius * std::sin(angle)) * sy);
        }
    }

    QSize size() const { return m_size; }

    // The alpha at point p, before rounding, between 0 and 255.
    double alphaAt(QPointF p) const
    {
        double d = std::numeric_limits<double>::infinity();
        // Taking the nearest segment instead of adding them up keeps the corners, where two
        // segments meet, from growing denser.
        for (int j = 0; j + 1 < kPointCount; ++j)
            d = std::min(d, distanceToSegment(p, m_points[j], m_points[j + 1]));
        // A soft edge, half opaque where d equals the half width. At stage 7, d = 0 gives about
        // 254.8, d = 5.35 gives 127.5 and d = 7.05 gives about 40.5.
        const double value =
            255.0 * 0.5 * (1.0 - std::erf((d - m_halfWidth) / (m_deviation * std::numbers::sqrt2)));
        return std::clamp(value, 0.0, 255.0);
    }

private:
    QSize m_size;
    double m_halfWidth = 0;
    double m_deviation = 0;
    std::array<QPointF, kPointCount> m_points;
};

// Moves the four values of a block, each within 0 to 255, so that they add
// up to `total`, keeping their order and their differences in proportion;
// then rounds them so that the rounded values add up to `total` exactly.
std::array<int, 4> evenedOut(std::array<double, 4> values, int total)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    // For 0, 0, 100, 200 and a total of 400, delta is 100 and room 720, giving about 35.4, 35.4,
    // 121.5 and 207.6. The floors add up to 398, so the last two go up: 35, 35, 122, 208.
    const double delta = total - sum;
    // Raising takes from each value's room below 255, lowering from the value
    // itself; there is always enough of either, since 0 <= total <= 4 * 255.
    double room = 0;
    for (double v : values)
        room += delta > 0 ? 255.0 - v : v;
    // Room is 0 when all four values are already 0 and stay so; the test avoids dividing by zero.
    if (room > 0) {
        for (double &v : values)
            v = std::clamp(v + delta * (delta > 0 ? 255.0 - v : v) / room, 0.0, 255.0);
    }
    std::array<int, 4> rounded;
    int roundedSum = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        rounded[k] = int(std::floor(values[k]));
        roundedSum += rounded[k];
    }
    // Largest remainders up first, smallest down first.
    while (roundedSum != total) {
        const int step = roundedSum < total ? 1 : -1;
        std::size_t pick = 4;
        for (std::size_t k = 0; k < 4; ++k) {
            const int next = rounded[k] + step;
            if (next < 0 || next > 255)
                continue;
            // Each step moves the picked value's remainder by one, so the next step prefers
            // another value. Ties go to the earlier one.
            const double remainder = values[k] - rounded[k];
            if (pick == 4 || (step > 0 ? remainder > values[pick] - rounded[pick]
                                       : remainder < values[pick] - rounded[pick]))
                pick = k;
        }
        // Reached only if no value can move, which a total within 0 to 1020 rules out; without it
        // the loop would not end.
        if (pick == 4)
            break;
        rounded[pick] += step;
        roundedSum += step;
    }
    return rounded;
}

} // namespace

QSize auraStageSize(int stage)
{
    // Stage 1 is 39 x 72 and stage 7 is 219 x 408, which must stay equal to kMasterWidth and
    // kMasterHeight.
    return QSize(9 + 30 * stage, 16 + 56 * stage);
}

QImage auraAlpha(int stage)
{
    const AuraLine line(stage);
    const QSize size = line.size();
    QImage alpha(size, QImage::Format_Alpha8);
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = alpha.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            row[x] = uchar(std::lround(line.alphaAt(QPointF(x + 0.5, y + 0.5))));
    }
    return alpha;
}

QImage auraAlpha2x(int stage)
{
    const AuraLine line(stage);
    const QSize size = line.size();
    QImage alpha(size * 2, QImage::Format_Alpha8);
    for (int y = 0; y < size.height(); ++y) {
        uchar *top = alpha.scanLine(2 * y);
        uchar *bottom = alpha.scanLine(2 * y + 1);
        for (int x = 0; x < size.width(); ++x) {
            // Must be the same expression as in auraAlpha(), or the blocks would no longer average
            // to its pixels.
            const int coarse = int(std::lround(line.alphaAt(QPointF(x + 0.5, y + 0.5))));
            // The centres of the four finer pixels, in the stage's coordinates.
            const std::array<double, 4> fine = {
                line.alphaAt(QPointF(x + 0.25, y + 0.25)), line.alphaAt(QPointF(x + 0.75, y + 0.25)),
                line.alphaAt(QPointF(x + 0.25, y + 0.75)), line.alphaAt(QPointF(x + 0.75, y + 0.75))};
            // The order is top left, top right, bottom left, bottom right, matching the writes
            // below.
            const std::array<int, 4> block = evenedOut(fine, 4 * coarse);
            top[2 * x] = uchar(block[0]);
            top[2 * x + 1] = uchar(block[1]);
            bottom[2 * x] = uchar(block[2]);
            bottom[2 * x + 1] = uchar(block[3]);
        }
    }
    return alpha;
}

QImage blindSpotAlpha()
{
    QImage alpha(kBlindSpotWidth, kBlindSpotHeight, QImage::Format_Alpha8);
    // A new QImage holds uninitialised pixels, and the runs set only the opaque ones.
    alpha.fill(0);
    for (const Run &run : kBlindSpotRuns) {
        uchar *row = alpha.scanLine(run.row);
        for (int x = run.first; x <= run.last; ++x)
            row[x] = 255;
    }
    return alpha;
}

QImage blindSpotAlpha2x()
{
    // Fast transformation repeats pixels, so the mask keeps only 0 and 255; smoothing would add
    // values between.
    return blindSpotAlpha().scaled(kBlindSpotWidth * 2, kBlindSpotHeight * 2, Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
}

std::vector<Frame> allFrames()
{
    std::vector<Frame> frames;
    // Eight stages of two sides with three colours. "aura3-r2" lands at index 6 * 2 + 3 + 1 = 16,
    // and the blind spot fills 42 to 47.
    frames.reserve(48);
    // The aura stages first, then the blind spot.
    for (int stage = 1; stage <= 7; ++stage)
        addStage(frames, QLatin1String(kFrameStems[stage]), auraAlpha(stage), auraAlpha2x(stage),
                 false);
    addStage(frames, QLatin1String(kFrameStems[0]), blindSpotAlpha(), blindSpotAlpha2x(), true);
    return frames;
}

} // namespace assets
