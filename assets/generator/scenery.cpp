#include "scenery.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assets {

namespace {

// A small generator of our own: the standard distributions differ between
// library implementations, and the pictures must come out the same on every
// build machine.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }

    // Uniform in [0, 1).
    double next()
    {
        m_state += 0x9e3779b97f4a7c15ULL;
        quint64 z = m_state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return double(z >> 11) * 0x1.0p-53;
    }

    double between(double low, double high) { return low + (high - low) * next(); }

private:
    quint64 m_state;
};

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// ---------------------------------------------------------------------------
// The photograph.
//
// The camera stands on the promenade and looks along the coast: the sea on
// the left, the beach and the promenade running into the distance, hotels on
// the right. Ground points are given by a lateral offset X (the screen
// distance from the vanishing point at the bottom edge) and a depth Z (1 at
// the bottom edge, growing into the distance).

constexpr int kPhotoWidth = 800;
constexpr int kPhotoHeight = 600;
constexpr double kHorizon = 292.0;
constexpr double kVanishingX = 560.0;
constexpr double kGroundSpan = kPhotoHeight - kHorizon;

// Lateral offsets of the long lines of the scene.
constexpr double kShoreline = -680.0;
constexpr double kSeaWall = -245.0;
constexpr double kPromenadeLeft = -230.0;
constexpr double kPromenadeRight = 490.0;
constexpr double kBuildingLine = 620.0;

const QColor kHaze(196, 218, 236);

QPointF ground(double x, double z, double height = 0.0)
{
    return {kVanishingX + x / z, kHorizon + (kGroundSpan - height) / z};
}

// The depth at which the line of lateral offset x reaches the screen edge
// x = edge, or 1 when it enters through the bottom.
double firstVisibleDepth(double x, double edge)
{
    return std::max(1.0, x / (edge - kVanishingX));
}

// Far things fade into the haze over the horizon.
double hazeAt(double z)
{
    return 1.0 - std::exp(-z / 28.0);
}

QPolygonF groundBand(double fromX, double toX, double nearZ = 1.0, double farZ = 400.0)
{
    return QPolygonF({ground(fromX, nearZ), ground(toX, nearZ), ground(toX, farZ),
                      ground(fromX, farZ)});
}

void paintSky(QPainter &p, Random &random)
{
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, QColor(36, 98, 182));
    sky.setColorAt(0.45, QColor(72, 138, 210));
    sky.setColorAt(0.85, QColor(150, 194, 232));
    sky.setColorAt(1.0, kHaze);
    p.fillRect(QRectF(0, 0, kPhotoWidth, kHorizon + 2), sky);

    // The sun stands high at the upper left, just out of the picture; its
    // glow lightens that corner of the sky.
    const QPointF sun(70, -30);
    QRadialGradient glow(sun, 520);
    glow.setColorAt(0.0, QColor(255, 252, 236, 235));
    glow.setColorAt(0.12, QColor(255, 248, 228, 150));
    glow.setColorAt(0.4, QColor(240, 244, 250, 45));
    glow.setColorAt(1.0, QColor(240, 244, 250, 0));
    p.fillRect(QRectF(0, 0, kPhotoWidth, kHorizon + 2), glow);

    // Soft cumulus: each cloud is a heap of blurred puffs, first a bluish
    // grey layer for the shaded underside, then white, lifted a little.
    struct Cloud
    {
        double x, y, width, height;
        int puffs;
    };
    const std::array clouds = {
        Cloud{250, 92, 190, 46, 26},
        Cloud{470, 58, 130, 30, 18},
        Cloud{700, 128, 170, 40, 22},
        Cloud{95, 190, 150, 28, 16},
        Cloud{410, 205, 110, 18, 12},
        Cloud{600, 232, 90, 12, 10},
    };
    for (const Cloud &cloud : clouds) {
        struct Puff
        {
            QPointF centre;
            double radius;
        };
        std::vector<Puff> puffs;
        for (int i = 0; i < cloud.puffs; ++i) {
            const double u = random.between(-1.0, 1.0);
            const double rise = (1.0 - u * u) * random.between(0.2, 1.0);
            puffs.push_back({QPointF(cloud.x + u * cloud.width * 0.5,
                                     cloud.y - rise * cloud.height + cloud.height * 0.25),
                             cloud.height * random.between(0.35, 0.75) * (1.2 - 0.5 * std::abs(u))});
        }
        const auto paintPuffs = [&](const QColor &colour, double lift, double scale) {
            for (const Puff &puff : puffs) {
                const QPointF c = puff.centre - QPointF(0, lift * puff.radius);
                const double r = puff.radius * scale;
                QRadialGradient g(c, r);
                g.setColorAt(0.0, colour);
                g.setColorAt(0.55, withAlpha(colour, colour.alpha() * 3 / 4));
                g.setColorAt(1.0, withAlpha(colour, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawEllipse(c, r, r);
            }
        };
        paintPuffs(QColor(196, 208, 226, 170), -0.05, 1.05);
        paintPuffs(QColor(255, 255, 255, 190), 0.18, 0.92);
        paintPuffs(QColor(255, 255, 252, 120), 0.35, 0.6);
    }

    // Thin veils low over the sea.
    for (int i = 0; i < 7; ++i) {
        const QPointF c(random.between(0, kPhotoWidth), random.between(250, 280));
        const double rx = random.between(80, 200);
        const double ry = random.between(3, 7);
        QRadialGradient g(c, rx);
        g.setColorAt(0, QColor(250, 250, 252, 70));
        g.setColorAt(1, QColor(250, 250, 252, 0));
        p.save();
        p.translate(c);
        p.scale(1.0, ry / rx);
        p.translate(-c);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, rx, rx);
        p.restore();
    }
}

