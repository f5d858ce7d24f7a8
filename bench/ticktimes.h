#pragma once

// Times between a timer's ticks, and how far they are from its period.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

// Collects the times in milliseconds between `count` consecutive emissions of
// `signal`.
template<typename Sender, typename Signal>
std::vector<double> tickTimes(Sender *sender, Signal signal, int count)
{
    std::vector<double> times;
    QElapsedTimer clock;
    QEventLoop loop;
    qint64 last = -1;
    const auto connection = QObject::connect(sender, signal, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            times.push_back((now - last) / 1e6);
        last = now;
        if (int(times.size()) == count)
            loop.quit();
    });
    clock.start();
    loop.exec();
    QObject::disconnect(connection);
    return times;
}

struct TickStats
{
    double meanPeriod = 0; // ms
    double meanOffPercent = 0; // of the period
    double medianError = 0; // ms, |tick-to-tick time - period|
    double p99Error = 0; // ms
};

inline TickStats tickStats(const std::vector<double> &times, double period)
{
    TickStats stats;
    if (times.empty())
        return stats;
    stats.meanPeriod = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    stats.meanOffPercent = 100.0 * (stats.meanPeriod - period) / period;
    std::vector<double> errors;
    for (double t : times)
        errors.push_back(std::abs(t - period));
    std::sort(errors.begin(), errors.end());
    stats.medianError = errors[errors.size() / 2];
    stats.p99Error = errors[size_t(errors.size() * 0.99)];
    return stats;
}
