#include "auraframes.h"

#include <QColor>
#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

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

constexpr int kBlindSpotWidth = 19;
constexpr int kBlindSpotHeight = 35;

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

constexpr QRgb kAuraUnderTransparent = qRgb(128, 128, 128);
constexpr QRgb kBlindSpotUnderTransparent = qRgb(0, 0, 0);

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    double t = lengthSquared > 0 ? QPointF::dotProduct(p - a, ab) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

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
              bool blindSpot)
{
    const QImage rightAlpha = leftAlpha.mirrored(true, false);
    for (const auto &[side, alpha] : {std::pair{u'l', &leftAlpha}, std::pair{u'r', &rightAlpha}}) {
        for (int number = 1; number <= 3; ++number) {
            const Colour &colour = kColours[number - 1];
            frames.push_back({stem + QChar(side) + QString::number(number),
                              coloured(*alpha, blindSpot ? colour.blindSpot : colour.aura,
                                       blindSpot ? kBlindSpotUnderTransparent
                                                 : kAuraUnderTransparent)});
        }
    }
}

} // namespace

QSize auraStageSize(int stage)
{
    return QSize(9 + 30 * stage, 16 + 56 * stage);
}

QImage auraAlpha(int stage)
{
    const QSize size = auraStageSize(stage);
    const double sx = double(size.width()) / kMasterWidth;
    const double sy = double(size.height()) / kMasterHeight;
    const double halfWidth = kHalfWidth * sx;
    const double deviation = kEdgeDeviation * sx;

    std::array<QPointF, kPointCount> points;
    for (int j = 0; j < kPointCount; ++j) {
        const double angle = (kFirstAngleDegrees + kAngleStepDegrees * j) * std::numbers::pi / 180.0;
        const double radius = j % 2 == 0 ? kInnerRadius : kOuterRadius;
        points[j] = QPointF((kCentre.x() + radius * std::cos(angle)) * sx,
                            (kCentre.y() + radius * std::sin(angle)) * sy);
    }

    QImage alpha(size, QImage::Format_Alpha8);
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = alpha.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            double d = std::numeric_limits<double>::infinity();
            for (int j = 0; j + 1 < kPointCount; ++j)
                d = std::min(d, distanceToSegment(centre, points[j], points[j + 1]));
            const double value =
                255.0 * 0.5 * (1.0 - std::erf((d - halfWidth) / (deviation * std::numbers::sqrt2)));
            row[x] = uchar(std::lround(std::clamp(value, 0.0, 255.0)));
        }
    }
    return alpha;
}

QImage blindSpotAlpha()
{
    QImage alpha(kBlindSpotWidth, kBlindSpotHeight, QImage::Format_Alpha8);
    alpha.fill(0);
    for (const Run &run : kBlindSpotRuns) {
        uchar *row = alpha.scanLine(run.row);
        for (int x = run.first; x <= run.last; ++x)
            row[x] = 255;
    }
    return alpha;
}

std::vector<Frame> allFrames()
{
    std::vector<Frame> frames;
    frames.reserve(48);
    for (int stage = 1; stage <= 7; ++stage)
        addStage(frames, QStringLiteral("aura%1-").arg(stage), auraAlpha(stage), false);
    addStage(frames, QStringLiteral("blindspot"), blindSpotAlpha(), true);
    return frames;
}

} // namespace assets
