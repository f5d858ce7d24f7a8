#include "fonts.h"
#include "startup.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <emscripten.h>

namespace {

// Ends the program as the desktop's event loop would when the main window
// it watches is hidden, which in a browser only closing it does: the other
// windows go, and the page is told once.
class PageEnd : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !m_told) {
            m_told = true;
            // The other windows end with the program, as on the desktop.
            for (QWidget *window : QApplication::topLevelWidgets())
                window->hide();
            EM_ASM({
                if (Module['onExit'])
                    Module['onExit'](0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_told = false;
};

} // namespace

// In a browser the event loop is the page's own, and main() returns into it
// once the windows are made. exec() would hand control back to the page by
// an exception thrown through Qt's event loop, which Qt reports on the
// console as an error. The application and its windows live as long as the
// page: they are made on the heap and never destroyed.
int runProgram(int &argc, char **argv, SetUp setUp)
{
    try {
        auto *application = new vz::TApplication(argc, argv);
        useBundledFonts();
        setUp(*application);
        // Without exec(), Qt ends nothing when the main window closes: the
        // page is told, so that it can say so instead of showing nothing.
        if (QWidget *main = application->mainForm())
            main->installEventFilter(new PageEnd(application));
        application->ShowMainForm();
    } catch (...) {
        return startFailed(std::current_exception());
    }
    return 0;
}
