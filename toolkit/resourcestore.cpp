/*
 * Entries are only ever appended to one vector; both Add overloads end in the four-argument one,
 * and Find scans from the front, so the earliest of several equal names wins.
 */
#include "resourcestore.h"

#include <algorithm>

namespace vz {

namespace {

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool sameNameIgnoringAsciiCase(const QByteArray &a, const QByteArray &b)
{
    // Sizes go first, since std::equal reads b for the whole length of a.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

} // namespace

ResourceStore &ResourceStore::instance()
{
    static ResourceStore store;
    return store;
}

void ResourceStore::Add(const QByteArray &name, const QByteArray &type, const QByteArray &bytes)
{
    Add(name, type, bytes, QByteArray());
}

void ResourceStore::Add(const QByteArray &name, const QByteArray &type, const QByteArray &bytes,
                        const QByteArray &bytes2x)
{
    QByteArray tag = type;
    std::transform(tag.begin(), tag.end(), tag.begin(), asciiUpper);
    m_entries.push_back({name, tag, bytes, bytes2x});
}

const ResourceEntry *ResourceStore::Find(const QByteArray &name) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const ResourceEntry &e) {
        return sameNameIgnoringAsciiCase(e.name, name);
    });
    // The pointer leads into m_entries and holds only until the next Add, which may move the
    // entries.
    return it == m_entries.end() ? nullptr : &*it;
}

} // namespace vz
