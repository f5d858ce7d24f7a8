#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace vz {

// The most bytes of pixels any one step of decoding a person's own picture
// may hold. The browser page runs in 32-bit WebAssembly memory, which on a
// phone often cannot grow much past 1 GB before the browser refuses; the
// program, the photograph, the aura's frames and the picture on screen
// already hold part of that. 128 MB is a 32-megapixel picture at 4 bytes a
// pixel (a phone's largest camera pictures decode within it at full size,
// larger ones are decoded scaled), and two such steps side by side (the
// decoded picture and its scaled copy) still leave room for the rest.
inline constexpr qint64 kMaxDecodedBytes = 128ll * 1024 * 1024;

// A picture a person brought, decoded for showing: PNG or JPEG, upright,
// scaled down to what the screen needs.
struct UserPicture {
    enum class Problem { None, Empty, NotAPicture, UnsupportedFormat, Damaged, TooLarge };
    Problem problem = Problem::None;
    QImage image;        // upright (EXIF orientation applied), Format_RGB32 or ARGB32_Premultiplied; null unless problem == None
    QSize stored;        // the picture's own dimensions as its file gives them (after orientation), when known
    // The size the image reader was asked to decode to, in the file's stored
    // orientation (a JPEG is then decoded scaled by libjpeg); invalid when
    // the picture was decoded at its full size.
    QSize readerScaledSize;
};

// Decodes PNG or JPEG `bytes`; the result is scaled down (never up) so that it still covers `cover`
// (device pixels; crop-to-fill geometry: scale = max(cover.w/w, cover.h/h), capped at 1), and no
// decoding step ever holds more than kMaxDecodedBytes of pixels: JPEG is decoded scaled (libjpeg
// DCT scaling through QImageReader::setScaledSize); a picture that cannot be decoded within the
// limit is TooLarge, never decoded at full size. UnsupportedFormat: a picture format this decoder
// does not read but recognises by its signature (WebP, GIF, BMP, AVIF, HEIC/HEIF, TIFF, ICO): the
// page then tries the browser's own decoder. NotAPicture: no picture signature at all.
// An invalid `cover` (QSize()) keeps the picture's full size, within the same limit.
UserPicture decodeUserPicture(QByteArrayView bytes, QSize cover);

// The dimensions a picture's header gives (after EXIF orientation for JPEG), without decoding it;
// invalid if unknown. Also knows WebP, GIF, BMP (the page checks a browser-decoded format's size first).
QSize userPictureDimensions(QByteArrayView bytes);

// The problem's name as the page knows it: "" for None, else "empty",
// "not-a-picture", "unsupported", "damaged", "too-large".
const char *userPictureProblemName(UserPicture::Problem problem);

} // namespace vz
