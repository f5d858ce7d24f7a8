#include "startupwatch.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace vz {

namespace {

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

// The line a failure ends the program with: on stderr, unless the platform
// has a place where it is seen.
void reportFailureLine(const QByteArray &program, const QString &line)
{
    if (showFailureOutsideStderr(program, line))
        return;
    std::fprintf(stderr, "%s: %s\n", program.constData(), line.toLocal8Bit().constData());
    std::fflush(stderr);
}

[[noreturn]] void endWithFailure(MessageWatch &watch, const QString &reason)
{
    endPlatformStartup();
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

} // namespace

int &beginStartupWatch(int &argc, char **argv)
{
    beginPlatformStartup();
    MessageWatch &watch = messageWatch();
    watch.program = argc > 0 && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0]))
                                              .completeBaseName()
                                              .toLocal8Bit()
                                        : QByteArrayLiteral("application");
    watch.started = false;
    watch.previous = qInstallMessageHandler(watchStartupMessage);
    return argc;
}

void endStartupWatch()
{
    MessageWatch &watch = messageWatch();
    std::vector<HeldMessage> held;
    {
        std::lock_guard lock(watch.mutex);
        endPlatformStartup();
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

void markEventLoopStarted()
{
    MessageWatch &watch = messageWatch();
    std::lock_guard lock(watch.mutex);
    watch.started = true;
}

} // namespace vz
