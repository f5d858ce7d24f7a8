/*
 * Addresses go to a replaceable opener kept in one static, or to QDesktopServices while that is
 * empty.
 */
#include "urlopener.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace vz {

namespace {

UrlOpener &opener()
{
    static UrlOpener current;
    return current;
}

} // namespace

bool OpenURL(const QString &address)
{
    if (address.isEmpty())
        return false;
    if (const UrlOpener &custom = opener())
        return custom(address);
    // Strict mode rejects malformed addresses, which Qt's default mode would try to repair.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

UrlOpener setUrlOpener(UrlOpener replacement)
{
    // Assigns through the reference, so the next OpenURL uses the replacement.
    return std::exchange(opener(), std::move(replacement));
}

} // namespace vz
