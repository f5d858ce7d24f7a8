// Start-up: registers the embedded frames (a static initialiser of the main
// window's unit), creates the three windows in their fixed order, runs the
// event loop until the main window closes and tears everything down.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"

#include "toolkit/application.h"
#include "toolkit/memory.h"

#include <cstdio>
#include <exception>

#ifdef Q_OS_WASM
#include <emscripten.h>
#endif

int main(int argc, char *argv[])
{
    vz::keepFreedMemoryForReuse();
#ifdef Q_OS_WASM
    // In a browser the event loop is the page's own: exec() hands control
    // back to it by an exception that unwinds main() and is not the
    // program's to catch. The application and its windows live as long as
    // the page, so they are made on the heap and never destroyed.
    vz::TApplication *application = nullptr;
    try {
        application = new vz::TApplication(argc, argv);
        application->CreateForm(Form1);
        application->CreateForm(Formhelp);
        application->CreateForm(Formabout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vizmora-simulator: %s\n", e.what());
        return 1;
    }
    // Closing the main window ends the program: the page is told, so that it
    // can say so instead of showing nothing.
    QObject::connect(application, &QCoreApplication::aboutToQuit, [] {
        EM_ASM({
            if (Module['onExit'])
                Module['onExit'](0);
        });
    });
    return application->Run();
#else
    try {
        vz::TApplication application(argc, argv);
        // Wayland compositors match the window to its desktop entry by this
        // name: its icon and name in the task bar and the window list.
        QGuiApplication::setDesktopFileName(QStringLiteral(VIZMORA_APP_ID));
        application.CreateForm(Form1);
        application.CreateForm(Formhelp);
        application.CreateForm(Formabout);
        return application.Run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vizmora-simulator: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "vizmora-simulator: start-up failed\n");
    }
    return 1;
#endif
}
