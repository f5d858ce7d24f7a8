#pragma once

#include <QString>

#include <functional>

namespace vz {

// Hands an address to the desktop, which opens it with the program
// registered for its scheme (for web addresses, the default browser).
// Returns at once, without waiting for the page; reports failure by
// returning false, never by throwing. An empty address returns false.
bool OpenURL(const QString &address);

// Replaces the way addresses are handed to the desktop, for tests; returns
// the previous opener. An empty function restores the desktop's.
using UrlOpener = std::function<bool(const QString &)>;
UrlOpener setUrlOpener(UrlOpener opener);

} // namespace vz
