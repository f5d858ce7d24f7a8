/*
 * Each real change of interval or flag goes through restart(), which stops the QTimer and starts
 * it afresh only if it should run.
 */
#include "timer.h"

#include "exceptions.h"

#include <limits>

namespace vz {

TTimer::TTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &TTimer::timer);
    restart();
}

void TTimer::setInterval(quint32 milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    restart();
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

void TTimer::restart()
{
    m_timer.stop();
    if (!m_enabled || m_interval == 0)
        return;
    // QTimer takes an int, so 3000000000 ms becomes 2147483647 instead of turning negative.
    constexpr quint32 longest = std::numeric_limits<int>::max();
    m_timer.start(int(qMin(m_interval, longest)));
    // start() returns nothing; an inactive timer is the sign of failure.
    if (!m_timer.isActive())
        throw EOutOfResources(QStringLiteral("Out of system resources"));
}

} // namespace vz
