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
    if (!event->spontaneous())
        applyPlacement();
}

} // namespace vz
