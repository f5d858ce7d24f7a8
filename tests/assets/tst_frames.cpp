// The 48 frames of the disturbance as the program registers them: their
// names and order, their sizes, and the rules every picture follows.

#include "Unit1.h"

#include "assets/framenames.h"

#include "toolkit/exceptions.h"
#include "toolkit/pngimage.h"
#include "toolkit/resourcestore.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One row of kStages: what a frame's name starts with and the ordinary-density size its six frames
// share. The blind spot takes index 0, so aura stage n is found at kStages[n], while a test
// counting levels from 1 reads kStages[level - 1].
struct Stage
{
    // Everything before the side letter. For an aura that includes the hyphen, since frameName()
    // adds none: "aura1-" gives aura1-l1, "blindspot" gives blindspotl1.
    const char *stem;
    int width;
    int height;
};

// Indexed by AuraLevel - 1.
constexpr std::array<Stage, 8> kStages = {{
    {assets::kFrameStems[0], 19, 35},
    {assets::kFrameStems[1], 39, 72},
    {assets::kFrameStems[2], 69, 128},
    {assets::kFrameStems[3], 99, 184},
    {assets::kFrameStems[4], 129, 240},
    {assets::kFrameStems[5], 159, 296},
    {assets::kFrameStems[6], 189, 352},
    {assets::kFrameStems[7], 219, 408},
}};

QByteArray frameName(const Stage &stage, char side, int number)
{
    // The stem becomes a QByteArray first so that + appends the letter; a bare char pointer plus a
    // char would move the pointer instead.
    return QByteArray(stage.stem) + side + QByteArray::number(number);
}

// Goes through the store by name, as the program's pictures do, so an unregistered name throws
// vz::EResNotFound out of the calling test.
QImage loadFrame(const QByteArray &name)
{
    vz::PngImage image;
    image.LoadFromStore(name);
    return image.pixels();
}

// Drops the colours, so that frames which differ only in colour compare equal with a plain
// QCOMPARE.
QImage alphaOf(const QImage &frame)
{
    return frame.convertToFormat(QImage::Format_Alpha8);
}

// The double-density variant registered beside a frame, straight alpha.
QImage loadFrame2x(const QByteArray &name)
{
    vz::PngImage image;
    // The name has to be a registered one: the entry found is dereferenced at once.
    image.LoadFromBytes(vz::ResourceStore::instance().Find(name)->bytes2x);
    return image.pixels();
}

// Each 2 x 2 block of `alpha` averaged into one pixel, rounded.
QImage halved(const QImage &alpha)
{
    // Both sides of `alpha` must be even, as those of a double-density frame are. QSize rounds
    // when divided, so a height of 5 would become 3 and the last round would read rows 4 and 5,
    // past the end.
    QImage half(alpha.size() / 2, QImage::Format_Alpha8);
    for (int y = 0; y < half.height(); ++y) {
        const uchar *top = alpha.constScanLine(2 * y);
        const uchar *bottom = alpha.constScanLine(2 * y + 1);
        uchar *out = half.scanLine(y);
        // Adding 2 before dividing by 4 rounds to nearest: 255, 255, 0 and 0 sum to 510 and give
        // 128, not 127. The largest sum, 1020, still gives 255, so the result fits a byte.
        for (int x = 0; x < half.width(); ++x)
            out[x] = uchar((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) / 4);
    }
    return half;
}

// The blind spot of the l frames, '#' opaque.
constexpr std::array<const char *, 35> kBlindSpot = {
    "...................", "...................", "...................", "...................",
    "...................",
    "..........#........", // row 5
    "..........#........", ".........##........", ".........##........", "........###........",
    "......#.###........", // row 10
    "......####.........", "......####.........", ".....######........", "...#########.......",
    "..############.....", // row 15
    "...############....", "...#############...", "....###########....", "....#########......",
    "....#######........", // row 20
    "....######.........", "....######.........", ".....#####.........", "......##.##........",
    "......##..#........", // row 25
    "......#............", "......#............", "...................", "...................",
    "...................", // row 30
    "...................", "...................", "...................", "...................",
};