void paintHeadland(QPainter &p, Random &random)
{
    // A low old town on a headland far across the bay, at the left end of
    // the horizon, nearly lost in the haze.
    QPainterPath land;
    land.moveTo(0, kHorizon + 1);
    land.lineTo(0, kHorizon - 14);
    land.cubicTo(40, kHorizon - 20, 95, kHorizon - 19, 140, kHorizon - 8);
    land.cubicTo(160, kHorizon - 4, 180, kHorizon - 1, 200, kHorizon + 1);
    land.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 168, 184));
    p.drawPath(land);
    for (int i = 0; i < 26; ++i) {
        const double x = random.between(0, 150);
        const double w = random.between(3, 8);
        const double h = random.between(3, 9) * (1.0 - x / 220.0);
        const double top = kHorizon - 15 + x * x / 9000.0 - h;
        p.fillRect(QRectF(x, top, w, h + 4), mix(QColor(206, 204, 198), kHaze, random.between(0.2, 0.5)));
    }
    // A tower.
    p.fillRect(QRectF(62, kHorizon - 40, 4, 24), QColor(172, 180, 188));
}

// Fills `area` with colours that change from the horizon down to the bottom
// of the photograph, through the given stops.
void fillFromHorizon(QPainter &p, const QPolygonF &area, const QGradientStops &stops)
{
    QLinearGradient gradient(0, kHorizon, 0, kPhotoHeight);
    gradient.setStops(stops);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawPolygon(area);
}

