#pragma once

#include <QByteArray>

#include <vector>

namespace vz {

// One named resource: its name, its type tag (upper case) and its bytes.
struct ResourceEntry
{
    QByteArray name;
    QByteArray type;
    QByteArray bytes;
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

    // The entry whose whole name equals `name`, ASCII letters compared without
    // regard to case; nullptr when there is none.
    const ResourceEntry *Find(const QByteArray &name) const;

    const std::vector<ResourceEntry> &entries() const { return m_entries; }

private:
    std::vector<ResourceEntry> m_entries;
};

} // namespace vz