// The centre line's corners in the coordinates of aura stage 7.
constexpr std::array<QPointF, 19> kCorners = {{
    {48.3, 49.6},   {97.4, 4.2},    {90.8, 70.7},   {151.5, 42.7},  {124.7, 103.9},
    {191.0, 96.0},  {146.6, 145.9}, {212.2, 159.0}, {154.5, 192.7}, {212.8, 225.3},
    {147.5, 239.6}, {192.9, 288.7}, {126.4, 282.1}, {154.4, 342.8}, {93.2, 316.0},
    {101.1, 382.3}, {51.2, 337.9},  {38.1, 403.5},  {4.4, 345.8},
}};

// The line's Gaussian edge never quite reaches 255 away from the centre line
// itself: a corner pixel whose centre lies 0.64 from the corner, like the tip
// P7 at stage 7, gets 254.
constexpr int kOpaque = 250;

} // namespace

// QtTest runs each private slot as a test, once per row of the slot of the same name ending in
// _data. The tests keep no state between them and load what they need from the store. stageRules()
// ties the alpha of a stage's six frames together, which is why the landmark, corner and extent
// tests each measure only one l frame.
class TestFrames : public QObject
{
    Q_OBJECT

private slots:
    void registeredBeforeMainInOrder()
    {
        // Using AuraLevel links in the module of the main window, whose
        // initialisation filled the store before main() started.
        QCOMPARE(AuraLevel, 0);

        // Ordered by stage, then side, then number, with the blind spot last, although kStages
        // puts it first. A frame added, dropped or registered in another order has to be changed
        // here too.
        const QList<QByteArray> expected = {
            "aura1-l1",    "aura1-l2",    "aura1-l3",    "aura1-r1",    "aura1-r2",    "aura1-r3",
            "aura2-l1",    "aura2-l2",    "aura2-l3",    "aura2-r1",    "aura2-r2",    "aura2-r3",
            "aura3-l1",    "aura3-l2",    "aura3-l3",    "aura3-r1",    "aura3-r2",    "aura3-r3",
            "aura4-l1",    "aura4-l2",    "aura4-l3",    "aura4-r1",    "aura4-r2",    "aura4-r3",
            "aura5-l1",    "aura5-l2",    "aura5-l3",    "aura5-r1",    "aura5-r2",    "aura5-r3",
            "aura6-l1",    "aura6-l2",    "aura6-l3",    "aura6-r1",    "aura6-r2",    "aura6-r3",
            "aura7-l1",    "aura7-l2",    "aura7-l3",    "aura7-r1",    "aura7-r2",    "aura7-r3",
            "blindspotl1", "blindspotl2", "blindspotl3", "blindspotr1", "blindspotr2", "blindspotr3",
        };
        QList<QByteArray> names;
        for (const vz::ResourceEntry &entry : vz::ResourceStore::instance().entries()) {
            names.append(entry.name);
            QCOMPARE(entry.type, QByteArray("PNG"));
        }
        // Comparing whole lists catches a missing, extra or repeated name as well as a wrong
        // order.
        QCOMPARE(names, expected);
    }

    void everyFrameLoadsAtItsStageSize_data()
    {
        // The column names and types have to match the QFETCH lines of the test, which look them
        // up by name when it runs.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QSize>("size");
        for (const Stage &stage : kStages)
            for (const char side : {'l', 'r'})
                for (int number = 1; number <= 3; ++number) {
                    const QByteArray name = frameName(stage, side, number);
                    QTest::newRow(name.constData()) << name << QSize(stage.width, stage.height);
                }
    }