void paintSea(QPainter &p, Random &random)
{
    const QPolygonF sea({QPointF(0, kHorizon), QPointF(kVanishingX, kHorizon),
                         ground(kShoreline, firstVisibleDepth(kShoreline, 0)), QPointF(0, kPhotoHeight)});
    fillFromHorizon(p, sea,
                    {{0.0, QColor(120, 160, 190)},
                     {0.04, QColor(58, 112, 156)},
                     {0.3, QColor(40, 106, 150)},
                     {0.8, QColor(46, 128, 156)}});

    p.save();
    p.setClipRegion(QRegion(sea.toPolygon()));

    // Shallow water near the beach turns turquoise.
    for (int band = 0; band < 6; ++band) {
        const double inner = kShoreline - 20.0 * band;
        p.setBrush(QColor(70, 182, 186, 34));
        p.drawPolygon(groundBand(inner - 160, kShoreline + 5, 1.0));
    }

    // Long, low swells: soft darker and lighter bands.
    for (int i = 0; i < 90; ++i) {
        const double s = std::pow(random.next(), 1.3);
        const double y = kHorizon + kGroundSpan * s;
        const double length = random.between(120, 420) * (0.2 + s);
        const double x = random.between(-100, kVanishingX + kShoreline * s);
        const double thickness = random.between(2.0, 9.0) * s + 0.6;
        const bool dark = random.next() < 0.5;
        QLinearGradient band(x - length / 2, y, x + length / 2, y);
        const QColor colour = dark ? QColor(18, 70, 118, 46) : QColor(120, 184, 214, 40);
        band.setColorAt(0.0, withAlpha(colour, 0));
        band.setColorAt(0.5, colour);
        band.setColorAt(1.0, withAlpha(colour, 0));
        p.setPen(QPen(QBrush(band), thickness, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - length / 2, y), QPointF(x + length / 2, y));
    }

    // Ripples catch the light; they shrink and crowd with distance, and
    // glitter most on the side of the sun.
    for (int i = 0; i < 1700; ++i) {
        const double s = std::pow(random.next(), 1.5); // 1 / depth
        if (s < 0.004)
            continue;
        const double y = kHorizon + kGroundSpan * s;
        const double shoreX = kVanishingX + kShoreline * s;
        const double x = random.between(-20, shoreX + 10);
        const double length = random.between(6, 26) * (0.15 + s * 0.9);
        const double thickness = std::max(0.5, random.between(0.8, 1.8) * s);
        const double sunward = 1.0 - std::clamp(x / 600.0, 0.0, 1.0);
        const double light = random.next() * (0.55 + 0.45 * sunward);
        const QColor crest = light > 0.62 ? QColor(236, 246, 250, int(40 + 150 * light))
                                          : QColor(140, 194, 220, 60);
        p.setPen(QPen(crest, thickness, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - length / 2, y), QPointF(x + length / 2, y + random.between(-0.4, 0.4)));
        p.setPen(QPen(QColor(16, 64, 110, 34), thickness * 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - length / 2 + 2, y + thickness + 0.8),
                   QPointF(x + length / 2 - 2, y + thickness + 0.8));
    }

    // Low breakers running in towards the beach: broken lines of foam that
    // thin out with distance.
    for (int row = 0; row < 3; ++row) {
        const double offset = kShoreline - 40.0 - 50.0 * row;
        double z = firstVisibleDepth(offset, 0);
        while (z < 40) {
            const double z2 = z * (1.0 + random.between(0.15, 0.45));
            QPainterPath foam;
            foam.moveTo(ground(offset, z));
            for (double t = 0.2; t <= 1.0001; t += 0.2)
                foam.lineTo(ground(offset + random.between(-5, 5), z + (z2 - z) * t));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(240, 248, 250, int(95 - 25 * row)), std::max(0.6, 6.0 / z),
                          Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(foam);
            z = z2 * (1.0 + random.between(0.01, 0.06));
        }
    }
    p.restore();
}

