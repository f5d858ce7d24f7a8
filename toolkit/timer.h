#pragma once

#include <QObject>
#include <QTimer>

namespace vz {

// A repeating timer with the rules the program relies on, which QTimer alone
// does not give: setting the interval or the enabled flag to the value it
// already has changes nothing (QTimer::setInterval restarts an active timer
// even for an unchanged value); a different interval restarts the countdown
// at once. The timer runs while it is enabled and its interval is above 0.
// It uses Qt's precise timer type, since coarse timers are snapped to a grid.
class TTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 DefaultInterval = 1000;

    // Enabled, with an interval of 1000 ms, counting from construction.
    explicit TTimer(QObject *parent = nullptr);

    quint32 interval() const { return m_interval; }
    // Throws EOutOfResources when the platform cannot provide the timer.
    void setInterval(quint32 milliseconds);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    bool isRunning() const { return m_timer.isActive(); }
    // Milliseconds until the next tick, or -1 when the timer is not running.
    int remainingTime() const { return m_timer.remainingTime(); }

signals:
    void timer();

private:
    void restart();

    QTimer m_timer;
    quint32 m_interval = DefaultInterval;
    bool m_enabled = true;
};

} // namespace vz
