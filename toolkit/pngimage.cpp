/*
 * Turns PNG bytes, given directly or found in the resource store, into a premultiplied picture for
 * drawing. Each file first passes a structure and checksum check that rebuilds it with fewer
 * chunks, and only that reduced copy reaches Qt's reader. Loading works on local images and
 * changes the members after the last step that can throw, which is how a failed load keeps the old
 * picture. The file's bytes stay with the image, because the straight pixels are decoded from them
 * later.
 */
#include "pngimage.h"

#include "crc32.h"
#include "density.h"
#include "exceptions.h"
#include "resourcestore.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include <array>
#include <cstdint>
#include <cstring>

namespace vz {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Largest edge we accept; far beyond any picture of this program but well
// inside what QImage can address.
constexpr quint32 kMaxEdge = 16384;
// Deflate cannot expand data by more than about 1032:1.
constexpr quint64 kMaxInflateRatio = 1032;

[[noreturn]] void fail(const char *why)
{
    throw EInvalidGraphic(QStringLiteral("%1: %2").arg(QLatin1String(PngImage::TypeName),
                                                       QLatin1String(why)));
}

// Read as unsigned bytes: where char is signed, a byte of 0x80 or more would be sign-extended and
// spoil the bits above it.
quint32 readBigEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Samples per pixel. The 0 for an unknown type never enters the size sum, since pngDepthAllowed()
// has refused such a type before.
int channelsOf(int colourType)
{
    switch (colourType) {
    case 0: return 1; // grey
    case 2: return 3; // RGB
    case 3: return 1; // palette
    case 4: return 2; // grey + alpha
    case 6: return 4; // RGBA
    default: return 0;
    }
}


// The tag is a copy, so dropping its dot leaves the store's entry alone; ".PNG" and "png" both
// pass.
bool acceptsType(QByteArray tag)
{
    if (tag.startsWith('.'))
        tag.remove(0, 1);
    return tag.compare("png", Qt::CaseInsensitive) == 0;
}

// The width and height in the header of a PNG file that checkedPngCore()
// has let through.
QSize headerSize(const QByteArray &core)
{
    // Signature (8), chunk length and type (8), then width and height.
    return QSize(int(readBigEndian32(core.constData() + 16)),
                 int(readBigEndian32(core.constData() + 20)));
}

} // namespace

bool pngDepthAllowed(int colourType, int depth)
{
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

QByteArray checkedPngCore(const QByteArray &png)
{
    const char *data = png.constData();
    const qsizetype size = png.size();
    if (size < qsizetype(kSignature.size())
        || std::memcmp(data, kSignature.data(), kSignature.size()) != 0)
        fail("not a PNG file");

    QByteArray core(reinterpret_cast<const char *>(kSignature.data()), kSignature.size());
    qsizetype pos = kSignature.size();
    bool seenHeader = false;
    bool seenEnd = false;
    quint64 compressedBytes = 0;
    quint64 rawBytes = 0;

    while (!seenEnd) {
        // A chunk is a length, a type, a body and a checksum; the three fixed fields take 12 bytes
        // even when the body is empty.
        if (size - pos < 12)
            fail("truncated file");
        const quint32 length = readBigEndian32(data + pos);
        // At least 12 bytes remain here, so the subtraction cannot go negative before it is cast
        // to unsigned. Once this passes, the body and checksum lie within the data.
        if (length > 0x7fffffffu || quint64(length) > quint64(size - pos - 12))
            fail("truncated chunk");
        const char *type = data + pos + 4;
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            fail("malformed chunk");
        const char *body = type + 4;
        const quint32 storedCrc = readBigEndian32(body + length);
        // The checksum covers the type and the body but not the length field, hence the 4 added
        // bytes.
        if (crc32(QByteArrayView(type, qsizetype(length) + 4)) != storedCrc)
            fail("chunk checksum mismatch");
        const QByteArray name(type, 4);

        // The first chunk must be the header. Its fixed length of 13 is what makes the reads up to
        // body[12] stay inside it.
        if (!seenHeader) {
            if (name != "IHDR" || length != 13)
                fail("missing image header");
            const quint32 width = readBigEndian32(body);
            const quint32 height = readBigEndian32(body + 4);
            const int depth = static_cast<unsigned char>(body[8]);
            const int colourType = static_cast<unsigned char>(body[9]);
            if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge)
                fail("unsupported image size");
            if (!pngDepthAllowed(colourType, depth) || body[10] != 0 || body[11] != 0
                || (body[12] != 0 && body[12] != 1))
                fail("unsupported image format");
            // Bits are rounded up to whole bytes, and each row has one filter byte more. A 1-bit
            // grey picture 10 wide and 4 high takes (10 + 7) / 8 = 2 bytes a row, so 4 * 3 = 12 in
            // all.
            const quint64 rowBytes = (quint64(width) * channelsOf(colourType) * depth + 7) / 8;
            rawBytes = quint64(height) * (rowBytes + 1);
            seenHeader = true;
        } else if (name == "IHDR") {
            fail("repeated image header");
        } else if (name == "IDAT") {
            compressedBytes += length;
        } else if (name == "IEND") {
            // Ends the loop once this chunk is copied; bytes after it are neither checked nor
            // kept.
            seenEnd = true;
        } else if (name != "PLTE" && name != "tRNS") {
            // Ancillary chunks are dropped; an unknown critical one cannot be.
            if (!(type[0] & 0x20))
                fail("unknown critical chunk");
            pos += 12 + qsizetype(length);
            continue;
        }
        core.append(data + pos, 12 + qsizetype(length));
        pos += 12 + qsizetype(length);
    }

    if (compressedBytes == 0)
        fail("no image data");
    // Refused before any pixel buffer is allocated. With 100 compressed bytes the limit is 100 *
    // 1032 + 1024 = 104224 raw bytes.
    if (rawBytes > compressedBytes * kMaxInflateRatio + 1024)
        fail("image size exceeds its data");
    return core;
}

