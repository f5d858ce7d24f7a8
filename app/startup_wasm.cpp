#include "fonts.h"
#include "startup.h"

#include "toolkit/application.h"

#include <QScopeGuard>

#include <emscripten.h>

// In a browser the event loop is the page's own: exec() hands control back to
// it by an exception that unwinds main() and is not the program's to catch,
// so only the steps before it are guarded. The application and its windows
// are made on the heap and never destroyed.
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
    // Closing the main window ends the program. The runtime is marked as
    // ended, as the C library's exit() would mark it, so that no timer of
    // the program's or of Qt's calls into it again and the page can let the
    // instance go. (exit() itself ends the program by an exception, which
    // Qt's event handlers around this one would catch.) And the page is
    // told, so that it can say so instead of showing nothing.
    QObject::connect(application, &QCoreApplication::aboutToQuit, [] {
        EM_ASM({
            if (typeof ABORT !== 'undefined')
                ABORT = true;
            if (Module['onExit'])
                Module['onExit'](0);
        });
    });
    // While exec() is left that way, Qt's event loop warns on the console of
    // an exception thrown from an event handler, which this one is not; the
    // program's own exceptions never get that far (TApplication::notify).
    // Only that warning, and only while exec() is left, is dropped. (Returning
    // from main() without exec() avoids the warning, but then Qt's browser
    // accessibility fails as soon as a screen reader is switched on.)
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            static const QLatin1String unwinding(
                "Qt has caught an exception thrown from an event handler");
            if (!message.startsWith(unwinding))
                previous(type, context, message);
        });
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
    return application->Run();
}
