// Computes every picture the program embeds and writes them into the build
// tree: the 48 frames of the disturbance as PNG files plus a C++ byte table
// of them, the photograph (progressive JPEG) and the icon (PNG, plus the
// sizes the desktop and Windows installers want). The frames, the photograph
// and the program's icon come at twice the density as well, for
// high-density screens, named with Qt's "@2x" suffix.
//
// Usage: vizmora-assetgen [--recompress-png PROGRAM] <output folder>
//   --recompress-png  passes every PNG file through PROGRAM (zopflipng), which
//                     stores the same pixels in fewer bytes; a result whose
//                     pixels differ in any way is refused

#include "auraframes.h"
#include "scenery.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <initializer_list>
#include <stdexcept>

namespace {

QString pngRecompressor;

QImage straightPixels(const QByteArray &png)
{
    QImage image = QImage::fromData(png, "png");
    if (image.isNull())
        throw std::runtime_error("cannot decode a PNG file it wrote");
    image.setColorSpace(QColorSpace());
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The same picture in fewer bytes, or the bytes as they were when the
// program cannot do better. Every sample is compared, the colour under a
// fully transparent pixel included: the program reads those too.
QByteArray recompressed(const QByteArray &png)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString in = dir.filePath(QStringLiteral("in.png"));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    QFile::remove(out);
    {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            throw std::runtime_error("cannot write a temporary file");
    }
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.start(pngRecompressor, {QStringLiteral("-y"), in, out});
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw std::runtime_error("the PNG recompressor failed: " + pngRecompressor.toStdString());
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly))
        return png; // it writes nothing when it finds no smaller encoding
    const QByteArray smaller = result.readAll();
    if (smaller.size() >= png.size())
        return png;
    if (straightPixels(smaller) != straightPixels(png))
        throw std::runtime_error("the PNG recompressor changed the pixels");
    return smaller;
}

