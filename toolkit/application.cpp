#include "application.h"

#include "exceptions.h"
#include "webfonts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#if defined(Q_OS_WIN)
#include <qt_windows.h>

#include <cwchar>
#elif defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#endif

namespace vz {

namespace {

// Qt ends the process through qFatal, an abort with a core file, when it
// cannot make a platform (no display, no compositor), and GLib through a trap
// when it cannot make a thread's wake-up pipe. A failed start must end with
// one line and exit code 1 instead. The start-up watch stands while
// QApplication is being constructed: it holds Qt's messages back, so that the
// line is the only one, and passes those of a start that succeeds on
// afterwards, in their order. After it, the running watch passes every
// message on and only turns the fatal ones into that line.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

struct MessageWatch
{
    std::recursive_mutex mutex;
    QtMessageHandler previous = nullptr;
    QByteArray program;
    std::vector<HeldMessage> held;
    // Until the event loop runs, a failure is one of the start.
    bool started = false;
};

MessageWatch &messageWatch()
{
    static MessageWatch watch;
    return watch;
}

// The line a failure ends the program with: on stderr, or, for a Windows GUI
// program started without a console or a redirected stderr, where a line
// would be seen by nobody, in a message box.
void reportFailureLine(const QByteArray &program, const QString &line)
{
#if defined(Q_OS_WIN)
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (errors == nullptr || errors == INVALID_HANDLE_VALUE
        || GetFileType(errors) == FILE_TYPE_UNKNOWN) {
        const QString title = QString::fromLocal8Bit(program);
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(line.utf16()),
                    reinterpret_cast<const wchar_t *>(title.utf16()),
                    MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        return;
    }
#endif
    std::fprintf(stderr, "%s: %s\n", program.constData(), line.toLocal8Bit().constData());
    std::fflush(stderr);
}

#if defined(Q_OS_WIN)
// When no platform plugin could be made, Qt shows a box of its own before its
// fatal message: a paragraph meant for an installer, not the reason, and the
// start waits until someone closes it. While the start-up watch stands, the
// system's dialog boxes are refused on this thread, so that Qt's returns at
// once; the watch then gives the reason in its own box.
HHOOK refusingBoxes = nullptr;

LRESULT CALLBACK refuseSystemBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        wchar_t className[16] = {};
        if (GetClassNameW(reinterpret_cast<HWND>(wParam), className, 16) > 0
            && std::wcscmp(className, L"#32770") == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void stopRefusingBoxes()
{
    if (refusingBoxes) {
        UnhookWindowsHookEx(refusingBoxes);
        refusingBoxes = nullptr;
    }
}
#endif

[[noreturn]] void endWithFailure(MessageWatch &watch, const QString &reason)
{
#if defined(Q_OS_WIN)
    stopRefusingBoxes();
#endif
    const QString line = QStringLiteral("%1: %2").arg(
        watch.started ? QStringLiteral("cannot go on") : QStringLiteral("cannot start"),
        reason.simplified());
    reportFailureLine(watch.program, line);
    // Whatever exists is left to the system: tearing it down could meet the
    // same failure again.
    std::_Exit(1);
}

bool isProblem(QtMsgType type)
{
    return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
}

// Qt reports a thread it could not start only by a warning, and goes on as if
// it ran: the main thread then waits for it for ever (the session bus, which
// the accessibility bridge asks for while the first window is laid out) or
// never hears from it (the X connection's reader). Nothing works without it.
bool isThreadStartFailure(QtMsgType type, const QString &text)
{
    return isProblem(type) && text.startsWith(QLatin1String("QThread::start: "));
}

// The platform's own account of why it failed: its first warning. Qt's
// platform plugins log under "qt.qpa..."; a few (linuxfb) use no category but
// start their messages with their name. Failing both, the last warning is the
// likeliest to be theirs, as unrelated ones (QStandardPaths on a missing
// XDG_RUNTIME_DIR) come first.
QString platformFailure(const std::vector<HeldMessage> &held)
{
    for (const HeldMessage &message : held) {
        if (isProblem(message.type) && message.category.startsWith("qt.qpa"))
            return message.text.simplified();
    }
    const QString platform = QGuiApplication::platformName();
    if (!platform.isEmpty()) {
        for (const HeldMessage &message : held) {
            if (isProblem(message.type) && message.text.startsWith(platform + u':'))
                return message.text.simplified();
        }
    }
    for (auto message = held.rbegin(); message != held.rend(); ++message) {
        if (isProblem(message->type))
            return message->text.simplified();
    }
    return {};
}

// The reason a start failed, from the fatal message and what came before it.
// A plugin that fails on its own (eglfs without a DRM device) says why in the
// fatal message itself; an unrelated warning before it (no XDG_RUNTIME_DIR)
// is not the reason. When no plugin could be made at all, Qt's fatal message
// is a paragraph meant for an installer, and the platform said why before it.
QString startFailure(const QString &fatal, const std::vector<HeldMessage> &held)
{
    const QString fatalLine = fatal.section(u'\n', 0, 0).simplified();
    if (fatal.startsWith(QLatin1String("This application failed to start because"))) {
        const QString platform = platformFailure(held);
        return platform.isEmpty() ? fatalLine : platform;
    }
    for (const HeldMessage &message : held) {
        if (isProblem(message.type) && message.category.startsWith("qt.qpa")
            && !fatalLine.contains(message.text.simplified()))
            return QStringLiteral("%1 (%2)").arg(fatalLine, message.text.simplified());
    }
    return fatalLine;
}

void watchStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    MessageWatch &watch = messageWatch();
    std::lock_guard lock(watch.mutex);
    if (type == QtFatalMsg)
        endWithFailure(watch, startFailure(text, watch.held));
    if (isThreadStartFailure(type, text))
        endWithFailure(watch, text);
    watch.held.push_back({type, context.file, context.function, context.category, context.line,
                          text});
}

void watchRunningMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    MessageWatch &watch = messageWatch();
    if (type == QtFatalMsg || isThreadStartFailure(type, text)) {
        std::lock_guard lock(watch.mutex);
        endWithFailure(watch, text.section(u'\n', 0, 0));
    }
    // Qt hands back its default handler when none was installed.
    if (watch.previous)
        watch.previous(type, context, text);
}

#if defined(Q_OS_UNIX)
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

// GLib ends the process with a trap, not through Qt, when it cannot make the
// wake-up descriptor of a thread's event loop (the X connection's reader is
// the first to need one). Qt's own event dispatcher reports the same failure
// through qFatal, which the watch turns into one line; it is chosen only
// where descriptors are that scarce, since desktop themes rely on GLib's.
// A start needs about ten descriptors; the margin is for fonts and the bus.
void avoidGlibWhereDescriptorsAreScarce()
{
    constexpr int kComfortable = 64;
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB") && freeDescriptors(kComfortable) < kComfortable)
        qputenv("QT_NO_GLIB", "1");
}
#endif

int &beginStartupWatch(int &argc, char **argv)
{
#if defined(Q_OS_UNIX)
    avoidGlibWhereDescriptorsAreScarce();
#endif
    MessageWatch &watch = messageWatch();
    watch.program = argc > 0 && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0]))
                                              .completeBaseName()
                                              .toLocal8Bit()
                                        : QByteArrayLiteral("application");
    watch.started = false;
