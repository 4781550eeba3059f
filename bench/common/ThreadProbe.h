#pragma once

// How long a benchmark's user-interface thread is held: a 1-ms timer on the thread records the longest gap
// between two of its ticks and the thread's own work (processor time) in each gap. Header only; a
// benchmark adds bench/common to its include path.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace benchprobe {

// The user-interface thread's processor time so far, in milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A 1-ms timer on the thread: the longest gap between two of its ticks, and how much of each gap the thread
// itself spent working (its processor time). A long gap with little work in it is the machine giving the
// processor to others (the worker, other programs), not the thread being held by the program.
class Probe {
public:
    Probe() {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] {
            const double wall = m_tick.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs() - m_cpuAtTick;
            if (wall > m_longestGap) {
                m_longestGap = wall;
                m_workInLongestGap = cpu;
            }
            if (cpu > m_longestWork) {
                m_longestWork = cpu;
                m_longestWorkAt = m_since.elapsed();
            }
            ++m_ticks;
            m_tick.restart();
            m_cpuAtTick = threadCpuMs();
        });
        m_tick.start();
        m_since.start();
        m_cpuAtTick = threadCpuMs();
        m_timer.start();
    }
    double longestGap() const { return m_longestGap; }
    double workInLongestGap() const { return m_workInLongestGap; }
    double longestWork() const { return m_longestWork; }
    qint64 longestWorkAt() const { return m_longestWorkAt; }
    int ticks() const { return m_ticks; }

private:
    QObject m_context;
    QTimer m_timer;
    QElapsedTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longestWorkAt = 0;
    double m_cpuAtTick = 0;
    double m_longestGap = 0;
    double m_workInLongestGap = 0;
    double m_longestWork = 0;
    int m_ticks = 0;
};

inline void print(const char* what, const Probe& probe) {
    std::printf("%-40s longest work between ticks %5.1f ms; longest gap %6.1f ms (%.1f ms of it work); %d ticks\n",
                what, probe.longestWork(), probe.longestGap(), probe.workInLongestGap(), probe.ticks());
    if (qEnvironmentVariableIsSet("LB_BENCH_VERBOSE")) {
        std::printf("  the longest work ended %lld ms after the probe began\n", probe.longestWorkAt());
    }
}

} // namespace benchprobe