    void everyFrameLoadsAtItsStageSize()
    {
        QFETCH(QByteArray, name);
        QFETCH(QSize, size);

        vz::PngImage image;
        image.LoadFromStore(name);
        // Width and height are compared one by one, so a failure tells which of them is off.
        QCOMPARE(image.width(), size.width());
        QCOMPARE(image.height(), size.height());

        // The file the build left beside the program is the one embedded.
        QFile file(QStringLiteral(VIZMORA_GENERATED_ASSETS_DIR "/frames/%1.png").arg(QLatin1String(name)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // Compares the encoded files byte for byte, which is stricter than comparing pixels: the
        // same picture compressed differently would fail.
        QCOMPARE(vz::ResourceStore::instance().Find(name)->bytes, file.readAll());
    }

    void namesAreFoundWithoutRegardToCase_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("registered");
        QTest::newRow("upper case") << QByteArray("AURA1-L1") << QByteArray("aura1-l1");
        QTest::newRow("capitalised") << QByteArray("Blindspotr2") << QByteArray("blindspotr2");
    }

    void namesAreFoundWithoutRegardToCase()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, registered);
        const vz::ResourceEntry *entry = vz::ResourceStore::instance().Find(name);
        // Ends the test on a null entry, before the next line dereferences it.
        QVERIFY(entry);
        QCOMPARE(entry->name, registered);
        // Find() was asked directly above; this shows that LoadFromStore() ignores case as well
        // and reaches the same picture.
        QCOMPARE(loadFrame(name), loadFrame(registered));
    }

    // Near misses, each breaking one rule of the names. "aura3-r" begins three registered names,
    // so it would load if the lookup accepted a partial match.
    void unknownNamesFail_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("aura stage above 7") << QByteArray("aura8-l1");
        QTest::newRow("aura name without hyphen") << QByteArray("aura1l1");
        QTest::newRow("blind-spot name with hyphen") << QByteArray("blindspot-l1");
        QTest::newRow("frame number above 3") << QByteArray("aura3-r4");
        QTest::newRow("prefix of a name") << QByteArray("aura3-r");
        QTest::newRow("empty name") << QByteArray();
    }

    // Tries the failing load twice: on an image that already holds a picture, which must keep it,
    // and on a new one, which must stay empty.
    void unknownNamesFail()
    {
        QFETCH(QByteArray, name);
        // The message quotes the name as it was asked for; the empty name leaves just the two
        // quotation marks.
        const QString message = QStringLiteral("Resource \"%1\" not found").arg(QLatin1String(name));

        const QImage before = loadFrame("aura2-l3");
        vz::PngImage loaded;
        loaded.LoadFromStore("aura2-l3");
        // Written out as try and catch because the message is compared too. QFAIL returns from the
        // test, so the lines after the block run only when the load threw the expected type.
        try {
            loaded.LoadFromStore(name);
            QFAIL("an unknown name loaded");
        } catch (const vz::EResNotFound &e) {
            QCOMPARE(e.message(), message);
        }
        // A failed load must not clear or replace the picture loaded before.
        QCOMPARE(loaded.pixels(), before);

        vz::PngImage fresh;
        QVERIFY_THROWS_EXCEPTION(vz::EResNotFound, fresh.LoadFromStore(name));
        QVERIFY(fresh.isEmpty());
    }

    // Levels run from 1 to 8 and level 1 is the blind spot. doubleDensityRules() takes its rows
    // from here as well, so a change affects both tests.
    void stageRules_data()
    {
        QTest::addColumn<int>("level");
        for (int level = 1; level <= 8; ++level)
            QTest::addRow("%s", kStages[level - 1].stem) << level;
    }

    // Within a stage: the same alpha in all three colours, the r frames the
    // mirror of the l frames, every visible pixel in the frame's colour.
    void stageRules()
    {
        QFETCH(int, level);
        const Stage &stage = kStages[level - 1];
        const bool blindSpot = level == 1;
        // Indexed by frame number - 1. Only the first colour depends on the stage: pure red for
        // the blind spot, a lighter red for the auras.
        const std::array<QRgb, 3> colours = {blindSpot ? qRgb(255, 0, 0) : qRgb(253, 94, 95),
                                             qRgb(0, 255, 0), qRgb(0, 0, 255)};
        // Fully transparent pixels have a fixed colour too. The grey can be read back only from
        // straight alpha; premultiplied storage would turn it into black.
        const QRgb underTransparent = blindSpot ? qRgb(0, 0, 0) : qRgb(128, 128, 128);

        // Frame l1 is the reference. The l frames must equal its alpha and each r frame must
        // mirror its l frame, so all six end up with one shape.
        const QImage alpha = alphaOf(loadFrame(frameName(stage, 'l', 1)));
        for (int number = 1; number <= 3; ++number) {
            const QImage left = loadFrame(frameName(stage, 'l', number));
            const QImage right = loadFrame(frameName(stage, 'r', number));
            QCOMPARE(alphaOf(left), alpha);
            QCOMPARE(right, left.mirrored(true, false));

            // Counted because a wholly transparent frame would otherwise pass the colour check
            // below without a single coloured pixel.
            int visible = 0;
            for (int y = 0; y < left.height(); ++y)
                for (int x = 0; x < left.width(); ++x) {
                    const QRgb pixel = left.pixel(x, y);
                    const QRgb expected = qAlpha(pixel) > 0 ? colours[number - 1] : underTransparent;
                    visible += qAlpha(pixel) > 0;
                    // qRgb() sets the alpha to 255 on both sides, so a half-transparent edge pixel
                    // is judged by its colour alone.
                    if (qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)) != expected)
                        QFAIL(qPrintable(QStringLiteral("frame %1, pixel (%2, %3) is #%4")
                                             .arg(number).arg(x).arg(y)
                                             .arg(pixel, 8, 16, QLatin1Char('0'))));
                }
            QVERIFY(visible > 0);
        }
    }

    // The double-density frames: twice the size, the same rules within the
    // stage, and reduced by 2 the ordinary frame within rounding.
    void doubleDensityRules_data() { stageRules_data(); }

    void doubleDensityRules()
    {
        QFETCH(int, level);
        const Stage &stage = kStages[level - 1];
        const QImage alpha = alphaOf(loadFrame2x(frameName(stage, 'l', 1)));
        // The blind spot, 19 x 35, must come as 38 x 70 here. The exact doubling also gives
        // halved() the even sides it needs.
        QCOMPARE(alpha.size(), QSize(stage.width, stage.height) * 2);
        for (int number = 1; number <= 3; ++number) {
            const QImage ordinary = loadFrame(frameName(stage, 'l', number));
            const QImage left = loadFrame2x(frameName(stage, 'l', number));
            const QImage right = loadFrame2x(frameName(stage, 'r', number));
            QCOMPARE(alphaOf(left), alpha);
            QCOMPARE(right, left.mirrored(true, false));

            // Every visible pixel in the colour of the ordinary frame.
            QRgb colour = 0;
            // Takes the first fully opaque pixel. Its value carries alpha 255 in the top byte and
            // so cannot be 0, which leaves 0 free to mean that none was found.
            for (int y = 0; y < ordinary.height() && !colour; ++y)
                for (int x = 0; x < ordinary.width() && !colour; ++x)
                    if (qAlpha(ordinary.pixel(x, y)) == 255)
                        colour = ordinary.pixel(x, y);
            QVERIFY(colour);
            for (int y = 0; y < left.height(); ++y)
                for (int x = 0; x < left.width(); ++x) {
                    const QRgb pixel = left.pixel(x, y);
                    // Setting the alpha bits to 255 lets blended edge pixels be compared with the
                    // opaque colour. The colour under fully transparent pixels is not checked at
                    // this density.
                    if (qAlpha(pixel) > 0 && (pixel | 0xff000000u) != colour)
                        QFAIL(qPrintable(QStringLiteral("frame %1, pixel (%2, %3) is #%4")
                                             .arg(number).arg(x).arg(y)
                                             .arg(pixel, 8, 16, QLatin1Char('0'))));
                }

            // Only the alpha is averaged, since the visible colour has just been shown to be
            // uniform.
            const QImage reduced = halved(alphaOf(left));
            const QImage expected = alphaOf(ordinary);
            int largest = 0;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    largest = std::max(largest, std::abs(int(reduced.constScanLine(y)[x])
                                                         - int(expected.constScanLine(y)[x])));
            // Two levels out of 255 may separate the two densities at any pixel; the largest
            // difference is reported.
            QVERIFY2(largest <= 2, qPrintable(QStringLiteral("frame %1 differs by %2 levels")
                                                  .arg(number).arg(largest)));
        }

        // The blind spot stays solid: each pixel of its mask a 2 x 2 block.
        if (level == 1)
            QCOMPARE(alpha, alphaOf(loadFrame("blindspotl1")).scaled(alpha.size()));
    }

    void doubleDensityFilesAreTheEmbeddedOnes()
    {
        for (const vz::ResourceEntry &entry : vz::ResourceStore::instance().entries()) {
            QFile file(QStringLiteral(VIZMORA_GENERATED_ASSETS_DIR "/frames/%1@2x.png")
                           .arg(QLatin1String(entry.name)));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QCOMPARE(entry.bytes2x, file.readAll());
        }
    }

    // Looks at frame 2 of each side only; stageRules() extends the result to frames 1 and 3.
    void blindSpotIsItsExactMask()
    {
        for (const char side : {'l', 'r'}) {
            const QImage frame = loadFrame(QByteArray("blindspot") + side + '2');
            int opaque = 0;
            QRect bounds;
            for (int y = 0; y < 35; ++y)
                for (int x = 0; x < 19; ++x) {
                    // The mask is drawn for the l frames. For an r frame the columns run backwards
                    // over the width of 19, so x = 0 reads column 18.
                    const int column = side == 'l' ? x : 18 - x;
                    const int expected = kBlindSpot[std::size_t(y)][column] == '#' ? 255 : 0;
                    QCOMPARE(qAlpha(frame.pixel(x, y)), expected);
                    if (expected) {
                        ++opaque;
                        // A null rectangle united with another gives that other one, so the first
                        // opaque pixel starts the bounds.
                        bounds |= QRect(x, y, 1, 1);
                    }
                }
            // Every pixel has matched kBlindSpot by now, so this count and the bounds below guard
            // the table itself: an edit to the mask has to change them as well. Columns 2 to 15
            // mirror to 18 - 15 = 3 and 18 - 2 = 16.
            QCOMPARE(opaque, 126);
            QCOMPARE(bounds, side == 'l' ? QRect(QPoint(2, 5), QPoint(15, 27))
                                         : QRect(QPoint(3, 5), QPoint(16, 27)));
        }
    }

    void landmarksOfTheLargestStage_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("opaque");
        // P7 and P8 are entries 7 and 8 of kCorners, counted from 0 and cut to whole pixels:
        // (154.5, 192.7) becomes (154, 192). The two clear points show that the line is an
        // outline, empty inside and out.
        QTest::newRow("outward tip P7") << QPoint(212, 159) << true;
        QTest::newRow("inward corner P8") << QPoint(154, 192) << true;
        QTest::newRow("centre of the image") << QPoint(109, 204) << false;
        QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    }

    void landmarksOfTheLargestStage()
    {
        QFETCH(QPoint, pixel);
        QFETCH(bool, opaque);
        const int alpha = qAlpha(loadFrame("aura7-l1").pixel(pixel));
        // On the line a lower bound is enough; off it the alpha must be exactly 0, so even a faint
        // haze fails.
        if (opaque)
            QVERIFY2(alpha >= kOpaque, qPrintable(QString::number(alpha)));
        else
            QCOMPARE(alpha, 0);
    }

    void centreLineCornersAreOpaque_data()
    {
        QTest::addColumn<int>("auraStage");
        QTest::addColumn<int>("minimumAlpha");
        // The smaller stages are held to 240 rather than kOpaque. Stage 1 has no row here;
        // lineExtentPerStage() does measure it.
        for (int stage = 2; stage <= 7; ++stage)
            QTest::addRow("aura stage %d", stage) << stage << (stage == 7 ? kOpaque : 240);
    }

    void centreLineCornersAreOpaque()
    {
        QFETCH(int, auraStage);
        QFETCH(int, minimumAlpha);
        const Stage &stage = kStages[std::size_t(auraStage)];
        const QImage frame = loadFrame(frameName(stage, 'l', 3));
        // 219 x 408 is the size of aura stage 7, in whose coordinates kCorners is given, so both
        // factors are 1 there. At stage 2, 69 x 128, P7 (212.2, 159.0) becomes (66.9, 49.9).
        const double sx = stage.width / 219.0;
        const double sy = stage.height / 408.0;
        for (std::size_t j = 0; j < kCorners.size(); ++j) {
            // Truncating picks the pixel that contains the point, as pixel k covers k up to k + 1:
            // (66.9, 49.9) lies in pixel (66, 49).
            const QPoint pixel(int(kCorners[j].x() * sx), int(kCorners[j].y() * sy));
            QVERIFY2(qAlpha(frame.pixel(pixel)) >= minimumAlpha,
                     qPrintable(QStringLiteral("P%1 at (%2, %3) has alpha %4")
                                    .arg(j).arg(pixel.x()).arg(pixel.y())
                                    .arg(qAlpha(frame.pixel(pixel)))));
        }
    }

    void lineExtentPerStage_data()
    {
        QTest::addColumn<int>("auraStage");
        QTest::addColumn<int>("halfOpaquePixels");
        QTest::addColumn<int>("alphaSum"); // in units of full opacity
        QTest::newRow("aura stage 1") << 1 << 380 << 380;
        QTest::newRow("aura stage 2") << 2 << 1210 << 1200;
        QTest::newRow("aura stage 3") << 3 << 2510 << 2500;
        QTest::newRow("aura stage 4") << 4 << 4280 << 4260;
        QTest::newRow("aura stage 5") << 5 << 6520 << 6490;
        QTest::newRow("aura stage 6") << 6 << 9210 << 9190;
        QTest::newRow("aura stage 7") << 7 << 12410 << 12360;
    }

    // The line's width and softness, scaled to each stage: the number of
    // pixels at least half opaque and the total coverage.
    void lineExtentPerStage()
    {
        QFETCH(int, auraStage);
        QFETCH(int, halfOpaquePixels);
        QFETCH(int, alphaSum);
        const QImage frame = loadFrame(frameName(kStages[std::size_t(auraStage)], 'l', 2));
        int halfOpaque = 0;
        qint64 sum = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const int a = qAlpha(frame.pixel(x, y));
                // 128 is the first whole alpha above half of 255, which is 127.5.
                halfOpaque += a >= 128;
                sum += a;
            }
        // The allowance is a share of the expected value, so it grows with the stage: 380 pixels
        // at stage 1 may be off by 15, 12410 at stage 7 by 496.
        constexpr double kTolerance = 0.04;
        QVERIFY2(std::abs(halfOpaque - halfOpaquePixels) <= kTolerance * halfOpaquePixels,
                 qPrintable(QString::number(halfOpaque)));
        QVERIFY2(std::abs(sum / 255.0 - alphaSum) <= kTolerance * alphaSum,
                 qPrintable(QString::number(sum / 255.0)));
    }
};

QTEST_MAIN(TestFrames)
#include "tst_frames.moc"
