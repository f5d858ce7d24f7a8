#include "startupwatch.h"

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>

namespace vz {

namespace {

// Descriptors this process may still open, counted up to `enough`.
int freeDescriptors(int enough)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return enough;
    int free = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur && free < enough; ++fd) {
        if (fcntl(int(fd), F_GETFD) == -1 && errno == EBADF)
            ++free;
    }
    return free;
}

} // namespace

// GLib ends the process with a trap, not through Qt, when it cannot make the
// wake-up descriptor of a thread's event loop (the X connection's reader is
// the first to need one). Qt's own event dispatcher reports the same failure
// through qFatal, which the watch turns into one line; it is chosen only
// where descriptors are that scarce, since desktop themes rely on GLib's.
// A start needs about ten descriptors; the margin is for fonts and the bus.
void beginPlatformStartup()
{
    constexpr int kComfortable = 64;
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB") && freeDescriptors(kComfortable) < kComfortable)
        qputenv("QT_NO_GLIB", "1");
}

void endPlatformStartup() {}

bool showFailureOutsideStderr(const QByteArray &, const QString &)
{
    return false;
}

} // namespace vz
