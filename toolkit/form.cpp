#include "form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace vz {

TForm::TForm(QWidget *parent)
    : QMainWindow(parent)
{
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
    // frame rather than the client area keeps the title bar in the sum.
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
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