void paintBeach(QPainter &p, Random &random)
{
    const QPolygonF beach = groundBand(kShoreline, kSeaWall, 1.0);
    fillFromHorizon(p, beach,
                    {{0.0, QColor(214, 206, 188)},
                     {0.3, QColor(226, 206, 164)},
                     {1.0, QColor(236, 214, 170)}});

    p.save();
    p.setClipRegion(QRegion(beach.toPolygon()));
    // Wet sand and the foam where the waves run out.
    p.setBrush(QColor(176, 152, 116, 150));
    p.drawPolygon(groundBand(kShoreline - 4, kShoreline + 40));
    p.setBrush(QColor(176, 152, 116, 70));
    p.drawPolygon(groundBand(kShoreline + 40, kShoreline + 75));
    for (double z = 1.0; z < 60; z *= 1.0 + random.between(0.03, 0.08)) {
        const double z2 = z * (1.0 + random.between(0.03, 0.1));
        p.setPen(QPen(QColor(250, 252, 252, 200), std::max(0.8, 11.0 / z), Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(ground(kShoreline + random.between(-2, 10), z), ground(kShoreline + 4, z2));
        z = z2;
    }
    // Trodden sand: soft darker and lighter patches.
    for (int i = 0; i < 500; ++i) {
        const double s = std::pow(random.next(), 1.3);
        const double z = 1.0 / std::max(s, 0.01);
        const double x = random.between(kShoreline + 60, kSeaWall);
        const QPointF c = ground(x, z);
        const double r = random.between(6, 26) / z;
        const bool dark = random.next() < 0.6;
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? QColor(190, 162, 118, 40) : QColor(252, 238, 210, 40));
        p.drawEllipse(c, r * 2.0, r * 0.6);
    }
    p.restore();
}

void paintPromenade(QPainter &p, Random &random)
{
    // The sea wall along the beach, a low concrete step in the light.
    const double wallHeight = 22.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(216, 212, 204));
    p.drawPolygon(QPolygonF({ground(kSeaWall, 1.0), ground(kSeaWall, 1.0, wallHeight),
                             ground(kSeaWall, 400, wallHeight), ground(kSeaWall, 400)}));
    p.setBrush(QColor(176, 172, 164));
    p.drawPolygon(QPolygonF({ground(kPromenadeLeft, 1.0), ground(kPromenadeLeft, 1.0, wallHeight),
                             ground(kPromenadeLeft, 400, wallHeight), ground(kPromenadeLeft, 400)}));
    p.setBrush(QColor(236, 234, 228));
    p.drawPolygon(QPolygonF({ground(kSeaWall, 1.0, wallHeight), ground(kPromenadeLeft, 1.0, wallHeight),
                             ground(kPromenadeLeft, 400, wallHeight), ground(kSeaWall, 400, wallHeight)}));

    // Paving stones: long rows of slabs that shrink into the distance, each
    // a touch lighter or darker than its neighbours.
    constexpr int kColumns = 12;
    const double slab = (kPromenadeRight - kPromenadeLeft) / kColumns;
    double z = 1.0;
    for (int row = 0; z < 300; ++row) {
        const double nextZ = z + 0.16 * z;
        for (int column = 0; column < kColumns; ++column) {
            const double x0 = kPromenadeLeft + slab * column;
            const double x1 = x0 + slab;
            const double t = hazeAt(z);
            const double shade = random.between(-5, 5) + ((row + column) % 2 ? 2 : -2);
            QColor stone(int(198 + shade), int(188 + shade), int(172 + shade));
            stone = mix(stone, kHaze, t * 0.8);
            p.setBrush(stone);
            p.setPen(QPen(mix(QColor(150, 140, 128), stone, 0.4 + 0.6 * t), std::max(0.3, 2.2 / z)));
            p.drawPolygon(QPolygonF({ground(x0, z), ground(x1, z), ground(x1, nextZ), ground(x0, nextZ)}));
        }
        z = nextZ;
    }

    // A cycle lane in red along the landward side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 92, 76, 150));
    p.drawPolygon(groundBand(kPromenadeRight - 150, kPromenadeRight - 30));
    p.setBrush(QColor(246, 244, 236, 170));
    for (double dz = 1.0; dz < 120; dz *= 1.25)
        p.drawPolygon(QPolygonF({ground(kPromenadeRight - 92, dz), ground(kPromenadeRight - 88, dz),
                                 ground(kPromenadeRight - 88, dz * 1.1),
                                 ground(kPromenadeRight - 92, dz * 1.1)}));

    // A strip of lawn between the promenade and the street of hotels.
    p.setBrush(QColor(104, 146, 64));
    p.drawPolygon(groundBand(kPromenadeRight, kBuildingLine));
    p.setBrush(QColor(136, 172, 80, 120));
    p.drawPolygon(groundBand(kPromenadeRight, kPromenadeRight + 40));
}

