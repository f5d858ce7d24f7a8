#pragma once

// Picture files made on the spot for the tests, the benchmark and the fuzz
// target's seeds of the user's picture decoder: encoded by Qt, or written
// byte by byte where Qt cannot write what is needed (an EXIF orientation, a
// JPEG of 30000 x 30000 pixels in a few megabytes, the headers of formats Qt
// does not write).

#include "toolkit/crc32.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

namespace vz::pictures {

inline QByteArray bigEndian16(quint32 value)
{
    const char bytes[2] = {char(value >> 8), char(value)};
    return QByteArray(bytes, 2);
}

inline QByteArray bigEndian32(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

inline QByteArray littleEndian16(quint32 value)
{
    const char bytes[2] = {char(value), char(value >> 8)};
    return QByteArray(bytes, 2);
}

inline QByteArray littleEndian32(quint32 value)
{
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    return QByteArray(bytes, 4);
}

// Encodes with Qt's writer; a failure is the test machine's, not the code's.
inline QByteArray encode(const QImage &image, const char *format, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        qFatal("cannot encode a test picture as %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// A PNG chunk with its length and checksum.
inline QByteArray pngChunk(const QByteArray &type, const QByteArray &body)
{
    return bigEndian32(quint32(body.size())) + type + body + bigEndian32(vz::crc32(type + body));
}

inline const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A valid black-and-white PNG of any size: one bit a pixel, every row
// zero, which deflate squeezes to about a thousandth. 24000 x 24000 pixels
// take 70 kB of file and would take 2.3 GB decoded.
inline QByteArray blankPng(QSize size)
{
    const qsizetype rowBytes = 1 + (qsizetype(size.width()) + 7) / 8;
    const QByteArray rows(rowBytes * size.height(), '\0');
    // qCompress puts the length before a zlib stream.
    const QByteArray zlib = qCompress(rows, 9).mid(4);
    const QByteArray header = bigEndian32(quint32(size.width())) + bigEndian32(quint32(size.height()))
        + QByteArray("\x01\x00\x00\x00\x00", 5);
    return kPngSignature + pngChunk("IHDR", header) + pngChunk("IDAT", zlib) + pngChunk("IEND", {});
}

// A PNG of which only the header is there, claiming `size` pixels of 8-bit RGBA.
inline QByteArray pngHeaderOnly(QSize size)
{
    const QByteArray header = bigEndian32(quint32(size.width())) + bigEndian32(quint32(size.height()))
        + QByteArray("\x08\x06\x00\x00\x00", 5);
    return kPngSignature + pngChunk("IHDR", header);
}

// A JPEG segment: marker and the length that counts itself.
inline QByteArray jpegSegment(quint8 marker, const QByteArray &body)
{
    return QByteArray(1, char(0xff)) + char(marker) + bigEndian16(quint32(body.size() + 2)) + body;
}

// `jpeg` with an APP1 "Exif" segment right after its start marker, holding
// one directory with only the orientation tag (1 to 8), in big- or
// little-endian TIFF order.
inline QByteArray withOrientation(const QByteArray &jpeg, int orientation, bool bigEndian = true)
{
    const auto u16 = [&](quint32 v) { return bigEndian ? bigEndian16(v) : littleEndian16(v); };
    const auto u32 = [&](quint32 v) { return bigEndian ? bigEndian32(v) : littleEndian32(v); };
    QByteArray tiff = bigEndian ? QByteArray("MM") : QByteArray("II");
    tiff += u16(42) + u32(8);               // the first directory at 8
    tiff += u16(1);                         // one entry:
    tiff += u16(0x0112) + u16(3) + u32(1);  // orientation, SHORT, one value
    tiff += u16(quint32(orientation)) + u16(0);
    tiff += u32(0);                         // no next directory
    const QByteArray app1 = jpegSegment(0xe1, QByteArray("Exif\0\0", 6) + tiff);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// A baseline greyscale JPEG of any size up to 65535 x 65535, flat mid-grey,
// written by hand: its Huffman tables have one one-bit code each (a DC
// difference of 0, then the end of the block), so every 8 x 8 block takes
// two bits and the entropy-coded data is all zero bytes. 30000 x 30000
// pixels take 3.5 MB. Without `complete` the file ends after the scan
// header; `frame` is the marker of the frame header, which only a file
// without its scan data may have other than baseline (0xc0).
inline QByteArray flatJpeg(QSize size, bool complete = true, quint8 frame = 0xc0)
{
    QByteArray jpeg("\xff\xd8", 2);
    jpeg += jpegSegment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    jpeg += jpegSegment(frame, QByteArray(1, '\x08') + bigEndian16(quint32(size.height()))
                                  + bigEndian16(quint32(size.width())) + QByteArray("\x01\x01\x11\x00", 4));
    const QByteArray oneCode = QByteArray(1, '\x01') + QByteArray(15, '\0') + QByteArray(1, '\0');
    jpeg += jpegSegment(0xc4, QByteArray(1, '\x00') + oneCode);
    jpeg += jpegSegment(0xc4, QByteArray(1, '\x10') + oneCode);
    jpeg += jpegSegment(0xda, QByteArray("\x01\x01\x00\x00\x3f\x00", 6));
    if (!complete)
        return jpeg;
    const qint64 blocks = (qint64(size.width()) + 7) / 8 * ((qint64(size.height()) + 7) / 8);
    const qint64 bits = blocks * 2;
    jpeg += QByteArray(qsizetype(bits / 8), '\0');
    if (bits % 8)
        jpeg += char((1 << (8 - bits % 8)) - 1); // padded with one bits
    jpeg += QByteArray("\xff\xd9", 2);
    return jpeg;
}

// Headers of formats the decoder leaves to the browser, as far as their
// dimensions go.
inline QByteArray webpLossyHeader(QSize size)
{
    QByteArray frame = QByteArray("\x00\x00\x00\x9d\x01\x2a", 6) + littleEndian16(quint32(size.width()))
        + littleEndian16(quint32(size.height()));
    return "RIFF" + littleEndian32(quint32(frame.size() + 12)) + "WEBPVP8 "
        + littleEndian32(quint32(frame.size())) + frame;
}

inline QByteArray webpLosslessHeader(QSize size)
{
    const quint32 bits = quint32(size.width() - 1) | (quint32(size.height() - 1) << 14);
    const QByteArray data = QByteArray(1, '\x2f') + littleEndian32(bits);
    return "RIFF" + littleEndian32(quint32(data.size() + 12)) + "WEBPVP8L"
        + littleEndian32(quint32(data.size())) + data;
}

inline QByteArray webpExtendedHeader(QSize size)
{
    const auto le24 = [](quint32 v) { return littleEndian32(v).left(3); };
    const QByteArray data = QByteArray(4, '\0') + le24(quint32(size.width() - 1))
        + le24(quint32(size.height() - 1));
    return "RIFF" + littleEndian32(quint32(data.size() + 12)) + "WEBPVP8X"
        + littleEndian32(quint32(data.size())) + data;
}

inline QByteArray gifHeader(QSize size)
{
    return "GIF89a" + littleEndian16(quint32(size.width())) + littleEndian16(quint32(size.height()))
        + QByteArray("\x00\x00\x00", 3);
}

// A BITMAPINFOHEADER bitmap; a negative height is one stored top row first.
inline QByteArray bmpHeader(int width, int height)
{
    return "BM" + littleEndian32(54) + littleEndian32(0) + littleEndian32(54) + littleEndian32(40)
        + littleEndian32(quint32(width)) + littleEndian32(quint32(height)) + littleEndian16(1)
        + littleEndian16(24) + QByteArray(24, '\0');
}

// Something like a photograph, for the benchmark: smooth shading, hard
// edges and fine grain, so that neither encoder nor decoder meets only flat
// colour.
inline QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(20270101);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x * 255 / size.width() + grain) & 0xff, (y * 255 / size.height() + grain) & 0xff,
                           ((x + y) / 7 + grain) & 0xff);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        const int w = size.width() / 8;
        const int h = size.height() / 8;
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 180, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(int(random.bounded(size.width())) - w / 2,
                            int(random.bounded(size.height())) - h / 2, w, h);
    }
    return image;
}

} // namespace vz::pictures
