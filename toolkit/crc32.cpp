#include "crc32.h"

#include <array>

namespace vz {

namespace {

// Slicing by eight: table 0 holds each byte value's remainder, shifted
// through its eight bits; table k the remainder of that byte followed by k
// zero bytes. Eight bytes then take one step, about five times fewer than
// byte by byte, which keeps the checksum of a frame's chunks well below the
// time its decoding takes.
constexpr auto kTables = [] {
    std::array<std::array<quint32, 256>, 8> tables{};
    for (quint32 byte = 0; byte < 256; ++byte) {
        quint32 remainder = byte;
        for (int bit = 0; bit < 8; ++bit)
            remainder = (remainder & 1) ? 0xedb88320u ^ (remainder >> 1) : remainder >> 1;
        tables[0][byte] = remainder;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const quint32 previous = tables[k - 1][byte];
            tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xffu];
        }
    }
    return tables;
}();

} // namespace

quint32 crc32(QByteArrayView bytes)
{
    const auto &t = kTables;
    const auto *p = reinterpret_cast<const quint8 *>(bytes.data());
    qsizetype left = bytes.size();
    quint32 crc = 0xffffffffu;
    for (; left >= 8; left -= 8, p += 8) {
        // The first four bytes, least significant first, on any machine.
        const quint32 low = crc ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16
                                   | quint32(p[3]) << 24);
        crc = t[7][low & 0xffu] ^ t[6][(low >> 8) & 0xffu] ^ t[5][(low >> 16) & 0xffu]
            ^ t[4][low >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; left > 0; --left, ++p)
        crc = t[0][(crc ^ *p) & 0xffu] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

} // namespace vz