void paintBuildings(QPainter &p, Random &random)
{
    struct Block
    {
        double nearZ, farZ, height;
        QColor wall;
    };
    std::vector<Block> blocks;
    for (double z = firstVisibleDepth(kBuildingLine, kPhotoWidth) * 0.8; z < 90;) {
        const double length = z * random.between(0.18, 0.4);
        const double gap = z * random.between(0.02, 0.12);
        const double height = random.between(420, 1100) * std::min(1.0, 0.55 + 8.0 / z);
        const std::array walls = {QColor(242, 238, 228), QColor(236, 226, 206), QColor(226, 230, 232),
                                  QColor(244, 236, 220), QColor(214, 206, 194)};
        blocks.push_back({z, z + length, height, walls[std::size_t(random.next() * walls.size())]});
        z += length + gap;
    }

    // Far to near, so nearer blocks cover farther ones.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        const Block &b = *it;
        const double haze = hazeAt(b.nearZ) * 0.85;
        const double depth = 260.0;
        // The end wall that faces us lies in shade.
        const QPointF a = ground(kBuildingLine, b.nearZ, b.height);
        const QPointF c = ground(kBuildingLine + depth, b.nearZ);
        p.setPen(Qt::NoPen);
        p.setBrush(mix(b.wall.darker(135), kHaze, haze));
        p.drawRect(QRectF(a, c));
        // The long wall that faces the sea is in the sun.
        const QPolygonF side({ground(kBuildingLine, b.nearZ), ground(kBuildingLine, b.nearZ, b.height),
                              ground(kBuildingLine, b.farZ, b.height), ground(kBuildingLine, b.farZ)});
        QLinearGradient light(side[1], side[0]);
        light.setColorAt(0, mix(b.wall, kHaze, haze));
        light.setColorAt(1, mix(b.wall.darker(108), kHaze, haze));
        p.setBrush(light);
        p.drawPolygon(side);
        // The roof's parapet catches the light along the top.
        p.setPen(QPen(mix(b.wall.darker(125), kHaze, haze), std::max(0.5, 7.0 / b.nearZ)));
        p.drawLine(side[1], side[2]);
        p.setPen(Qt::NoPen);

        // Windows and balconies, floor by floor, where they are big enough
        // to be seen.
        const double floorHeight = 34.0;
        const int floors = int((b.height - 40) / floorHeight);
        const int bays = std::max(2, int((b.farZ - b.nearZ) * 90.0 / b.nearZ / b.nearZ));
        if (floorHeight / b.nearZ < 2.5)
            continue;
        const QColor glass = mix(QColor(84, 116, 146), kHaze, haze);
        const QColor balcony = mix(QColor(252, 252, 250), kHaze, haze);
        for (int f = 0; f < floors; ++f) {
            const double h0 = 30 + f * floorHeight;
            for (int bay = 0; bay < bays; ++bay) {
                const double za = b.nearZ + (b.farZ - b.nearZ) * (bay + 0.18) / bays;
                const double zb = b.nearZ + (b.farZ - b.nearZ) * (bay + 0.82) / bays;
                p.setBrush(glass);
                p.drawPolygon(QPolygonF({ground(kBuildingLine, za, h0 + 6), ground(kBuildingLine, za, h0 + 24),
                                         ground(kBuildingLine, zb, h0 + 24), ground(kBuildingLine, zb, h0 + 6)}));
            }
            p.setPen(QPen(balcony, std::max(0.5, 3.0 / b.nearZ)));
            p.drawLine(ground(kBuildingLine - 4, b.nearZ, h0 + 4), ground(kBuildingLine - 4, b.farZ, h0 + 4));
            p.setPen(Qt::NoPen);
        }
    }
}

