#include "application.h"

#include "exceptions.h"
#include "webfonts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vz {

namespace {

// Qt ends the process through qFatal, an abort with a core file, when it
// cannot make a platform (no display, no compositor). The watch stands while
// QApplication is being constructed: it turns that end into one line on
// stderr and exit code 1, and holds Qt's messages back until then, so that
// the line is the only one. Messages of a start-up that succeeds are passed
// on afterwards, in their order.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

struct StartupWatch
{
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    QByteArray program;
    std::vector<HeldMessage> held;
};

StartupWatch &startupWatch()
{
    static StartupWatch watch;
    return watch;
}

void watchStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    StartupWatch &watch = startupWatch();
    std::lock_guard lock(watch.mutex);
    if (type != QtFatalMsg) {
        watch.held.push_back({type, context.file, context.function, context.category,
                              context.line, text});
        return;
    }
    // Qt's own account of a failed platform comes first; its final message
    // is a paragraph meant for an installer.
    QString reason = text.section(u'\n', 0, 0);
    for (const HeldMessage &message : watch.held) {
        if (message.type != QtDebugMsg && message.type != QtInfoMsg) {
            reason = message.text;
            break;
        }
    }
    std::fprintf(stderr, "%s: cannot start: %s\n", watch.program.constData(),
                 reason.simplified().toLocal8Bit().constData());
    std::fflush(stderr);
    // Nothing has been made that needs tearing down.
    std::_Exit(1);
}

int &beginStartupWatch(int &argc, char **argv)
{
    StartupWatch &watch = startupWatch();
    watch.program = argc > 0 && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0]))
                                              .completeBaseName()
                                              .toLocal8Bit()
                                        : QByteArrayLiteral("application");
    watch.previous = qInstallMessageHandler(watchStartupMessage);
    return argc;
}

void endStartupWatch()
{
    StartupWatch &watch = startupWatch();
    std::vector<HeldMessage> held;
    {
        std::lock_guard lock(watch.mutex);
        qInstallMessageHandler(watch.previous);
        held.swap(watch.held);
    }
    const auto orNull = [](const QByteArray &text) {
        return text.isNull() ? nullptr : text.constData();
    };
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(orNull(message.file), message.line,
                                         orNull(message.function), orNull(message.category));
        // Qt hands back its default handler when none was installed.
        if (watch.previous)
            watch.previous(message.type, context, message.text);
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
