// The flicker analyser's definitions: relative luminance, general and red
// flashes of a pixel whose colours cycle, and the field of view that holds
// the most flashing pixels.

#include "tools/flicker/flashanalysis.h"

#include <QTest>

#include <array>
#include <vector>

using flicker::FlashKind;

class TestFlashAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void luminance_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("expected");
        QTest::newRow("black") << QColor(0, 0, 0) << 0.0;
        QTest::newRow("white") << QColor(255, 255, 255) << 1.0;
        QTest::newRow("mid grey, gamma-decoded") << QColor(128, 128, 128) << 0.21586;
        QTest::newRow("pure green") << QColor(0, 255, 0) << 0.7152;
        // Below the knee of the sRGB curve the decoding is linear.
        QTest::newRow("darkest blue") << QColor(0, 0, 10) << 0.0722 * (10 / 255.0 / 12.92);
    }

    void luminance()
    {
        QFETCH(QColor, colour);
        QFETCH(double, expected);
        QVERIFY2(qAbs(flicker::relativeLuminance(colour.rgb()) - expected) < 1e-5,
                 qPrintable(QString::number(flicker::relativeLuminance(colour.rgb()))));
    }

    void pixelFlashes_data()
    {
        QTest::addColumn<QList<QColor>>("states");
        QTest::addColumn<bool>("general");
        QTest::addColumn<bool>("red");

        const QColor black(0, 0, 0), white(255, 255, 255);
        QTest::newRow("unchanging") << QList<QColor>{white, white, white} << false << false;
        QTest::newRow("black and white") << QList<QColor>{black, white} << true << false;
        // 0.815 and 1: a change of 0.185, but the darker side is not below 0.8.
        QTest::newRow("two bright states")
            << QList<QColor>{QColor(233, 233, 233), white} << false << false;
        QTest::newRow("darker side just below 0.8")
            << QList<QColor>{QColor(231, 231, 231), white} << true << false;
        // Luminance 0.141 and 0.235: a change of 0.093.
        QTest::newRow("greys too close") << QList<QColor>{QColor(105, 105, 105), QColor(133, 133, 133)}
                                         << false << false;
        // The frames' colours: the light red is still saturated
        // (R / (R + G + B) = 0.81 of the linear values).
        QTest::newRow("light red, lime, blue")
            << QList<QColor>{QColor(253, 94, 95), QColor(0, 255, 0), QColor(0, 0, 255)} << true
            << true;
        QTest::newRow("red and black") << QList<QColor>{QColor(255, 0, 0), black} << true << true;
        // Saturated, but (R - G - B) x 320 changes by only 14.5.
        QTest::newRow("dark red and black") << QList<QColor>{QColor(60, 0, 0), black} << false
                                            << false;
        // A large change of the red value, from and to a red that is not
        // saturated (R / (R + G + B) = 0.73).
        QTest::newRow("pink and grey") << QList<QColor>{QColor(255, 120, 120), QColor(40, 40, 40)}
                                       << true << false;
        // No step changes the luminance by more than 0.065, but two steps up
        // and two down make one rise of 0.127 and one fall of 0.127.
        QTest::newRow("small steps, one transition each way")
            << QList<QColor>{QColor(89, 89, 89), QColor(112, 112, 112), QColor(131, 131, 131),
                             QColor(112, 112, 112)}
            << true << false;
        // Up by 0.127, then down by 0.052, up by 0.013 and down by 0.088:
        // no fall of 0.1 follows or precedes the rise.
        QTest::newRow("one rise, the falls between smaller rises")
            << QList<QColor>{QColor(89, 89, 89), QColor(131, 131, 131), QColor(116, 116, 116),
                             QColor(120, 120, 120)}
            << false << false;
    }

    void pixelFlashes()
    {
        QFETCH(QList<QColor>, states);
        QFETCH(bool, general);
        QFETCH(bool, red);
        std::vector<QRgb> rgb;
        for (const QColor &colour : states)
            rgb.push_back(colour.rgb());
        QCOMPARE(flicker::flashes(rgb, FlashKind::General), general);
        QCOMPARE(flicker::flashes(rgb, FlashKind::Red), red);
    }

    // Where the flashing pixels are: a field of 341 x 256 anywhere in a
    // picture of 800 x 600, with two blocks of flashing pixels too far apart
    // to share one field.
    void largestField()
    {
        const QSize picture(800, 600);
        std::vector<bool> flashing(std::size_t(picture.width() * picture.height()));
        const auto fill = [&](const QRect &block) {
            for (int y = block.top(); y <= block.bottom(); ++y)
                for (int x = block.left(); x <= block.right(); ++x)
                    flashing[std::size_t(y * picture.width() + x)] = true;
        };
        fill(QRect(0, 0, 100, 100));       // 10,000 pixels in a corner
        fill(QRect(600, 400, 150, 100));   // 15,000 pixels further on
        const flicker::FieldShare best = flicker::largestFieldShare(flashing, picture, {341, 256});
        QCOMPARE(best.pixels, 15000LL);
        QCOMPARE(best.share, 15000 / (341.0 * 256.0));
        QVERIFY(best.field.contains(QRect(600, 400, 150, 100)));
        QCOMPARE(best.field.size(), QSize(341, 256));

        // In a picture smaller than the field, the share is still of the
        // whole field.
        const std::vector<bool> all(100 * 50, true);
        QCOMPARE(flicker::largestFieldShare(all, {100, 50}, {341, 256}).share,
                 5000 / (341.0 * 256.0));
    }

    void flashingPixelsOfPictures()
    {
        QImage photo(4, 2, QImage::Format_RGB32);
        photo.fill(QColor(90, 140, 200));
        std::vector<QImage> cycle(3, photo);
        const std::array<QColor, 3> frame = {QColor(253, 94, 95), QColor(0, 255, 0),
                                             QColor(0, 0, 255)};
        for (int i = 0; i < 3; ++i)
            cycle[std::size_t(i)].setPixelColor(2, 1, frame[std::size_t(i)]);
        const std::vector<bool> general = flicker::flashingPixels(cycle, FlashKind::General);
        std::vector<bool> expected(8, false);
        expected[6] = true;
        QCOMPARE(general, expected);
        QCOMPARE(flicker::flashingPixels(cycle, FlashKind::Red), expected);
    }
};

QTEST_APPLESS_MAIN(TestFlashAnalysis)
#include "tst_flashanalysis.moc"
