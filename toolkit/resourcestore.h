#pragma once

#include <QByteArray>

#include <vector>

namespace vz {

// One named resource: its name, its type tag (upper case) and its bytes;
// for a picture, possibly also the same picture drawn at twice the width and
// height, for high-density screens (empty when there is none).
struct ResourceEntry
{
    QByteArray name;
    QByteArray type;
    QByteArray bytes;
    QByteArray bytes2x;
};

// The program-wide list of embedded resources, filled once at start-up
// before any window exists and only read afterwards. It is reached through
// instance(), so it exists before the first static initialiser adds to it.
class ResourceStore
{
public:
    static ResourceStore &instance();

    // Appends an entry; the type tag is stored with ASCII letters upper-cased.
    // Bytes made with QByteArray::fromRawData are kept where they lie.
    void Add(const QByteArray &name, const QByteArray &type, const QByteArray &bytes);
    // The same, with the picture's double-density variant held beside it
    // under the same name; it is read only where the screen needs it.
    void Add(const QByteArray &name, const QByteArray &type, const QByteArray &bytes,
             const QByteArray &bytes2x);

    // The entry whose whole name equals `name`, ASCII letters compared without
    // regard to case; nullptr when there is none.
    const ResourceEntry *Find(const QByteArray &name) const;

    const std::vector<ResourceEntry> &entries() const { return m_entries; }

private:
    std::vector<ResourceEntry> m_entries;
};

} // namespace vz