#if defined(Q_OS_WIN)
    refusingBoxes = SetWindowsHookExW(WH_CBT, refuseSystemBoxes, nullptr, GetCurrentThreadId());
#endif
    watch.previous = qInstallMessageHandler(watchStartupMessage);
    return argc;
}

void endStartupWatch()
{
    MessageWatch &watch = messageWatch();
    std::vector<HeldMessage> held;
    {
        std::lock_guard lock(watch.mutex);
#if defined(Q_OS_WIN)
        stopRefusingBoxes();
#endif
        // A platform without a screen (linuxfb without a framebuffer) is made
        // without complaint; the first window shown would end in qFatal.
        if (QGuiApplication::screens().isEmpty()) {
            const QString why = platformFailure(watch.held);
            endWithFailure(watch, why.isEmpty() ? QStringLiteral("no screen available")
                                                : QStringLiteral("no screen available: ") + why);
        }
        held.swap(watch.held);
        qInstallMessageHandler(watchRunningMessage);
    }
    const auto orNull = [](const QByteArray &text) {
        return text.isNull() ? nullptr : text.constData();
    };
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(orNull(message.file), message.line,
                                         orNull(message.function), orNull(message.category));
        watchRunningMessage(message.type, context, message.text);
    }
}

MessagePresenter &presenter()
{
    static MessagePresenter current;
    return current;
}

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void present(MessageKind kind, const QString &text)
{
    if (const MessagePresenter &custom = presenter()) {
        custom(kind, text);
        return;
    }
    if (!qApp || !qobject_cast<QApplication *>(qApp)) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    const QMessageBox::Icon icon = kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
#ifdef Q_OS_WASM
    // A browser page cannot wait inside a handler for the box to be
    // dismissed: the box is modal to its window and the handler returns.
    auto *box = new QMessageBox(icon, applicationTitle(), text, QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
#else
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
#endif
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(beginStartupWatch(argc, argv), argv)
{
    endStartupWatch();
    useBundledFonts();
}

TApplication::~TApplication()
{
    while (!m_forms.empty()) {
        delete m_forms.back();
        m_forms.pop_back();
    }
}

void TApplication::adopt(QWidget *window)
{
    // Only the main window ends the program when it closes.
    window->setAttribute(Qt::WA_QuitOnClose, m_forms.empty());
    m_forms.push_back(window);
}

int TApplication::Run()
{
    // At its own size and centred: a plain show() makes every window fill
    // the page in a browser.
    if (QWidget *main = mainForm())
        main->showNormal();
    {
        MessageWatch &watch = messageWatch();
        std::lock_guard lock(watch.mutex);
        watch.started = true;
    }
    return exec();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

void handleException(std::exception_ptr error) noexcept
{
    try {
        present(MessageKind::Error, describe(error));
    } catch (...) {
        // Reporting must never throw back into the event loop.
    }
}

void showMessage(const QString &text)
{
    present(MessageKind::Plain, text);
}

QString applicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty())
        return name;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

MessagePresenter setMessagePresenter(MessagePresenter replacement)
{
    return std::exchange(presenter(), std::move(replacement));
}

} // namespace vz