void paintPalm(QPainter &p, Random &random, QPointF base, double scale)
{
    const double height = 470.0 * scale * random.between(0.9, 1.12);
    const double lean = random.between(-0.12, 0.12) * height;
    const QPointF top = base + QPointF(lean, -height);

    // Its shadow falls away from the sun, to the right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 30, 50));
    p.drawEllipse(base + QPointF(30 * scale, 2 * scale), 44 * scale, 7 * scale);

    // The trunk: a tapering, slightly bent column, lit from the left, with
    // the rings of old leaf bases.
    QPainterPath trunk;
    const double wBase = 13 * scale;
    const double wTop = 8 * scale;
    const QPointF bend = base + QPointF(lean * 0.2 + 10 * scale, -height * 0.55);
    trunk.moveTo(base + QPointF(-wBase, 0));
    trunk.quadTo(bend + QPointF(-wTop * 1.2, 0), top + QPointF(-wTop, 0));
    trunk.lineTo(top + QPointF(wTop, 0));
    trunk.quadTo(bend + QPointF(wTop * 1.2, 0), base + QPointF(wBase, 0));
    trunk.closeSubpath();
    QLinearGradient bark(base + QPointF(-wBase, 0), base + QPointF(wBase, 0));
    bark.setColorAt(0.0, QColor(168, 146, 112));
    bark.setColorAt(0.45, QColor(140, 116, 84));
    bark.setColorAt(1.0, QColor(86, 70, 52));
    p.setBrush(bark);
    p.drawPath(trunk);
    p.save();
    p.setClipPath(trunk);
    p.setPen(QPen(QColor(70, 56, 40, 90), std::max(0.5, 1.6 * scale)));
    for (double t = 0.02; t < 1.0; t += 0.022 + 0.01 * random.next()) {
        const QPointF q = trunk.pointAtPercent(t * 0.5);
        const QPointF r = trunk.pointAtPercent(1.0 - t * 0.5);
        p.drawLine(q, r);
    }
    p.restore();

    // The crown: arching fronds with leaflets hanging from them. Dark ones
    // are drawn first so that the lit ones lie on top.
    const int fronds = 13;
    struct Frond
    {
        double angle, length;
        bool lit;
    };
    std::vector<Frond> crown;
    for (int i = 0; i < fronds; ++i) {
        const double angle = -std::numbers::pi * 0.5 + (i - fronds / 2.0) * (2 * std::numbers::pi / fronds)
            + random.between(-0.15, 0.15);
        crown.push_back({angle, scale * random.between(95, 135), std::cos(angle) < 0.2});
    }
    std::stable_sort(crown.begin(), crown.end(),
                     [](const Frond &a, const Frond &b) { return !a.lit && b.lit; });
    for (const Frond &frond : crown) {
        const QPointF direction(std::cos(frond.angle), std::sin(frond.angle) * 0.55);
        const QPointF end = top + direction * frond.length + QPointF(0, frond.length * 0.55);
        const QPointF control = top + direction * frond.length * 0.55 - QPointF(0, frond.length * 0.28);
        QPainterPath rib;
        rib.moveTo(top);
        rib.quadTo(control, end);
        const QColor leaf = frond.lit ? QColor(86, 128, 46) : QColor(44, 78, 30);
        const QColor leafLight = frond.lit ? QColor(128, 164, 70) : QColor(62, 98, 40);
        p.setBrush(Qt::NoBrush);
        const int leaflets = 30;
        for (int k = 2; k < leaflets; ++k) {
            const double t = double(k) / leaflets;
            const QPointF at = rib.pointAtPercent(t);
            const double angle = rib.angleAtPercent(t) * std::numbers::pi / 180.0;
            const double size = frond.length * 0.34 * std::sin(t * std::numbers::pi * 0.92 + 0.15)
                * random.between(0.8, 1.1);
            for (const double side : {-1.0, 1.0}) {
                // Leaflets leave the rib at a slant and hang down at the tips.
                const double a = -angle + side * random.between(0.7, 1.0);
                const QPointF reach(std::cos(a) * size, std::sin(a) * size * 0.6);
                const QPointF droop(0, size * 0.7);
                QPainterPath leaflet;
                leaflet.moveTo(at);
                leaflet.quadTo(at + reach * 0.7, at + reach + droop);
                const double tone = random.next();
                const QColor colour = tone < 0.25 ? leafLight : tone < 0.85 ? leaf : leaf.darker(125);
                p.setPen(QPen(colour, std::max(0.5, 2.0 * scale), Qt::SolidLine, Qt::RoundCap));
                p.drawPath(leaflet);
            }
        }
        p.setPen(QPen(leafLight.darker(110), std::max(0.7, 2.4 * scale), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(rib);
    }
    // Dates and old leaf bases under the crown.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 104, 40));
    p.drawEllipse(top + QPointF(0, 6 * scale), 11 * scale, 8 * scale);
}

void paintLamp(QPainter &p, QPointF base, double scale)
{
    const double height = 300 * scale;
    const QColor iron(52, 58, 62);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 30, 45));
    p.drawEllipse(base + QPointF(18 * scale, 1 * scale), 22 * scale, 3.5 * scale);
    p.setBrush(iron);
    p.drawRect(QRectF(base.x() - 5 * scale, base.y() - 14 * scale, 10 * scale, 14 * scale));
    p.setPen(QPen(iron, std::max(0.8, 4.0 * scale)));
    p.drawLine(base, base - QPointF(0, height));
    p.drawLine(base - QPointF(0, height), base - QPointF(-18 * scale, height + 6 * scale));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 238, 226));
    p.drawEllipse(base - QPointF(-22 * scale, height + 2 * scale), 9 * scale, 7 * scale);
    p.setBrush(iron);
    p.drawChord(QRectF(base.x() + 10 * scale, base.y() - height - 11 * scale, 24 * scale, 14 * scale), 0,
                180 * 16);
}

void paintBench(QPainter &p, double x, double z)
{
    // A wooden bench facing the sea, seen end-on along the promenade.
    const double length = 0.22 * z;
    const QColor wood(124, 84, 52);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 30, 50));
    p.drawPolygon(QPolygonF({ground(x, z), ground(x + 40, z), ground(x + 40, z + length), ground(x, z + length)}));
    p.setBrush(wood.darker(115));
    p.drawPolygon(QPolygonF({ground(x + 4, z, 26), ground(x + 34, z, 26), ground(x + 34, z + length, 26),
                             ground(x + 4, z + length, 26)}));
    p.setBrush(wood);
    p.drawPolygon(QPolygonF({ground(x + 30, z, 30), ground(x + 36, z, 62), ground(x + 36, z + length, 62),
                             ground(x + 30, z + length, 30)}));
    p.setBrush(QColor(40, 40, 40));
    for (const double at : {z + 0.01, z + length - 0.01}) {
        p.drawPolygon(QPolygonF({ground(x + 8, at), ground(x + 10, at), ground(x + 10, at, 26), ground(x + 8, at, 26)}));
        p.drawPolygon(QPolygonF({ground(x + 30, at), ground(x + 32, at), ground(x + 32, at, 26), ground(x + 30, at, 26)}));
    }
}

