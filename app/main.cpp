// Start-up: registers the embedded frames (a static initialiser of the main
// window's unit), creates the three windows in their fixed order and runs the
// event loop until the main window closes.

#include "programwindows.h"
#include "startup.h"

#include "toolkit/application.h"
#include "toolkit/memory.h"

#include <QIcon>

#include <cstdio>

namespace {

void setUp(vz::TApplication &application)
{
    // Wayland compositors match the window to its desktop entry by this
    // name: its icon and name in the task bar and the window list.
    QGuiApplication::setDesktopFileName(QStringLiteral(VIZMORA_APP_ID));
    // Every window's icon, where the window system shows one: the browser
    // page's title bars among them.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
    createWindows(application);
}

} // namespace

int startFailed(std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vizmora-simulator: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "vizmora-simulator: start-up failed\n");
    }
    return 1;
}

int main(int argc, char *argv[])
{
    vz::keepFreedMemoryForReuse();
    return runProgram(argc, argv, setUp);
}
