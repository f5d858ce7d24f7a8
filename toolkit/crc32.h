#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace vz {

// The CRC-32 that PNG chunks carry (ISO 3309, as in zip and gzip): the
// reflected polynomial 0xedb88320, started and finished with all bits set.
// The check value, the checksum of "123456789", is 0xcbf43926.
quint32 crc32(QByteArrayView bytes);

} // namespace vz