void paintWalker(QPainter &p, Random &random, double x, double z)
{
    // A passer-by, small and far away.
    const QPointF feet = ground(x, z);
    const double h = 172.0 / z;
    const std::array shirts = {QColor(236, 236, 232), QColor(196, 60, 52), QColor(52, 84, 150),
                               QColor(230, 190, 60), QColor(70, 120, 90)};
    const QColor shirt = shirts[std::size_t(random.next() * shirts.size())];
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 30, 50));
    p.drawEllipse(feet + QPointF(h * 0.2, 0), h * 0.25, h * 0.04);
    p.setBrush(QColor(46, 50, 64));
    p.drawRoundedRect(QRectF(feet.x() - h * 0.1, feet.y() - h * 0.5, h * 0.2, h * 0.5), h * 0.05, h * 0.05);
    p.setBrush(shirt);
    p.drawRoundedRect(QRectF(feet.x() - h * 0.13, feet.y() - h * 0.8, h * 0.26, h * 0.36), h * 0.08,
                      h * 0.08);
    p.setBrush(QColor(178, 126, 92));
    p.drawEllipse(QPointF(feet.x(), feet.y() - h * 0.88), h * 0.075, h * 0.085);
}

// Light film grain and a soft lens: the picture should not look like flat
// vector art.
void develop(QImage &photo, Random &random)
{
    const int w = photo.width();
    const int h = photo.height();
    QImage soft = photo.copy();
    for (int y = 1; y < h - 1; ++y) {
        const auto *above = reinterpret_cast<const QRgb *>(photo.constScanLine(y - 1));
        const auto *row = reinterpret_cast<const QRgb *>(photo.constScanLine(y));
        const auto *below = reinterpret_cast<const QRgb *>(photo.constScanLine(y + 1));
        auto *out = reinterpret_cast<QRgb *>(soft.scanLine(y));
        for (int x = 1; x < w - 1; ++x) {
            int sum[3] = {0, 0, 0};
            const auto add = [&](QRgb c, int weight) {
                sum[0] += qRed(c) * weight;
                sum[1] += qGreen(c) * weight;
                sum[2] += qBlue(c) * weight;
            };
            add(row[x], 8);
            add(row[x - 1], 2);
            add(row[x + 1], 2);
            add(above[x], 2);
            add(below[x], 2);
            out[x] = qRgb(sum[0] / 16, sum[1] / 16, sum[2] / 16);
        }
    }
    const QPointF middle(w / 2.0, h / 2.0);
    const double reach = std::hypot(middle.x(), middle.y());
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(soft.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double r = std::hypot(x - middle.x(), y - middle.y()) / reach;
            const double vignette = 1.0 - 0.14 * r * r * r;
            const double grain = (random.next() + random.next() - 1.0) * 7.0;
            const auto channel = [&](int c, double warm) {
                return std::clamp(int(std::lround(c * vignette * warm + grain)), 0, 255);
            };
            const QRgb c = row[x];
            row[x] = qRgb(channel(qRed(c), 1.015), channel(qGreen(c), 1.0), channel(qBlue(c), 0.985));
        }
    }
    photo = soft;
}

} // namespace

QImage paintPhotograph(int scale)
{
    QImage photo(kPhotoWidth * scale, kPhotoHeight * scale, QImage::Format_RGB32);
    photo.fill(kHaze);
    Random random(20150807);
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        // The scene is laid out in the coordinates of the 800 x 600 picture.
        if (scale != 1)
            p.scale(scale, scale);
        paintSky(p, random);
        paintHeadland(p, random);
        paintSea(p, random);
        paintBeach(p, random);
        paintPromenade(p, random);
        paintBuildings(p, random);

        // Depth-sorted furniture: far things first.
        struct Thing
        {
            double z;
            int kind;
            double x;
        };
        std::vector<Thing> things;
        for (double z = 2.25; z < 40; z *= 1.36)
            things.push_back({z, 0, kPromenadeRight + 60});
        for (const double z : {1.12, 1.9, 2.9, 4.4, 6.6, 10.0, 15.0})
            things.push_back({z, 0, kSeaWall - 110});
        for (double z = 1.45; z < 40; z *= 1.5)
            things.push_back({z, 1, kPromenadeLeft + 24});
        for (double z = 1.75; z < 30; z *= 1.5)
            things.push_back({z, 2, kPromenadeLeft + 20});
        for (const double z : {3.6, 5.1, 7.8, 9.5, 12.5, 18.0, 24.0})
            things.push_back({z, 3, random.between(kPromenadeLeft + 80, kPromenadeRight - 60)});
        std::sort(things.begin(), things.end(), [](const Thing &a, const Thing &b) { return a.z > b.z; });
        for (const Thing &thing : things) {
            switch (thing.kind) {
            case 0: paintPalm(p, random, ground(thing.x, thing.z), 1.0 / thing.z * 1.12); break;
            case 1: paintLamp(p, ground(thing.x, thing.z), 1.0 / thing.z); break;
            case 2: paintBench(p, thing.x, thing.z); break;
            default: paintWalker(p, random, thing.x, thing.z); break;
            }
        }
    }
    develop(photo, random);
    return photo;
}

