#include "application.h"

#include "exceptions.h"
#include "messagebox.h"
#include "startupwatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <cstdio>

namespace vz {

namespace {

MessagePresenter &presenter()
{
    static MessagePresenter current;
    return current;
}

QString describe(std::exception_ptr error)
{
    // The order of the catches matters: Exception is itself a std::exception, but its text is
    // UTF-8, not the local 8-bit encoding assumed for the others.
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
    // Without a QApplication no widget can be created, so the text goes to stderr.
    if (!qApp || !qobject_cast<QApplication *>(qApp)) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    openMessageBox(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                   applicationTitle(), text);
}

// Qt draws a hint with the style sheets of the control it belongs to and of
// that control's parents, so that a sheet that gives a button's caption its
// font (`font: bold 20px "Arial"`) gives it to the button's hint as well.
// Every hint is shown here for the nearest parent that no style sheet of the
// program's windows reaches, and is drawn as the platform draws hints.
class HintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *control = static_cast<QWidget *>(watched);
        if (control->toolTip().isEmpty())
            return false;
        QWidget *owner = control;
        for (QWidget *widget = control; widget; widget = widget->parentWidget()) {
            if (!widget->styleSheet().isEmpty())
                owner = widget->isWindow() ? nullptr : widget->parentWidget();
            if (widget->isWindow())
                break;
        }
        if (owner == control)
            return false; // Qt's own way draws it so already
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), control->toolTip(), owner, QRect(),
                           control->toolTipDuration());
        event->accept();
        return true;
    }
};

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(beginStartupWatch(argc, argv), argv)
{
    installEventFilter(new HintFilter(this));
    endStartupWatch();
}

TApplication::~TApplication()
{
    // Runs before the QApplication base is destroyed, as widgets must not outlive it.
    while (!m_forms.empty()) {
        delete m_forms.back();
        m_forms.pop_back();
    }
}

void TApplication::adopt(QWidget *window)
{
    // Only the main window ends the program when it closes.
    window->setAttribute(Qt::WA_QuitOnClose, m_forms.empty());
    // Added only after the emptiness test above, which is true for the first window alone.
    m_forms.push_back(window);
}

int TApplication::Run()
{
    // At its own size and centred: a plain show() makes every window fill
    // the page in a browser.
    if (QWidget *main = mainForm())
        main->showNormal();
    markEventLoopStarted();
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
