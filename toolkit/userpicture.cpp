#include "userpicture.h"

#include "crc32.h"
#include "pngimage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace vz {

namespace {

// Reads numbers out of untrusted bytes: every read is checked against the
// end, and one past it gives nothing.
class Bytes
{
public:
    explicit Bytes(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool has(qsizetype at, qsizetype count) const
    {
        return at >= 0 && count >= 0 && at <= m_bytes.size() && count <= m_bytes.size() - at;
    }
    std::optional<quint32> u8(qsizetype at) const
    {
        if (!has(at, 1))
            return std::nullopt;
        return quint32(quint8(m_bytes[at]));
    }
    std::optional<quint32> be16(qsizetype at) const { return read(at, 2, true); }
    std::optional<quint32> be32(qsizetype at) const { return read(at, 4, true); }
    std::optional<quint32> le16(qsizetype at) const { return read(at, 2, false); }
    std::optional<quint32> le24(qsizetype at) const { return read(at, 3, false); }
    std::optional<quint32> le32(qsizetype at) const { return read(at, 4, false); }
    std::optional<quint32> u16(qsizetype at, bool bigEndian) const { return read(at, 2, bigEndian); }
    std::optional<quint32> u32(qsizetype at, bool bigEndian) const { return read(at, 4, bigEndian); }
    bool startsWith(qsizetype at, QByteArrayView text) const
    {
        return has(at, text.size()) && m_bytes.sliced(at, text.size()) == text;
    }
    QByteArrayView view(qsizetype at, qsizetype count) const { return m_bytes.sliced(at, count); }

    // Where the JPEG marker after entropy-coded data starts at or after
    // `at`: the first 0xFF not followed by a stuffed zero, a restart marker
    // or another 0xFF; the end if there is none.
    qsizetype nextMarker(qsizetype at) const
    {
        const char *const begin = m_bytes.data();
        const char *const end = begin + m_bytes.size();
        const char *p = begin + std::min(at, m_bytes.size());
        while (true) {
            p = static_cast<const char *>(std::memchr(p, 0xff, size_t(end - p)));
            if (!p || p + 1 == end)
                return m_bytes.size();
            const auto next = quint8(p[1]);
            if (next == 0x00 || (next >= 0xd0 && next <= 0xd7))
                p += 2;
            else if (next == 0xff)
                p += 1;
            else
                return p - begin;
        }
    }

private:
    std::optional<quint32> read(qsizetype at, int count, bool bigEndian) const
    {
        if (!has(at, count))
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < count; ++i) {
            const quint32 byte = quint8(m_bytes[at + (bigEndian ? i : count - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    QByteArrayView m_bytes;
};

enum class Kind { Unknown, Png, Jpeg, WebP, Gif, Bmp, Tiff, Ico, Heif };

bool isHeifBrand(QByteArrayView brand)
{
    static constexpr const char *brands[] = {"avif", "avis", "heic", "heix", "heim", "heis",
                                             "hevc", "hevx", "hevm", "hevs", "mif1", "msf1"};
    return std::any_of(std::begin(brands), std::end(brands),
                       [&](const char *known) { return brand == QByteArrayView(known, 4); });
}

// An ISO base media file (the box "ftyp" first) whose major brand or one of
// whose compatible brands is an AVIF or HEIF picture's, not a video's.
bool isHeif(const Bytes &b)
{
    if (!b.startsWith(4, "ftyp"))
        return false;
    const auto boxSize = b.be32(0);
    if (!boxSize || *boxSize < 16)
        return false;
    const qsizetype end = std::min<qsizetype>(*boxSize, b.size());
    if (b.has(8, 4) && isHeifBrand(b.view(8, 4)))
        return true;
    for (qsizetype at = 16; at + 4 <= end; at += 4) {
        if (isHeifBrand(b.view(at, 4)))
            return true;
    }
    return false;
}

bool isBmp(const Bytes &b)
{
    if (!b.startsWith(0, "BM"))
        return false;
    // Text can start with "BM"; a bitmap's header says how long its
    // information header is, one of a few known lengths.
    const auto infoSize = b.le32(14);
    if (!infoSize)
        return false;
    switch (*infoSize) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124:
        return b.le32(6) == 0u; // the reserved fields
    default:
        return false;
    }
}

Kind kindOf(const Bytes &b)
{
    if (b.startsWith(0, "\x89PNG\r\n\x1a\n"))
        return Kind::Png;
    if (b.startsWith(0, "\xff\xd8\xff"))
        return Kind::Jpeg;
    if (b.startsWith(0, "RIFF") && b.startsWith(8, "WEBP"))
        return Kind::WebP;
    if (b.startsWith(0, "GIF87a") || b.startsWith(0, "GIF89a"))
        return Kind::Gif;
    if (isBmp(b))
        return Kind::Bmp;
    if (b.startsWith(0, QByteArrayView("II*\0", 4)) || b.startsWith(0, QByteArrayView("MM\0*", 4)))
        return Kind::Tiff;
    if (b.startsWith(0, QByteArrayView("\0\0\1\0", 4)) && b.le16(4).value_or(0) != 0)
        return Kind::Ico;
    if (isHeif(b))
        return Kind::Heif;
    return Kind::Unknown;
}

QSize sizeOf(quint32 width, quint32 height)
{
    constexpr quint32 kMaxEdge = 0x7fffffff;
    if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge)
        return {};
    return QSize(int(width), int(height));
}

// --- PNG ---------------------------------------------------------------

struct PngHeader {
    QSize size;
    int bitDepth = 0;
    int colourType = 0;
};

// The header chunk, which must come first, whole and with its checksum.
std::optional<PngHeader> pngHeader(const Bytes &b)
{
    if (b.be32(8) != 13u || !b.startsWith(12, "IHDR") || !b.has(8, 25))
        return std::nullopt;
    if (b.be32(29) != crc32(b.view(12, 17)))
        return std::nullopt;
    PngHeader header;
    header.size = sizeOf(*b.be32(16), *b.be32(20));
    header.bitDepth = int(*b.u8(24));
    header.colourType = int(*b.u8(25));
    if (!header.size.isValid() || !pngDepthAllowed(header.colourType, header.bitDepth)
        || *b.u8(26) != 0 || *b.u8(27) != 0 || *b.u8(28) > 1)
        return std::nullopt;
    return header;
}

// Every chunk whole, with its checksum, up to the end chunk: a file cut
// short or with a changed byte is damaged, whichever chunk it hit. Gives
// the file with only the chunks that make up the picture (header, palette,
// transparency, data, end), so that Qt never inflates compressed text or
// colour profiles, which only a browser would honour.
std::optional<QByteArray> pngCore(const Bytes &b)
{
    QByteArray core;
    core.reserve(b.size());
    core.append(b.view(0, 8));
    qsizetype at = 8;
    bool sawData = false;
    while (true) {
        const auto length = b.be32(at);
        if (!length || *length > 0x7fffffffu || !b.has(at + 8, qsizetype(*length) + 4))
            return std::nullopt;
        const qsizetype whole = 12 + qsizetype(*length);
        const QByteArrayView type = b.view(at + 4, 4);
        if (b.be32(at + 8 + *length) != crc32(b.view(at + 4, qsizetype(*length) + 4)))
            return std::nullopt;
        const bool critical = !(quint8(type[0]) & 0x20);
        if (type == "IDAT")
            sawData = true;
        if (critical || type == "tRNS")
            core.append(b.view(at, whole));
        if (type == "IEND") {
            if (!sawData)
                return std::nullopt;
            return core;
        }
        at += whole;
    }
}

// --- JPEG --------------------------------------------------------------

struct JpegComponent {
    int horizontal = 1; // sampling factors, 1 to 4
    int vertical = 1;
};

struct JpegLayout {
    QSize stored;          // as the frame header gives it
    quint32 frame = 0;     // its marker: baseline, progressive, lossless...
    std::vector<JpegComponent> components;
    int scans = 0;
    int orientation = 1;   // EXIF, 1 to 8
    bool complete = false; // every segment whole, up to the end marker
};

bool isLossless(quint32 frame)
{
    return frame == 0xc3 || frame == 0xc7 || frame == 0xcb || frame == 0xcf;
}

bool isProgressive(quint32 frame)
{
    return frame == 0xc2 || frame == 0xc6 || frame == 0xca || frame == 0xce;
}

// The bytes libjpeg holds for the DCT coefficients of the whole picture
// when it is progressive or its data comes in more than one scan: 64
// coefficients of 2 bytes for every 8 x 8 block of every component, whatever
// the scale of the output. Zero for a single sequential scan, which libjpeg
// decodes a row of blocks at a time.
qint64 jpegCoefficientBytes(const JpegLayout &layout)
{
    if ((layout.scans <= 1 && !isProgressive(layout.frame)) || layout.components.empty())
        return 0;
    int maxH = 1;
    int maxV = 1;
    for (const JpegComponent &c : layout.components) {
        maxH = std::max(maxH, c.horizontal);
        maxV = std::max(maxV, c.vertical);
    }
    qint64 bytes = 0;
    for (const JpegComponent &c : layout.components) {
        // Rounded up to whole blocks, and once more to whole sampling units.
        const qint64 columns = (qint64(layout.stored.width()) * c.horizontal + 8 * maxH - 1) / (8 * maxH)
            + c.horizontal;
        const qint64 rows = (qint64(layout.stored.height()) * c.vertical + 8 * maxV - 1) / (8 * maxV)
            + c.vertical;
        bytes += columns * rows * 128;
    }
    return bytes;
}

bool isStartOfFrame(quint32 marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The orientation tag of an APP1 "Exif" segment's TIFF structure, which
// starts at `tiff` and has `length` bytes; 1 when there is none or it is
// malformed. Read as Qt's JPEG reader reads it, which applies it: the first
// tag found in the chain of directories (ten at the most, each after the
// last), one SHORT value from 1 to 8.
int exifOrientation(const Bytes &b, qsizetype tiff, qsizetype length)
{
    if (length < 8 || !b.has(tiff, length))
        return 1;
    const Bytes t(b.view(tiff, length));
    bool bigEndian;
    if (t.startsWith(0, "MM"))
        bigEndian = true;
    else if (t.startsWith(0, "II"))
        bigEndian = false;
    else
        return 1;
    if (t.u16(2, bigEndian) != 42u)
        return 1;
    qsizetype directory = qsizetype(t.u32(4, bigEndian).value_or(0));
    qsizetype position = 8;
    for (int n = 0; n < 10; ++n) {
        if (directory < position)
            return 1;
        const auto count = t.u16(directory, bigEndian);
        if (!count)
            return 1;
        for (quint32 i = 0; i < *count; ++i) {
            const qsizetype entry = directory + 2 + qsizetype(i) * 12;
            const auto tag = t.u16(entry, bigEndian);
            const auto type = t.u16(entry + 2, bigEndian);
            const auto values = t.u32(entry + 4, bigEndian);
            const auto value = t.u16(entry + 8, bigEndian);
            if (!tag || !type || !values || !value)
                return 1;
            if (*tag == 0x0112)
                return *values == 1 && *type == 3 && *value >= 1 && *value <= 8 ? int(*value) : 1;
        }
        position = directory + 2 + qsizetype(*count) * 12;
        const auto next = t.u32(position, bigEndian);
        if (!next || *next == 0)
            return 1;
        position += 4;
        directory = qsizetype(*next);
    }
    return 1;
}

// Walks the markers from the start to the end marker. Past a start of scan
// the entropy-coded data is skipped to the next marker that is not a
// stuffed byte or a restart, so progressive files with many scans are
// followed to their end as well. With `headersOnly` the walk ends at the
// first scan, where Qt stops reading markers too.
JpegLayout jpegLayout(const Bytes &b, bool headersOnly = false)
{
    JpegLayout layout;
    bool sawApp1 = false;
    qsizetype at = 2;
    while (at < b.size()) {
        if (*b.u8(at) != 0xff)
            break; // garbage where a marker belongs
        // Any number of fill bytes may stand before a marker.
        while (b.u8(at + 1) == 0xffu)
            ++at;
        const auto marker = b.u8(at + 1);
        if (!marker)
            break;
        at += 2;
        if (*marker == 0xd9) {
            layout.complete = layout.stored.isValid();
            break;
        }
        if (*marker == 0x01 || (*marker >= 0xd0 && *marker <= 0xd8))
            continue; // no length follows
        const auto length = b.be16(at);
        if (!length || *length < 2 || !b.has(at, *length))
            break;
        if (isStartOfFrame(*marker) && layout.frame == 0) {
            // The first frame header is the picture's; one without a size
            // (left to a later DNL marker, which libjpeg does not read) or
            // cut short ends the walk.
            layout.frame = *marker;
            const auto height = b.be16(at + 3);
            const auto width = b.be16(at + 5);
            const auto count = b.u8(at + 7);
            if (!height || !width || !count || *count == 0 || !b.has(at + 8, qsizetype(*count) * 3))
                break;
            layout.stored = sizeOf(*width, *height);
            if (!layout.stored.isValid())
                break;
            for (quint32 i = 0; i < *count; ++i) {
                const quint32 sampling = *b.u8(at + 8 + qsizetype(i) * 3 + 1);
                layout.components.push_back({std::clamp(int(sampling >> 4), 1, 4),
                                             std::clamp(int(sampling & 15), 1, 4)});
            }
        } else if (*marker == 0xe1 && !sawApp1) {
            // Only the first APP1 segment counts, as in Qt.
            sawApp1 = true;
            if (b.startsWith(at + 2, QByteArrayView("Exif\0\0", 6)))
                layout.orientation = exifOrientation(b, at + 8, qsizetype(*length) - 8);
        }
        at += *length;
        if (*marker == 0xda) {
            // A scan before any frame header: nothing to decode it by.
            if (headersOnly || layout.frame == 0)
                break;
            ++layout.scans;
            at = b.nextMarker(at);
        }
    }
    return layout;
}

bool swapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// --- other formats, for their size only ---------------------------------

QSize webpSize(const Bytes &b)
{
    if (b.startsWith(12, "VP8 ")) {
        // A key frame: three bytes of frame tag, the start code, then the
        // 14-bit width and height.
        if (!b.startsWith(23, "\x9d\x01\x2a"))
            return {};
        const auto width = b.le16(26);
        const auto height = b.le16(28);
        if (!width || !height)
            return {};
        return sizeOf(*width & 0x3fff, *height & 0x3fff);
    }
    if (b.startsWith(12, "VP8L")) {
        if (b.u8(20) != 0x2fu)
            return {};
        const auto bits = b.le32(21);
        if (!bits)
            return {};
        return sizeOf((*bits & 0x3fff) + 1, ((*bits >> 14) & 0x3fff) + 1);
    }
    if (b.startsWith(12, "VP8X")) {
        const auto width = b.le24(24);
        const auto height = b.le24(27);
        if (!width || !height)
            return {};
        return sizeOf(*width + 1, *height + 1);
    }
    return {};
}

QSize bmpSize(const Bytes &b)
{
    const auto infoSize = b.le32(14);
    if (!infoSize)
        return {};
    if (*infoSize == 12) {
        const auto width = b.le16(18);
        const auto height = b.le16(20);
        if (!width || !height)
            return {};
        return sizeOf(*width, *height);
    }
    const auto width = b.le32(18);
    const auto height = b.le32(22);
    if (!width || !height)
        return {};
    // A negative height is a picture stored top row first.
    const qint64 w = qint32(*width);
    const qint64 h = qint32(*height);
    if (w <= 0 || h == 0 || h == qint64(INT32_MIN))
        return {};
    return sizeOf(quint32(w), quint32(h < 0 ? -h : h));
}

// --- scaling -------------------------------------------------------------

// The size that covers `cover` with the aspect ratio of `size`, never larger
// than `size`. One side meets the cover's exactly; the other is rounded up so
// that the cover is still filled.
QSize coveringSize(QSize size, QSize cover)
{
    const qint64 w = size.width();
    const qint64 h = size.height();
    const qint64 cw = std::max(0, cover.width());
    const qint64 ch = std::max(0, cover.height());
    if (cw >= w || ch >= h)
        return size;
    qint64 tw;
    qint64 th;
    // scale = max(cw / w, ch / h), compared without division.
    if (cw * h >= ch * w) {
        tw = cw;
        th = (h * cw + w - 1) / w;
    } else {
        th = ch;
        tw = (w * ch + h - 1) / h;
    }
    return QSize(int(std::clamp<qint64>(tw, 1, w)), int(std::clamp<qint64>(th, 1, h)));
}

// Whether `size` pixels of `bytesPerPixel` each exceed the limit; sides up
// to 2^31 - 1 cannot overflow the product.
bool overLimit(QSize size, int bytesPerPixel)
{
    return qint64(size.width()) * qint64(size.height()) > kMaxDecodedBytes / bytesPerPixel;
}

// The size at which Qt's JPEG reader has libjpeg decode a picture of `stored`
// size asked for `scaled`: the scale is M/8 with M = ceil(8 / factor), 1 to
// 8, and libjpeg rounds the result up. Qt then smooth-scales that to the size
// asked for.
QSize jpegDecodedSize(QSize stored, QSize scaled)
{
    if (!scaled.isValid() || scaled == stored)
        return stored;
    const double factor = std::min(double(stored.width()) / scaled.width(),
                                   double(stored.height()) / scaled.height());
    const int eighths = std::clamp(int(std::ceil(8 / factor)), 1, 8);
    const auto up = [&](int side) { return int((qint64(side) * eighths + 7) / 8); };
    return QSize(up(stored.width()), up(stored.height()));
}

UserPicture failed(UserPicture::Problem problem, QSize stored = {})
{
    UserPicture result;
    result.problem = problem;
    result.stored = stored;
    return result;
}

// The decoded picture in one of the two formats the program draws fastest.
QImage drawable(QImage image)
{
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    return image;
}

bool jpegReadable()
{
    // The browser build links the JPEG plugin statically; a build without
    // it still reads PNG and leaves JPEG to the browser.
    static const bool readable = QImageReader::supportedImageFormats().contains("jpeg");
    return readable;
}

// Qt's own refusal to allocate a decoded picture beyond a limit is a second
// guard behind the sizes checked from the headers. The limit is the
// process's, for every reader: it is lowered to ours, never raised, and the
// program's own pictures are all far below it.
void limitQtAllocations()
{
    constexpr int megabytes = int(kMaxDecodedBytes / (1024 * 1024));
    const int current = QImageReader::allocationLimit();
    if (current == 0 || current > megabytes)
        QImageReader::setAllocationLimit(megabytes);
}

// A reader of `format` only: no guessing from the content, so that a GIF,
// say, never reaches Qt's GIF plugin. EXIF orientation is applied after
// reading, so a scaled size is asked for in the file's own orientation.
class Reader
{
public:
    Reader(QByteArrayView bytes, const char *format)
        : m_data(QByteArray::fromRawData(bytes.data(), bytes.size())), m_buffer(&m_data)
    {
        limitQtAllocations();
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        m_reader.setFormat(format);
        m_reader.setAutoDetectImageFormat(false);
        m_reader.setDecideFormatFromContent(false);
        m_reader.setAutoTransform(true);
        // At 50 or above Qt's JPEG reader decodes with the accurate DCT and
        // fancy upsampling and finishes a scaled read with smooth scaling.
        m_reader.setQuality(90);
    }

    QImageReader &operator*() { return m_reader; }
    QImageReader *operator->() { return &m_reader; }

private:
    QByteArray m_data;
    QBuffer m_buffer;
    QImageReader m_reader;
};

// libjpeg fills the blocks that a scan's data does not reach with grey, and
// Qt reports success; all that tells of it is libjpeg's warning, which Qt's
// reader passes to its log. While a JPEG is read this watches the log for
// it, and passes every message on as before. (A file cut short is refused
// before, from its markers; this catches data that ends early inside a file
// whose markers are whole. With Qt's JPEG warnings switched off by logging
// rules it sees nothing.)
class PrematureEndWatch
{
public:
    PrematureEndWatch()
    {
        s_seen = false;
        s_previous = qInstallMessageHandler(&PrematureEndWatch::handle);
    }
    ~PrematureEndWatch() { qInstallMessageHandler(s_previous); }
    PrematureEndWatch(const PrematureEndWatch &) = delete;
    PrematureEndWatch &operator=(const PrematureEndWatch &) = delete;

    bool seen() const { return s_seen; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // "Premature end of JPEG file", "Corrupt JPEG data: premature end of
        // data segment".
        if (type == QtWarningMsg && context.category && std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0
            && message.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
            s_seen = true;
        if (const QtMessageHandler previous = s_previous)
            previous(type, context, message);
    }

    static inline std::atomic<QtMessageHandler> s_previous = nullptr;
    static inline std::atomic<bool> s_seen = false;
};

UserPicture finish(QImage image, QSize stored, QSize cover, QSize readerScaledSize)
{
    if (image.isNull())
        return failed(UserPicture::Problem::Damaged, stored);
    // The formats the program draws are scaled before they are converted,
    // so that the conversion copies the smaller picture; any other (grey,
    // palette, 16 bits a sample, CMYK) is converted first, so that smooth
    // scaling meets only what it handles best.
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        image = drawable(std::move(image));
    const QSize target = cover.isValid() ? coveringSize(image.size(), cover) : image.size();
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    UserPicture result;
    result.image = drawable(std::move(image));
    result.stored = stored;
    result.readerScaledSize = readerScaledSize;
    return result;
}

UserPicture decodePng(const Bytes &b, QSize cover)
{
    const auto header = pngHeader(b);
    if (!header)
        return failed(UserPicture::Problem::Damaged);
    // Sixteen bits a sample decode to 8 bytes a pixel in Qt, the rest to 4
    // or less; PNG has no scaled decoding, so the whole picture must fit.
    const int bytesPerPixel = header->bitDepth == 16 ? 8 : 4;
    if (overLimit(header->size, bytesPerPixel))
        return failed(UserPicture::Problem::TooLarge, header->size);
    const auto core = pngCore(b);
    if (!core)
        return failed(UserPicture::Problem::Damaged, header->size);
    Reader reader(*core, "png");
    // Qt keeps the rows read before libpng's error, and says it failed.
    QImage image;
    if (!reader->read(&image))
        return failed(UserPicture::Problem::Damaged, header->size);
    return finish(std::move(image), header->size, cover, {});
}

UserPicture decodeJpeg(const Bytes &b, QByteArrayView bytes, QSize cover)
{
    const JpegLayout layout = jpegLayout(b);
    if (!layout.stored.isValid())
        return failed(UserPicture::Problem::Damaged);
    const QSize upright = swapsSides(layout.orientation) ? layout.stored.transposed() : layout.stored;
    const QSize target = cover.isValid() ? coveringSize(upright, cover) : upright;
    QSize scaled = swapsSides(layout.orientation) ? target.transposed() : target;
    if (scaled == layout.stored)
        scaled = QSize();
    // Lossless files are not decoded scaled. Beside the decoded picture, a
    // file of many scans holds its coefficients.
    const QSize decoded = isLossless(layout.frame) ? layout.stored : jpegDecodedSize(layout.stored, scaled);
    const qint64 coefficients = jpegCoefficientBytes(layout);
    if (coefficients > kMaxDecodedBytes || overLimit(decoded, 4)
        || qint64(decoded.width()) * decoded.height() * 4 + coefficients > kMaxDecodedBytes)
        return failed(UserPicture::Problem::TooLarge, upright);
    // libjpeg fills a cut-off picture with grey and Qt reports success, so a
    // file that does not reach its end marker is refused before decoding.
    if (!layout.complete)
        return failed(UserPicture::Problem::Damaged, upright);
    if (!jpegReadable())
        return failed(UserPicture::Problem::UnsupportedFormat, upright);

    Reader reader(bytes, "jpeg");
    if (reader->size() != layout.stored)
        return failed(UserPicture::Problem::Damaged, upright);
    // Qt applies the orientation it reads itself. Should it read another
    // than ours from a malformed EXIF segment, its own is the one that
    // counts, for the size asked for and the size told.
    const bool qtSwaps = reader->transformation() & QImageIOHandler::TransformationRotate90;
    QSize shown = upright;
    if (qtSwaps != swapsSides(layout.orientation)) {
        shown = upright.transposed();
        const QSize qtTarget = cover.isValid() ? coveringSize(shown, cover) : shown;
        scaled = qtSwaps ? qtTarget.transposed() : qtTarget;
        if (scaled == layout.stored)
            scaled = QSize();
    }
    if (scaled.isValid())
        reader->setScaledSize(scaled);
    QImage image;
    bool endedEarly;
    {
        const PrematureEndWatch watch;
        if (!reader->read(&image))
            return failed(UserPicture::Problem::Damaged, shown);
        endedEarly = watch.seen();
    }
    if (endedEarly)
        return failed(UserPicture::Problem::Damaged, shown);
    return finish(std::move(image), shown, cover, scaled);
}

} // namespace

UserPicture decodeUserPicture(QByteArrayView bytes, QSize cover)
{
    if (bytes.isEmpty())
        return failed(UserPicture::Problem::Empty);
    const Bytes b(bytes);
    switch (kindOf(b)) {
    case Kind::Png:
        return decodePng(b, cover);
    case Kind::Jpeg:
        return decodeJpeg(b, bytes, cover);
    case Kind::Unknown:
        return failed(UserPicture::Problem::NotAPicture);
    case Kind::WebP:
    case Kind::Gif:
    case Kind::Bmp:
    case Kind::Tiff:
    case Kind::Ico:
    case Kind::Heif:
        break;
    }
    return failed(UserPicture::Problem::UnsupportedFormat, userPictureDimensions(bytes));
}

QSize userPictureDimensions(QByteArrayView bytes)
{
    const Bytes b(bytes);
    switch (kindOf(b)) {
    case Kind::Png: {
        const auto header = pngHeader(b);
        return header ? header->size : QSize();
    }
    case Kind::Jpeg: {
        const JpegLayout layout = jpegLayout(b, true);
        return swapsSides(layout.orientation) ? layout.stored.transposed() : layout.stored;
    }
    case Kind::WebP:
        return webpSize(b);
    case Kind::Gif: {
        const auto width = b.le16(6);
        const auto height = b.le16(8);
        return width && height ? sizeOf(*width, *height) : QSize();
    }
    case Kind::Bmp:
        return bmpSize(b);
    case Kind::Tiff:
    case Kind::Ico:
    case Kind::Heif:
    case Kind::Unknown:
        break;
    }
    return {};
}

const char *userPictureProblemName(UserPicture::Problem problem)
{
    switch (problem) {
    case UserPicture::Problem::None: return "";
    case UserPicture::Problem::Empty: return "empty";
    case UserPicture::Problem::NotAPicture: return "not-a-picture";
    case UserPicture::Problem::UnsupportedFormat: return "unsupported";
    case UserPicture::Problem::Damaged: return "damaged";
    case UserPicture::Problem::TooLarge: return "too-large";
    }
    return "damaged";
}

} // namespace vz