void PngImage::LoadFromStore(const QByteArray &name)
{
    LoadFromStore(name, ResourceStore::instance());
}

void PngImage::LoadFromStore(const QByteArray &name, const ResourceStore &store)
{
    const ResourceEntry *entry = store.Find(name);
    if (!entry)
        throw EResNotFound(QStringLiteral("Resource \"%1\" not found").arg(QString::fromUtf8(name)));
    if (!acceptsType(entry->type))
        throw EInvalidGraphic(QStringLiteral("%1: Unsupported Resourcetype: %2 Resource Name: %3")
                                  .arg(QLatin1String(TypeName), QString::fromUtf8(entry->type),
                                       QString::fromUtf8(name)));
    // The larger variant is taken only when it exists and the screen wants it. If it then fails to
    // load, the error goes to the caller; there is no second try with the ordinary file.
    if (!entry->bytes2x.isEmpty() && wantsDoubleDensity())
        LoadFromBytes(entry->bytes, entry->bytes2x);
    else
        LoadFromBytes(entry->bytes);
}

namespace {

// The picture of a PNG file in Format_ARGB32: straight alpha, the samples as
// stored.
QImage decodeCore(QByteArray core)
{
    // The buffer reads from the by-value parameter, which lives as long as the reader does.
    QBuffer buffer(&core);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(false);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        fail(qPrintable(reader.errorString()));
    decoded.setColorSpace(QColorSpace());
    // A no-op for 8-bit RGBA files, which the reader already gives as ARGB32.
    decoded.convertTo(QImage::Format_ARGB32);
    if (decoded.isNull())
        fail("out of memory");
    return decoded;
}

QImage decodeStraight(const QByteArray &png)
{
    return decodeCore(checkedPngCore(png));
}

// Premultiplying loses colour where alpha is low: at alpha 0 every sample becomes 0. The straight
// pixels therefore cannot be won back from this result.
QImage decodePremultiplied(const QByteArray &png)
{
    QImage image = decodeStraight(png);
    // In place: no second buffer, for the peak memory of a stage change.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        fail("out of memory");
    return image;
}

} // namespace

void PngImage::LoadFromBytes(const QByteArray &png)
{
    QImage premultiplied = decodePremultiplied(png);
    m_file = png;
    // The cached straight picture belongs to the previous file; clearing it makes pixels() decode
    // the new one.
    m_straight = QImage();
    m_size = premultiplied.size();
    m_premultiplied = std::move(premultiplied);
}

void PngImage::LoadFromBytes(const QByteArray &png, const QByteArray &png2x)
{
    // The ordinary file is checked as thoroughly as when it is decoded, so
    // that pixels() cannot fail later; only its header is read.
    const QSize size = headerSize(checkedPngCore(png));
    QImage premultiplied = decodePremultiplied(png2x);
    // An ordinary picture of 40 x 30 needs a variant of exactly 80 x 60.
    if (premultiplied.size() != size * 2)
        fail("double-density picture is not twice the size");
    // With ratio 2 the drawn picture's logical size equals m_size, so callers position it the same
    // at either density.
    premultiplied.setDevicePixelRatio(2);
    m_file = png;
    m_straight = QImage();
    m_size = size;
    m_premultiplied = std::move(premultiplied);
}

// Fills the mutable cache on the first call and returns it afterwards. An empty image has nothing
// to decode and gives a null QImage.
const QImage &PngImage::pixels() const
{
    // The bytes decoded without error when the image was loaded.
    if (m_straight.isNull() && !m_premultiplied.isNull())
        m_straight = decodeStraight(m_file);
    return m_straight;
}

void PngImage::Empty()
{
    m_file = QByteArray();
    m_straight = QImage();
    m_premultiplied = QImage();
    // Zeros are written out because a default QSize is -1 x -1.
    m_size = QSize(0, 0);
}

} // namespace vz