QByteArray encode(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (progressive) {
        writer.setQuality(90);
        writer.setProgressiveScanWrite(true);
    }
    if (!writer.write(image))
        throw std::runtime_error("cannot encode " + std::string(format) + ": "
                                 + writer.errorString().toStdString());
    if (!pngRecompressor.isEmpty() && qstrcmp(format, "png") == 0)
        return recompressed(bytes);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Little-endian fields of the ICO's bitmap header.
quint32 readLe(const QByteArray &bytes, qsizetype at, int length)
{
    quint32 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Qt's ICO writer leaves the bytes that pad each row of a picture's
// transparency mask to 32 bits as it found them in memory, so that two runs
// write different files; they are cleared here. The mask follows the colour
// bitmap (and its palette, at 8 bits or fewer per pixel).
void clearMaskPadding(QByteArray &picture)
{
    constexpr qsizetype infoSize = 40;
    if (picture.size() < infoSize || readLe(picture, 0, 4) != infoSize)
        throw std::runtime_error("unexpected ICO bitmap header from Qt");
    const qsizetype width = readLe(picture, 4, 4);
    const qsizetype height = readLe(picture, 8, 4) / 2; // colours and mask
    const qsizetype depth = readLe(picture, 14, 2);
    qsizetype colours = readLe(picture, 32, 4);
    if (depth <= 8 && colours == 0)
        colours = qsizetype(1) << depth;
    if (depth > 8)
        colours = 0;
    const qsizetype colourStride = (width * depth + 31) / 32 * 4;
    const qsizetype maskStride = (width + 31) / 32 * 4;
    const qsizetype maskStart = infoSize + 4 * colours + colourStride * height;
    if (picture.size() < maskStart + maskStride * height)
        throw std::runtime_error("unexpected ICO layout from Qt");
    for (qsizetype row = 0; row < height; ++row) {
        const qsizetype at = maskStart + row * maskStride;
        if (width % 8)
            picture[at + width / 8] = char(quint8(picture[at + width / 8]) & (0xff00 >> (width % 8)));
        for (qsizetype byte = (width + 7) / 8; byte < maskStride; ++byte)
            picture[at + byte] = 0;
    }
}

// Qt's ICO writer stores one picture per file, but Explorer wants every size
// it shows in the one file; so each size is encoded alone and the single
// entries are joined under one directory, their data offsets moved.
QByteArray multiSizeIco(std::initializer_list<int> sizes)
{
    constexpr qsizetype headerSize = 6;
    constexpr qsizetype entrySize = 16;
    QByteArray directory;
    QByteArray data;
    for (int size : sizes) {
        const QByteArray single = encode(assets::paintIcon(size), "ico");
        if (single.size() <= headerSize + entrySize || single[4] != 1 || single[5] != 0)
            throw std::runtime_error("unexpected ICO layout from Qt");
        QByteArray entry = single.mid(headerSize, entrySize);
        const quint32 offset = quint32(headerSize + entrySize * qsizetype(sizes.size()) + data.size());
        for (int i = 0; i < 4; ++i)
            entry[12 + i] = char((offset >> (8 * i)) & 0xff);
        directory += entry;
        QByteArray picture = single.mid(headerSize + entrySize);
        clearMaskPadding(picture);
        data += picture;
    }
    const char header[headerSize] = {0, 0, 1, 0, char(sizes.size()), 0};
    return QByteArray(header, headerSize) + directory + data;
}

struct EncodedFrame
{
    QString name;
    QByteArray png;
    QByteArray png2x;
};

QByteArray byteTable(const std::vector<EncodedFrame> &files)
{
    QByteArray out;
    out += "// Generated by vizmora-assetgen. Do not edit.\n"
           "#include \"assets/embeddedframes.h\"\n\n"
           "namespace assets {\n\nnamespace {\n\n";
    const auto array = [&out](const QByteArray &name, const QByteArray &bytes) {
        out += "const unsigned char " + name + "[] = {";
        for (qsizetype b = 0; b < bytes.size(); ++b) {
            if (b % 24 == 0)
                out += "\n   ";
            out += ' ' + QByteArray::number(uchar(bytes[b])) + ',';
        }
        out += "\n};\n\n";
    };
    // All ordinary frames first, then all double-density ones, so that the
    // ordinary ones lie together in the executable as before: reading one
    // then never pages in double-density bytes around it (the kernel reads
    // ahead around every page it faults in).
    for (std::size_t i = 0; i < files.size(); ++i)
        array("frame" + QByteArray::number(qulonglong(i)), files[i].png);
    for (std::size_t i = 0; i < files.size(); ++i)
        array("frame" + QByteArray::number(qulonglong(i)) + "x2", files[i].png2x);
    out += "} // namespace\n\n";
    for (const char *suffix : {"", "x2"}) {
        out += QByteArray("const EmbeddedFrame kEmbeddedFrames") + (*suffix ? "2x" : "")
            + "[kEmbeddedFrameCount] = {\n";
        for (std::size_t i = 0; i < files.size(); ++i) {
            const QByteArray array = "frame" + QByteArray::number(qulonglong(i)) + suffix;
            out += "    {\"" + files[i].name.toLatin1() + "\", " + array + ", sizeof " + array
                + "},\n";
        }
        out += "};\n\n";
    }
    out += "} // namespace assets\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QList<int> iconSizes;
    bool usable = true;
    while (arguments.size() > 2 && usable) {
        if (arguments[0] == QLatin1String("--recompress-png")) {
            pngRecompressor = arguments[1];
        } else if (arguments[0] == QLatin1String("--icon-sizes")) {
            for (const QString &text : arguments[1].split(QLatin1Char(','))) {
                const int size = text.toInt(&usable);
                if (!usable || size < 1 || size > 1024)
                    usable = false;
                iconSizes.append(size);
            }
        } else {
            usable = false;
        }
        arguments = arguments.mid(2);
    }
    if (!usable || arguments.size() != 1) {
        std::fprintf(stderr, "usage: vizmora-assetgen [--recompress-png PROGRAM] "
                             "[--icon-sizes SIZE,...] <output folder>\n");
        return 2;
    }
    try {
        const QDir out(arguments[0]);
        if (!out.mkpath(QStringLiteral("frames")))
            throw std::runtime_error("cannot create the output folder");

        std::vector<EncodedFrame> files;
        for (const assets::Frame &frame : assets::allFrames()) {
            EncodedFrame encoded{frame.name, encode(frame.image, "png"), encode(frame.image2x, "png")};
            writeFile(out.filePath(QStringLiteral("frames/%1.png").arg(frame.name)), encoded.png);
            writeFile(out.filePath(QStringLiteral("frames/%1@2x.png").arg(frame.name)), encoded.png2x);
            files.push_back(std::move(encoded));
        }
        writeFile(out.filePath(QStringLiteral("embeddedframes_data.cpp")), byteTable(files));
        writeFile(out.filePath(QStringLiteral("photo.jpg")),
                  encode(assets::paintPhotograph(), "jpeg", true));
        writeFile(out.filePath(QStringLiteral("photo@2x.jpg")),
                  encode(assets::paintPhotograph(2), "jpeg", true));
        writeFile(out.filePath(QStringLiteral("icon.png")), encode(assets::paintIcon(), "png"));
        writeFile(out.filePath(QStringLiteral("icon@2x.png")), encode(assets::paintIcon(288), "png"));
        // The desktop's icon theme, Windows and an installed web page want
        // the icon at their own sizes, each painted at that size; the program
        // itself uses the 144-pixel one and its double.
        if (!out.mkpath(QStringLiteral("icons")))
            throw std::runtime_error("cannot create the icons folder");
        for (int size : iconSizes)
            writeFile(out.filePath(QStringLiteral("icons/%1.png").arg(size)),
                      encode(assets::paintIcon(size), "png"));
        // A phone's home screen cuts an installed page's icon to its own
        // shape; what it keeps for sure is the middle circle.
        writeFile(out.filePath(QStringLiteral("icons/maskable-512.png")),
                  encode(assets::paintMaskableIcon(512), "png"));
        writeFile(out.filePath(QStringLiteral("icon.ico")), multiSizeIco({16, 24, 32, 48, 64, 256}));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vizmora-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
