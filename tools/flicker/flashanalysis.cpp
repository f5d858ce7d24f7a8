#include "flashanalysis.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace flicker {

namespace {

constexpr double kLuminanceChange = 0.1;
constexpr double kDarkerBelow = 0.8;
constexpr double kSaturatedRedShare = 0.8;
constexpr double kRedValueScale = 320;
constexpr double kRedValueChange = 20;

const std::array<double, 256> &linearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            values[std::size_t(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

// Does the change between two states count as a transition of that kind?
bool isTransition(QRgb from, QRgb to, FlashKind kind)
{
    if (kind == FlashKind::General) {
        const double a = relativeLuminance(from);
        const double b = relativeLuminance(to);
        return std::abs(a - b) >= kLuminanceChange && std::min(a, b) < kDarkerBelow;
    }
    return std::abs(redValue(from) - redValue(to)) > kRedValueChange
        && (isSaturatedRed(from) || isSaturatedRed(to));
}

double measure(QRgb colour, FlashKind kind)
{
    return kind == FlashKind::General ? relativeLuminance(colour) : redValue(colour);
}

} // namespace

LinearRgb linearRgb(QRgb colour)
{
    const auto &table = linearTable();
    return {table[std::size_t(qRed(colour))], table[std::size_t(qGreen(colour))],
            table[std::size_t(qBlue(colour))]};
}

double relativeLuminance(QRgb colour)
{
    const LinearRgb c = linearRgb(colour);
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

bool isSaturatedRed(QRgb colour)
{
    const LinearRgb c = linearRgb(colour);
    const double sum = c.r + c.g + c.b;
    return sum > 0 && c.r >= kSaturatedRedShare * sum;
}

double redValue(QRgb colour)
{
    const LinearRgb c = linearRgb(colour);
    return std::max(0.0, c.r - c.g - c.b) * kRedValueScale;
}

bool flashes(std::span<const QRgb> states, FlashKind kind)
{
    const std::size_t n = states.size();
    if (n < 2)
        return false;
    // The turning points of the cycle: the states where the measure stops
    // rising or stops falling. Steps of no change belong to the run they
    // interrupt.
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = measure(states[i], kind);
    const auto direction = [&](std::size_t i) {
        // The sign of the change from state i to the next different one.
        for (std::size_t k = 1; k < n; ++k) {
            const double next = values[(i + k) % n];
            if (next != values[i])
                return next > values[i] ? 1 : -1;
        }
        return 0;
    };
    std::vector<std::size_t> turns;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t previous = (i + n - 1) % n;
        if (values[previous] == values[i])
            continue; // the same level as the state before: not where it turns
        const int before = values[i] > values[previous] ? 1 : -1;
        const int after = direction(i);
        if (after != 0 && after != before)
            turns.push_back(i);
    }
    // Between consecutive turning points the directions alternate, so any
    // two transitions in a row are opposing; the cycle repeats, so the last
    // is followed by the first.
    const std::size_t t = turns.size();
    if (t < 2)
        return false;
    std::vector<bool> counts(t);
    for (std::size_t i = 0; i < t; ++i)
        counts[i] = isTransition(states[turns[i]], states[turns[(i + 1) % t]], kind);
    for (std::size_t i = 0; i < t; ++i) {
        if (counts[i] && counts[(i + 1) % t])
            return true;
    }
    return false;
}

std::vector<bool> flashingPixels(std::span<const QImage> cycle, FlashKind kind)
{
    if (cycle.empty())
        return {};
    const QSize size = cycle.front().size();
    std::vector<QImage> pictures;
    for (const QImage &picture : cycle) {
        Q_ASSERT(picture.size() == size);
        pictures.push_back(picture.convertToFormat(QImage::Format_RGB32));
    }
    std::vector<bool> flashing(std::size_t(size.width()) * std::size_t(size.height()));
    std::vector<QRgb> states(pictures.size());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            for (std::size_t i = 0; i < pictures.size(); ++i)
                states[i] = reinterpret_cast<const QRgb *>(pictures[i].constScanLine(y))[x];
            // Most of the picture never changes.
            if (std::all_of(states.begin(), states.end(),
                            [&](QRgb state) { return state == states.front(); }))
                continue;
            flashing[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] =
                flashes(states, kind);
        }
    }
    return flashing;
}

FieldShare largestFieldShare(const std::vector<bool> &flashing, QSize picture, QSize field)
{
    const int w = picture.width();
    const int h = picture.height();
    FieldShare best;
    if (w <= 0 || h <= 0 || field.isEmpty()
        || flashing.size() != std::size_t(w) * std::size_t(h))
        return best;
    // Summed-area table, one row and column larger than the picture.
    std::vector<long long> sums(std::size_t(w + 1) * std::size_t(h + 1), 0);
    const auto at = [&](int x, int y) -> long long & {
        return sums[std::size_t(y) * std::size_t(w + 1) + std::size_t(x)];
    };
    for (int y = 0; y < h; ++y) {
        long long row = 0;
        for (int x = 0; x < w; ++x) {
            row += flashing[std::size_t(y) * std::size_t(w) + std::size_t(x)] ? 1 : 0;
            at(x + 1, y + 1) = at(x + 1, y) + row;
        }
    }
    // A field that reaches past the picture's edge holds no more than the
    // one moved inside it, so only fields within the picture are tried.
    const int fw = std::min(field.width(), w);
    const int fh = std::min(field.height(), h);
    best.field = QRect(0, 0, fw, fh);
    for (int y = 0; y + fh <= h; ++y) {
        for (int x = 0; x + fw <= w; ++x) {
            const long long count = at(x + fw, y + fh) - at(x, y + fh) - at(x + fw, y) + at(x, y);
            if (count > best.pixels) {
                best.pixels = count;
                best.field = QRect(x, y, fw, fh);
            }
        }
    }
    best.share = double(best.pixels) / (double(field.width()) * double(field.height()));
    return best;
}

} // namespace flicker
