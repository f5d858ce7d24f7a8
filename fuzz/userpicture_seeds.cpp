// Writes the seed corpus of fuzz_userpicture into the folder it is given:
// small pictures of the kinds people bring (baseline and progressive JPEG,
// greyscale, with each EXIF orientation, PNG of every colour type, with
// alpha and interlaced), a JPEG far larger than it is long, and the headers
// of the formats left to the browser.

#include "tests/toolkit/picturefixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace vz::pictures;

namespace {

QImage gradient(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xff,
                                       255 - x * 3));
    return image.convertToFormat(format);
}

QByteArray progressiveJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// An interlaced PNG: Qt writes none, so the data of a plain one is
// replaced by Adam7 passes of a two-by-two grey picture written by hand.
QByteArray interlacedPng()
{
    // Passes 1, 6 and 7 hold pixels for a 2 x 2 picture: (0,0), (1,0), the
    // bottom row.
    const QByteArray raw("\0\x10" "\0\x80" "\0\xc0\xf0", 7);
    const QByteArray header = bigEndian32(2) + bigEndian32(2) + QByteArray("\x08\x00\x00\x00\x01", 5);
    return kPngSignature + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(raw).mid(4))
        + pngChunk("IEND", {});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QImage rgb = gradient({61, 37}, QImage::Format_RGB32);

    QList<QPair<QString, QByteArray>> seeds = {
        {"baseline.jpg", encode(rgb, "jpeg", 80)},
        {"progressive.jpg", progressiveJpeg(rgb)},
        {"grey.jpg", encode(rgb.convertToFormat(QImage::Format_Grayscale8), "jpeg", 80)},
        {"flat-30000.jpg", flatJpeg({30000, 30000}, false)},
        {"flat-300.jpg", flatJpeg({300, 200})},
        {"rgb.png", encode(rgb, "png")},
        {"alpha.png", encode(gradient({23, 17}, QImage::Format_ARGB32), "png")},
        {"palette.png", encode(gradient({19, 13}, QImage::Format_Indexed8), "png")},
        {"grey16.png", encode(gradient({11, 7}, QImage::Format_Grayscale16), "png")},
        {"rgba64.png", encode(gradient({9, 5}, QImage::Format_RGBA64), "png")},
        {"interlaced.png", interlacedPng()},
        {"huge-header.png", pngHeaderOnly({24000, 24000})},
        {"lossy.webp", webpLossyHeader({640, 480})},
        {"lossless.webp", webpLosslessHeader({300, 200})},
        {"extended.webp", webpExtendedHeader({4000, 3000})},
        {"picture.gif", gifHeader({320, 200})},
        {"picture.bmp", bmpHeader(64, -48)},
    };
    const QByteArray small = encode(gradient({24, 16}, QImage::Format_RGB32), "jpeg", 70);
    for (int orientation = 1; orientation <= 8; ++orientation)
        seeds.append({QStringLiteral("orientation-%1.jpg").arg(orientation),
                      withOrientation(small, orientation, orientation % 2 == 0)});

    for (const auto &[name, bytes] : seeds) {
        QFile file(folder.filePath(name));
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
