#include "screenfollower.h"

#include "phonelayout.h"
#include "userview.h"
#include "Unit1.h"

#include "toolkit/pagesignals.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Stop is enabled exactly while the simulation runs.
class RunningWatch : public QObject
{
public:
    RunningWatch(QWidget *stop, QObject *parent)
        : QObject(parent)
    {
        stop->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            const bool running = static_cast<QWidget *>(watched)->isEnabled();
            if (running != m_running) {
                m_running = running;
                vz::tellPageSimulationRuns(running);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_running = false;
};

} // namespace

void followScreen(TForm1 *form, QWidget *about, QWidget *help)
{
    new RunningWatch(form->findChild<QWidget *>(QStringLiteral("BitBtn2")), form);
    auto *layout = new PhoneLayout(form, about, help);
    // Before the first arrangement, which the page hears of.
    offerUserViewToPage(form, layout);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Every change is followed at once and in full, so that a storm of them
    // ends with the arrangement of the last.
    const auto fit = [layout, screen] { layout->fitScreen(screen->availableGeometry()); };
    QObject::connect(screen, &QScreen::geometryChanged, layout, fit);
    QObject::connect(screen, &QScreen::availableGeometryChanged, layout, fit);
    fit();
}