QImage paintIcon(int size)
{
    // The drawing is laid out on a 144-pixel square.
    constexpr int kSize = 144;
    QImage icon(size, size, QImage::Format_RGB888);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    if (size != kSize)
        p.scale(double(size) / kSize, double(size) / kSize);

    QLinearGradient sky(0, 0, 0, 118);
    sky.setColorAt(0, QColor(52, 150, 246));
    sky.setColorAt(1, QColor(176, 224, 255));
    p.fillRect(0, 0, kSize, kSize, sky);

    const QPointF sun(30, 30);
    QRadialGradient glow(sun, 46);
    glow.setColorAt(0.0, QColor(255, 250, 200, 255));
    glow.setColorAt(0.35, QColor(255, 236, 140, 160));
    glow.setColorAt(1.0, QColor(255, 236, 140, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 46, 46);
    p.setBrush(QColor(255, 214, 40));
    p.drawEllipse(sun, 15, 15);

    QLinearGradient sand(0, 116, 0, kSize);
    sand.setColorAt(0, QColor(246, 222, 160));
    sand.setColorAt(1, QColor(226, 190, 120));
    p.fillRect(QRectF(0, 118, kSize, kSize - 118), sand);
    p.fillRect(QRectF(0, 117, kSize, 2), QColor(210, 180, 120));

    // The zigzag of the disturbance, the same figure as the frames, its
    // colours running through the rainbow along the arc.
    const QPointF centre(66, 64);
    constexpr double kScale = 0.33;
    constexpr double kSquash = 0.78;
    QPainterPath zigzag;
    for (int j = 0; j < 19; ++j) {
        const double angle = (-72.56 + 9.0 * j) * std::numbers::pi / 180.0;
        const double radius = (j % 2 == 0 ? 151.6 : 212.2) * kScale;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle) * kSquash);
        if (j == 0)
            zigzag.moveTo(point);
        else
            zigzag.lineTo(point);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 190), 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(zigzag);
    // Qt's conical gradient turns counter-clockwise with y upwards, so the
    // arc's screen angles change sign; it starts just below the lower end.
    QConicalGradient rainbow(centre, -100);
    const double top = (72.56 + 100.0) / 360.0;
    const double bottom = (-89.44 + 100.0) / 360.0;
    for (int i = 0; i <= 6; ++i) {
        const double t = double(i) / 6;
        rainbow.setColorAt(top + (bottom - top) * t, QColor::fromHsvF(float(t * 0.78), 1.0f, 1.0f));
    }
    rainbow.setColorAt(0.0, QColor::fromHsvF(0.78f, 1.0f, 1.0f));
    rainbow.setColorAt(1.0, QColor::fromHsvF(0.0f, 1.0f, 1.0f));
    p.setPen(QPen(QBrush(rainbow), 6.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(zigzag);
    p.end();
    return icon;
}

QImage paintMaskableIcon(int size)
{
    // The square's corners lie inside the circle: its side is at most the
    // circle's diameter over the square root of two, and even, so that it
    // sits in the middle on whole pixels.
    const int inner = 2 * int(std::floor(size * 0.4 / std::numbers::sqrt2));
    QImage icon(size, size, QImage::Format_RGB888);
    icon.fill(QColor(0x3b, 0x42, 0x52));
    QPainter p(&icon);
    const int offset = (size - inner) / 2;
    p.drawImage(offset, offset, paintIcon(inner));
    p.end();
    return icon;
}

} // namespace assets
