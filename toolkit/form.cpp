#include "form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace vz {

TForm::TForm(QWidget *parent)
    : QMainWindow(parent)
{
}

TForm::~TForm()
{
    // The derived window, its handlers and its destroy event are done with by
    // now, but QWidget's teardown still hides a shown window and takes the
    // focus from its controls, and they react: a spin field rewrites its text
    // and emits its change. No handler of a window that is gone may run.
    // Handlers are bound with the window as their context, so this cuts
    // them all and leaves other listeners alone.
    const auto senders = findChildren<QObject *>();
    for (QObject *sender : senders)
        QObject::disconnect(sender, nullptr, this, nullptr);
}

void TForm::applyPlacement()
{
    QRect area;
    switch (m_placement) {
    case Placement::Unchanged:
        return;
    case Placement::ScreenCenter: {
        QScreen *screen = nullptr;
        if (QWidget *active = QApplication::activeWindow(); active && active != this)
            screen = active->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->geometry();
        break;
    }
    case Placement::DesktopCenter:
        if (QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->virtualGeometry();
        break;
    }
    if (area.isEmpty() || isMaximized() || isFullScreen())
        return;
    // The frame is only known once the window is on screen; centring the
    // frame rather than the client area keeps the title bar in the sum. The
    // platform window's own margins are asked, not the widget's copy of
    // them, which keeps a frameless window's empty margins after its frame
    // has come back.
    QRect frame = frameGeometry();
    if (const QWindow *window = windowHandle())
        frame = geometry().marginsAdded(window->frameMargins());
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void TForm::showInFront()
{
    // Neither show() nor showNormal(): show() gives a hidden window the
    // platform's default state, which in a browser fills the page, and
    // showNormal() takes back a maximising the user chose.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (isHidden())
        setVisible(true);
    raise();
    activateWindow();
}

void TForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    applyPlacement();
    // On X11 the frame does not exist before the window manager has mapped
    // the window, so the first placement of a new window centres its client
    // area; it is corrected once the window is exposed.
    if (QWindow *window = windowHandle()) {
        window->installEventFilter(this);
        m_placementPending = true;
    }
}

void TForm::hideEvent(QHideEvent *event)
{
    m_placementPending = false;
    QMainWindow::hideEvent(event);
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // Qt presses a focused push button on Enter only when it is autoDefault,
    // which it is by default in dialogs alone; made autoDefault, the button
    // would also be drawn as the default button while it has the focus. The
    // key reaches the window because the button ignores it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto *button = qobject_cast<QAbstractButton *>(focusWidget());
        // Check boxes and radio buttons keep Qt's meaning of the key.
        if (button && button->isEnabled() && !button->isCheckable()) {
            button->click();
            event->accept();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

bool TForm::focusNextPrevChild(bool next)
{
    if (!QMainWindow::focusNextPrevChild(next))
        return false;
    // Qt lets Tab stop at one button of an exclusive group, the first of it
    // in the tab order; the usual stop, and the one a screen reader should
    // announce, is the checked one.
    auto *arrived = qobject_cast<QAbstractButton *>(focusWidget());
    if (!arrived || !arrived->autoExclusive() || arrived->isChecked() || !arrived->parentWidget())
        return true;
    const auto siblings =
        arrived->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton *sibling : siblings) {
        if (sibling->autoExclusive() && sibling->isChecked() && sibling->isEnabled()
            && sibling->isVisibleTo(this)) {
            sibling->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    return true;
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (m_placementPending && event->type() == QEvent::Expose && watched == windowHandle()
        && windowHandle()->isExposed()) {
        m_placementPending = false;
        applyPlacement();
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vz
