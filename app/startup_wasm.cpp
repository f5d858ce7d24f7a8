#include "fonts.h"
#include "startup.h"

#include "toolkit/application.h"

#include <emscripten.h>

// In a browser the event loop is the page's own: exec() hands control back to
// it by an exception that unwinds main() and is not the program's to catch,
// so only the steps before it are guarded. The application and its windows
// live as long as the page: they are made on the heap and never destroyed.
int runProgram(int &argc, char **argv, SetUp setUp)
{
    vz::TApplication *application = nullptr;
    try {
        application = new vz::TApplication(argc, argv);
        useBundledFonts();
        setUp(*application);
    } catch (...) {
        return startFailed(std::current_exception());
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
}
