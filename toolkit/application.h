#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vz {

// The program's application object. Event handlers are bound through
// vz::guarded(), which reports an escaping exception and returns normally;
// notify() catches whatever still gets through, as a last resort only,
// because Qt's own frames are built without exception support. When no
// window system can be reached (no display), its construction ends the
// process with one line on stderr and exit code 1. Every control's hint is
// drawn in the platform's hint font and colours, whatever style sheet gives
// the control its own font.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    // Destroys the windows it created, the newest first.
    ~TApplication() override;

    // Creates a window of class T, applies its layout, stores it in `ref` and
    // keeps it until the application ends. The first window created is the
    // main window: closing it ends the program, also while other windows
    // are open; closing any other window only hides it.
    template<typename T>
    void CreateForm(T *&ref)
    {
        auto *window = new T;
        adopt(window);
        ref = window;
    }

    QWidget *mainForm() const { return m_forms.empty() ? nullptr : m_forms.front(); }

    // Shows the main window and runs the event loop until it is closed.
    int Run();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void adopt(QWidget *window);

    std::vector<QWidget *> m_forms;
};

// The default handler for an exception that escaped an event handler: its
// message in an error box; the program goes on.
void handleException(std::exception_ptr error) noexcept;

// A simple message box: the text, one OK button, no icon, modal, titled with
// the application's title.
void showMessage(const QString &text);

// The title the message boxes carry: the executable's name without its
// directory and extension.
QString applicationTitle();

// Kinds of box the program shows; tests replace the presenter so that no
// modal box ever blocks them.
enum class MessageKind { Error, Plain };
using MessagePresenter = std::function<void(MessageKind, const QString &)>;

// Installs a presenter and returns the previous one; an empty presenter
// restores the real message boxes.
MessagePresenter setMessagePresenter(MessagePresenter presenter);

// Wraps an event handler so that an exception it raises goes to
// handleException() instead of unwinding through Qt.
template<typename Fn>
auto guarded(Fn &&fn)
{
    return [fn = std::forward<Fn>(fn)](auto &&...args) {
        try {
            // A handler that takes none of the signal's arguments gets none.
            if constexpr (std::is_invocable_v<const std::decay_t<Fn> &, decltype(args)...>)
                std::invoke(fn, std::forward<decltype(args)>(args)...);
            else
                std::invoke(fn);
        } catch (...) {
            handleException(std::current_exception());
        }
    };
}

// Binds a member handler of the form `void Handler(QObject *sender)` to a
// signal, guarded. The signal's own arguments are dropped, as the handlers
// take only their sender.
template<typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection bindHandler(Sender *sender, Signal signal, Receiver *receiver,
                                    void (Receiver::*handler)(QObject *))
{
    return QObject::connect(sender, signal, receiver,
                            guarded([receiver, handler, sender](auto &&...) { (receiver->*handler)(sender); }));
}

} // namespace vz
