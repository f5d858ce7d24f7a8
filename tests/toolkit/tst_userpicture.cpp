// Decoding a picture a person brings: which files are refused and why,
// orientation, scaling to cover, and pictures far too large to decode whole.

#include "picturefixtures.h"

#include "toolkit/userpicture.h"

#include <QImageReader>
#include <QTest>

using vz::UserPicture;
using Problem = vz::UserPicture::Problem;
using namespace vz::pictures;

Q_DECLARE_METATYPE(Problem)

namespace {

// Picture areas as the page asks for them: the largest it asks for, and a
// phone's.
constexpr QSize kLargeCover(2560, 2560);
constexpr QSize kPhoneCover(1080, 1920);

QImage sample(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 128));
    return image;
}

// A landscape picture, blue but for a red square in the top-left corner as
// stored, large enough that JPEG keeps the colours apart.
QImage marked()
{
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

// Which corner the red square is in: "top-left", "top-right",
// "bottom-left", "bottom-right", or "none" / "several".
QString redCorner(const QImage &image)
{
    const int right = image.width() - 4;
    const int bottom = image.height() - 4;
    const struct {
        const char *name;
        QPoint at;
    } corners[] = {{"top-left", {3, 3}}, {"top-right", {right, 3}},
                   {"bottom-left", {3, bottom}}, {"bottom-right", {right, bottom}}};
    QStringList red;
    for (const auto &corner : corners)
        if (isRed(image.pixel(corner.at)))
            red << QLatin1String(corner.name);
    return red.isEmpty() ? QStringLiteral("none") : red.size() > 1 ? QStringLiteral("several") : red.front();
}

bool jpegPluginPresent()
{
    return QImageReader::supportedImageFormats().contains("jpeg");
}

} // namespace

class TestUserPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The native build reads JPEG through Debian's Qt plugin, as the
        // browser build does through the one it links.
        if (!jpegPluginPresent())
            QSKIP("Qt's JPEG plugin is missing: this machine cannot run these tests");
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QSize>("stored");

        const QByteArray png = encode(sample({120, 80}), "png");
        const QByteArray jpeg = encode(sample({120, 80}), "jpeg");
        const QSize unknown;

        QTest::newRow("empty") << QByteArray() << kLargeCover << Problem::Empty << unknown;
        QTest::newRow("text") << QByteArray("Holiday pictures, to sort\n") << kLargeCover
                              << Problem::NotAPicture << unknown;
        QTest::newRow("HTML") << QByteArray("<!DOCTYPE html>\n<html><body><img src=a.jpg></body></html>")
                              << kLargeCover << Problem::NotAPicture << unknown;
        QTest::newRow("zip") << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + QByteArray(60, 'z')
                             << kLargeCover << Problem::NotAPicture << unknown;
        QTest::newRow("video in an ISO media file")
            << bigEndian32(24) + "ftypisom" + bigEndian32(512) + "isomiso2mp41" << kLargeCover
            << Problem::NotAPicture << unknown;
        QTest::newRow("'BM' text, not a bitmap") << QByteArray("BMW parts list, 2026 edition") << kLargeCover
                                                  << Problem::NotAPicture << unknown;

        QTest::newRow("PNG signature alone") << kPngSignature << kLargeCover << Problem::Damaged << unknown;
        QTest::newRow("JPEG signature alone") << QByteArray("\xff\xd8\xff", 3) << kLargeCover
                                              << Problem::Damaged << unknown;
        QTest::newRow("garbage after the PNG signature")
            << kPngSignature + QByteArray("this is not a chunk at all, only words") << kLargeCover
            << Problem::Damaged << unknown;
        QTest::newRow("garbage after the JPEG signature")
            << QByteArray("\xff\xd8\xff", 3) + QByteArray("this is not a segment at all") << kLargeCover
            << Problem::Damaged << unknown;

        // Cut short: the header is whole, so the size is known.
        QTest::newRow("truncated PNG") << png.left(png.size() * 2 / 3) << kLargeCover << Problem::Damaged
                                       << QSize(120, 80);
        QTest::newRow("PNG without its end chunk") << png.left(png.size() - 12) << kLargeCover
                                                   << Problem::Damaged << QSize(120, 80);
        // Cut in its scan, where libjpeg fills the rest with grey and Qt
        // reports success.
        const qsizetype scan = jpeg.indexOf("\xff\xda");
        QTest::newRow("truncated JPEG") << jpeg.left(scan + (jpeg.size() - scan) / 2) << kLargeCover
                                        << Problem::Damaged << QSize(120, 80);
        // The markers whole, the scan's data not: only libjpeg's warning
        // tells.
        QTest::newRow("JPEG cut in its scan, the end marker put back")
            << jpeg.left(scan + (jpeg.size() - scan) / 2) + "\xff\xd9" << kLargeCover << Problem::Damaged
            << QSize(120, 80);
        QTest::newRow("JPEG without its end marker") << jpeg.left(jpeg.size() - 2) << kLargeCover
                                                     << Problem::Damaged << QSize(120, 80);
        QTest::newRow("JPEG cut in its headers, after the frame header") << jpeg.left(scan) << kLargeCover
                                                                         << Problem::Damaged << QSize(120, 80);
        QTest::newRow("JPEG cut in its headers, before the frame header")
            << jpeg.left(jpeg.indexOf("\xff\xc0")) << kLargeCover << Problem::Damaged << unknown;

        const qsizetype idat = png.indexOf("IDAT") - 4;
        QByteArray badChecksum = png;
        badChecksum[idat + 20] = char(badChecksum[idat + 20] ^ 0x5a);
        QTest::newRow("PNG chunk with a changed byte") << badChecksum << kLargeCover << Problem::Damaged
                                                       << QSize(120, 80);
        // Checksums right, the compressed data itself broken: only the
        // decoder can notice.
        const quint32 idatLength = quint32(png.mid(idat, 4).toHex().toUInt(nullptr, 16));
        QByteArray scrambled = png.mid(idat + 8, idatLength);
        for (qsizetype i = 2; i < scrambled.size(); i += 3)
            scrambled[i] = char(scrambled[i] ^ 0xa5);
        QTest::newRow("PNG with corrupt image data")
            << png.left(idat) + pngChunk("IDAT", scrambled) + pngChunk("IEND", {}) << kLargeCover
            << Problem::Damaged << QSize(120, 80);
        QTest::newRow("PNG with its image data cut short")
            << png.left(idat) + pngChunk("IDAT", png.mid(idat + 8, idatLength / 3)) + pngChunk("IEND", {})
            << kLargeCover << Problem::Damaged << QSize(120, 80);
        QByteArray badHeader = png;
        badHeader[16 + 3] = char(badHeader[16 + 3] ^ 0x01); // the width, under the header's checksum
        QTest::newRow("PNG header with a changed byte") << badHeader << kLargeCover << Problem::Damaged
                                                        << unknown;

        // The height left to a DNL marker, which libjpeg does not read;
        // a frame header after the scan does not count.
        QByteArray noHeight = flatJpeg({640, 0});
        noHeight.insert(noHeight.size() - 2, flatJpeg({640, 480}, false).mid(2 + 69, 13));
        QTest::newRow("JPEG frame header without a height, then another") << noHeight << kLargeCover
                                                                          << Problem::Damaged << unknown;

        // Enormous: refused from the header, before a pixel is decoded.
        QTest::newRow("valid PNG of 24000 x 24000") << blankPng({24000, 24000}) << kLargeCover
                                                    << Problem::TooLarge << QSize(24000, 24000);
        // One pixel a side past 128 MB at 4 bytes a pixel.
        QTest::newRow("valid PNG of 5793 x 5793") << blankPng({5793, 5793}) << kLargeCover
                                                  << Problem::TooLarge << QSize(5793, 5793);
        QTest::newRow("PNG header claiming 65535 x 65535") << pngHeaderOnly({65535, 65535}) << kLargeCover
                                                           << Problem::TooLarge << QSize(65535, 65535);
        QTest::newRow("PNG header claiming 2^31-1 x 2^31-1")
            << pngHeaderOnly({0x7fffffff, 0x7fffffff}) << kLargeCover << Problem::TooLarge
            << QSize(0x7fffffff, 0x7fffffff);
        // libjpeg decodes at 1/8 at the most: 8192 x 8192 pixels are 256 MB.
        QTest::newRow("JPEG header claiming 65535 x 65535") << flatJpeg({65535, 65535}, false) << kLargeCover
                                                            << Problem::TooLarge << QSize(65535, 65535);
        // 30000 x 30000 decodes to 3750 x 3750 at 1/8, enough for a phone's
        // cover but not for a cover as large as the picture.
        QTest::newRow("JPEG header claiming 30000 x 30000, covering it whole")
            << flatJpeg({30000, 30000}, false) << QSize(30000, 30000) << Problem::TooLarge
            << QSize(30000, 30000);
        // A progressive file holds all its coefficients, 2 bytes a pixel
        // at any scale: 12000 x 12000 grey takes 288 MB of them.
        QTest::newRow("progressive JPEG header claiming 12000 x 12000")
            << flatJpeg({12000, 12000}, false, 0xc2) << kPhoneCover << Problem::TooLarge << QSize(12000, 12000);
        QTest::newRow("baseline JPEG header claiming 12000 x 12000, cut short")
            << flatJpeg({12000, 12000}, false) << kPhoneCover << Problem::Damaged << QSize(12000, 12000);
        QTest::newRow("JPEG header claiming 30000 x 20000, cut short")
            << flatJpeg({30000, 20000}, false) << kPhoneCover << Problem::Damaged << QSize(30000, 20000);

        // Pictures the page hands to the browser's own decoder.
        QTest::newRow("WebP, lossy") << webpLossyHeader({640, 480}) << kLargeCover
                                     << Problem::UnsupportedFormat << QSize(640, 480);
        QTest::newRow("WebP, lossless") << webpLosslessHeader({16383, 3}) << kLargeCover
                                        << Problem::UnsupportedFormat << QSize(16383, 3);
        QTest::newRow("WebP, extended") << webpExtendedHeader({24000, 24000}) << kLargeCover
                                        << Problem::UnsupportedFormat << QSize(24000, 24000);
        QTest::newRow("GIF") << gifHeader({320, 200}) << kLargeCover << Problem::UnsupportedFormat
                             << QSize(320, 200);
        QTest::newRow("BMP") << bmpHeader(800, 600) << kLargeCover << Problem::UnsupportedFormat
                             << QSize(800, 600);
        QTest::newRow("BMP stored top row first") << bmpHeader(800, -600) << kLargeCover
                                                  << Problem::UnsupportedFormat << QSize(800, 600);
        QTest::newRow("TIFF") << QByteArray("II*\0\x08\0\0\0", 8) << kLargeCover << Problem::UnsupportedFormat
                              << unknown;
        QTest::newRow("ICO") << QByteArray("\0\0\1\0\1\0\x10\x10", 8) << kLargeCover
                             << Problem::UnsupportedFormat << unknown;
        QTest::newRow("AVIF") << bigEndian32(28) + "ftypavif" + bigEndian32(0) + "avifmif1miaf" << kLargeCover
                              << Problem::UnsupportedFormat << unknown;
        QTest::newRow("HEIC") << bigEndian32(24) + "ftypheic" + bigEndian32(0) + "mif1heic" << kLargeCover
                              << Problem::UnsupportedFormat << unknown;
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, cover);
        QFETCH(Problem, problem);
        QFETCH(QSize, stored);

        const UserPicture picture = vz::decodeUserPicture(bytes, cover);
        QCOMPARE(picture.problem, problem);
        QVERIFY(picture.image.isNull());
        QCOMPARE(picture.stored, stored);
        if (problem != Problem::Damaged && problem != Problem::Empty)
            QCOMPARE(vz::userPictureDimensions(bytes), stored);
    }

    // Every orientation EXIF knows, in both byte orders: the size comes out
    // upright and the stored top-left corner lands where it says.
    void orientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<QString>("corner");

        const QSize landscape(96, 48);
        const QSize portrait(48, 96);
        QTest::newRow("1, as stored") << 1 << true << landscape << "top-left";
        QTest::newRow("2, mirrored") << 2 << false << landscape << "top-right";
        QTest::newRow("3, turned half round") << 3 << true << landscape << "bottom-right";
        QTest::newRow("3, little-endian") << 3 << false << landscape << "bottom-right";
        QTest::newRow("4, flipped") << 4 << true << landscape << "bottom-left";
        QTest::newRow("5, transposed") << 5 << true << portrait << "top-left";
        QTest::newRow("6, turned right") << 6 << true << portrait << "top-right";
        QTest::newRow("6, little-endian") << 6 << false << portrait << "top-right";
        QTest::newRow("7, transversed") << 7 << false << portrait << "bottom-right";
        QTest::newRow("8, turned left") << 8 << true << portrait << "bottom-left";
    }

    void orientation()
    {
        QFETCH(int, orientation);
        QFETCH(bool, bigEndian);
        QFETCH(QSize, upright);
        QFETCH(QString, corner);

        const QByteArray jpeg = withOrientation(encode(marked(), "jpeg", 95), orientation, bigEndian);
        QCOMPARE(vz::userPictureDimensions(jpeg), upright);

        // At full size, and scaled by the reader (the orientation then has
        // to be undone for the size asked for, and applied after).
        for (const QSize cover : {kLargeCover, QSize(24, 24)}) {
            const UserPicture picture = vz::decodeUserPicture(jpeg, cover);
            QCOMPARE(picture.problem, Problem::None);
            QCOMPARE(picture.stored, upright);
            QCOMPARE(picture.image.size(), cover == kLargeCover ? upright : upright / 2);
            QCOMPARE(picture.image.format(), QImage::Format_RGB32);
            QCOMPARE(redCorner(picture.image), corner);
        }
    }

    // An orientation tag that is not one SHORT value is ignored, by the
    // header reader as by Qt's reader, which applies it: both tell the
    // stored size, and the picture comes out as stored.
    void malformedOrientationIgnored_data()
    {
        QTest::addColumn<int>("at"); // from the tag, in the TIFF entry
        QTest::addColumn<QByteArray>("replacement");

        QTest::newRow("two values") << 4 << bigEndian32(2);
        QTest::newRow("a LONG") << 2 << bigEndian16(4);
        QTest::newRow("value 9") << 8 << bigEndian16(9);
        QTest::newRow("value 0") << 8 << bigEndian16(0);
    }

    void malformedOrientationIgnored()
    {
        QFETCH(int, at);
        QFETCH(QByteArray, replacement);

        QByteArray jpeg = withOrientation(encode(marked(), "jpeg", 95), 8);
        const qsizetype tag = jpeg.indexOf(QByteArray("\x01\x12\x00\x03", 4));
        QVERIFY(tag > 0);
        jpeg.replace(tag + at, replacement.size(), replacement);

        QCOMPARE(vz::userPictureDimensions(jpeg), QSize(96, 48));
        const UserPicture picture = vz::decodeUserPicture(jpeg, QSize(24, 24));
        QCOMPARE(picture.problem, Problem::None);
        QCOMPARE(picture.stored, QSize(96, 48));
        QCOMPARE(picture.image.size(), QSize(48, 24));
        QCOMPARE(redCorner(picture.image), QStringLiteral("top-left"));
    }

    // A portrait photograph taken with the phone held upright is stored
    // landscape with orientation 6: the cover is computed on the upright
    // picture, and the reader is asked for the stored orientation's size.
    void portraitPhotoCoversUpright()
    {
        const QByteArray jpeg = withOrientation(encode(sample({800, 600}), "jpeg"), 6);
        const UserPicture picture = vz::decodeUserPicture(jpeg, QSize(300, 300));
        QCOMPARE(picture.problem, Problem::None);
        QCOMPARE(picture.stored, QSize(600, 800));
        QCOMPARE(picture.image.size(), QSize(300, 400));
        QCOMPARE(picture.readerScaledSize, QSize(400, 300));
    }

    void scaledToCover_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<QSize>("expected");

        for (const QByteArray &format : {QByteArray("png"), QByteArray("jpeg")}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s, %s", format.constData(), name) << format;
            };
            row("wider than the cover") << QSize(400, 300) << QSize(200, 200) << QSize(267, 200);
            row("taller than the cover") << QSize(300, 400) << QSize(200, 100) << QSize(200, 267);
            row("cover of another shape") << QSize(401, 301) << QSize(100, 50) << QSize(100, 76);
            row("cover of the same shape") << QSize(400, 300) << QSize(200, 150) << QSize(200, 150);
            row("cover as large as the picture") << QSize(400, 300) << QSize(400, 300) << QSize(400, 300);
            row("one side already as small as the cover's")
                << QSize(400, 300) << QSize(100, 300) << QSize(400, 300);
            row("smaller than the cover: never enlarged") << QSize(400, 300) << QSize(800, 800)
                                                          << QSize(400, 300);
            row("a thin strip") << QSize(1000, 10) << QSize(50, 50) << QSize(1000, 10);
            row("an empty cover side") << QSize(400, 300) << QSize(0, 30) << QSize(40, 30);
            row("no cover: full size") << QSize(400, 300) << QSize() << QSize(400, 300);
        }
    }

    void scaledToCover()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(QSize, cover);
        QFETCH(QSize, expected);

        const QImage original = sample(size);
        const UserPicture picture = vz::decodeUserPicture(encode(original, format), cover);
        QCOMPARE(picture.problem, Problem::None);
        QCOMPARE(picture.stored, size);
        const QImage &image = picture.image;
        QCOMPARE(image.size(), expected);
        QVERIFY2(image.width() >= std::min(cover.width(), size.width())
                     && image.height() >= std::min(cover.height(), size.height()),
                 "the picture must still cover the area");
        // Aspect kept to the rounding of one pixel.
        QVERIFY(qAbs(qint64(image.width()) * size.height() - qint64(image.height()) * size.width())
                <= qMax(size.width(), size.height()));
        QCOMPARE(image.format(), QImage::Format_RGB32);
        // Smoothly scaled, the colours where the original has them: the
        // gradient's centre stays mid red and mid green.
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
        QVERIFY2(qAbs(qRed(centre) - 128) < 12 && qAbs(qGreen(centre) - 128) < 12,
                 qPrintable(QStringLiteral("centre pixel %1").arg(centre, 8, 16)));
    }

    void pngPixelsExactAndAlphaPremultiplied()
    {
        QImage original(5, 3, QImage::Format_ARGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                original.setPixel(x, y, qRgba(x * 50, y * 100, 77, 60 + x * 40));
        const UserPicture withAlpha = vz::decodeUserPicture(encode(original, "png"), kLargeCover);
        QCOMPARE(withAlpha.problem, Problem::None);
        QCOMPARE(withAlpha.image, original.convertToFormat(QImage::Format_ARGB32_Premultiplied));

        // Text and colour chunks are left out before decoding; the samples
        // stay as stored.
        QByteArray tagged = encode(original, "png");
        tagged.insert(8 + 25, pngChunk("gAMA", bigEndian32(100000)) + pngChunk("tEXt", "Comment\0kept out"));
        QCOMPARE(vz::decodeUserPicture(tagged, kLargeCover).image, withAlpha.image);

        const QImage opaque = sample({7, 9});
        const UserPicture withoutAlpha = vz::decodeUserPicture(encode(opaque, "png"), kLargeCover);
        QCOMPARE(withoutAlpha.image.format(), QImage::Format_RGB32);
        QCOMPARE(withoutAlpha.image, opaque);
    }

    // The largest PNG within the limit is decoded whole, then scaled.
    void pngAtTheLimitDecoded()
    {
        const UserPicture picture = vz::decodeUserPicture(blankPng({5792, 5792}), kLargeCover);
        QCOMPARE(picture.problem, Problem::None);
        QCOMPARE(picture.image.size(), kLargeCover);
        QCOMPARE(picture.image.pixel(1280, 1280), qRgb(0, 0, 0));
    }

    // A real JPEG of 30000 x 30000 pixels (3.6 GB decoded whole) comes out
    // through libjpeg's scaled decoding at what covers the area: the reader
    // was asked for the covering size, and nothing of the full size was
    // allocated (Qt's own limit would refuse it).
    void hugeJpegDecodedScaled()
    {
        const QByteArray jpeg = flatJpeg({30000, 30000});
        QCOMPARE(vz::userPictureDimensions(jpeg), QSize(30000, 30000));
        const UserPicture picture = vz::decodeUserPicture(jpeg, kPhoneCover);
        QCOMPARE(picture.problem, Problem::None);
        QCOMPARE(picture.stored, QSize(30000, 30000));
        QCOMPARE(picture.readerScaledSize, QSize(1920, 1920));
        QCOMPARE(picture.image.size(), QSize(1920, 1920));
        QCOMPARE(picture.image.pixel(960, 960), qRgb(128, 128, 128));
    }

    // A camera's 12-megapixel photograph: decoded at a quarter and finished
    // with smooth scaling, close to what scaling the full picture gives.
    void largeJpegDecodedScaled()
    {
        const QImage original = sample({4000, 3000});
        const UserPicture picture = vz::decodeUserPicture(encode(original, "jpeg"), QSize(1000, 1000));
        QCOMPARE(picture.problem, Problem::None);
        QCOMPARE(picture.stored, QSize(4000, 3000));
        QCOMPARE(picture.readerScaledSize, QSize(1334, 1000));
        QCOMPARE(picture.image.size(), QSize(1334, 1000));
        const QImage reference = original.scaled(1334, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (const QPoint at : {QPoint(10, 10), QPoint(667, 500), QPoint(1320, 990)}) {
            const QRgb got = picture.image.pixel(at);
            const QRgb want = reference.pixel(at);
            QVERIFY2(qAbs(qRed(got) - qRed(want)) < 8 && qAbs(qGreen(got) - qGreen(want)) < 8
                         && qAbs(qBlue(got) - qBlue(want)) < 8,
                     qPrintable(QStringLiteral("at %1,%2: %3, not near %4")
                                    .arg(at.x()).arg(at.y()).arg(got, 8, 16).arg(want, 8, 16)));
        }
    }

    // Bytes after the end marker (another picture, a maker's trailer) do not
    // make a JPEG damaged; the first picture is the one shown.
    void jpegWithTrailingData()
    {
        const QByteArray jpeg = encode(sample({64, 48}), "jpeg");
        const QByteArray second = encode(sample({32, 32}), "jpeg");
        const UserPicture picture = vz::decodeUserPicture(jpeg + second + "trailer", kLargeCover);
        QCOMPARE(picture.problem, Problem::None);
        QCOMPARE(picture.image.size(), QSize(64, 48));
    }

    // A progressive JPEG has many scans with tables between them; the walk
    // to its end marker must follow them all.
    void progressiveJpeg()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        QVERIFY(writer.write(sample({300, 200})));
        QCOMPARE(vz::decodeUserPicture(bytes, QSize(150, 100)).image.size(), QSize(150, 100));
        QCOMPARE(vz::decodeUserPicture(bytes.left(bytes.size() - 100), QSize(150, 100)).problem,
                 Problem::Damaged);
    }

    void problemNames()
    {
        QCOMPARE(vz::userPictureProblemName(Problem::None), "");
        QCOMPARE(vz::userPictureProblemName(Problem::Empty), "empty");
        QCOMPARE(vz::userPictureProblemName(Problem::NotAPicture), "not-a-picture");
        QCOMPARE(vz::userPictureProblemName(Problem::UnsupportedFormat), "unsupported");
        QCOMPARE(vz::userPictureProblemName(Problem::Damaged), "damaged");
        QCOMPARE(vz::userPictureProblemName(Problem::TooLarge), "too-large");
    }
};

QTEST_GUILESS_MAIN(TestUserPicture)
#include "tst_userpicture.moc"
