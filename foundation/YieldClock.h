#pragma once
// Decides when a long loop yields to the event loop: on its first call and
// then whenever at least `intervalMs` passed since the last yield (about 30
// times a second by default), so a loop over 100,000 items is not dominated
// by the yields.  Where one step costs less than reading the clock (tens of
// nanoseconds: a catalogue row, a sort key), StepYieldClock reads it only
// every so many steps.

#include <QElapsedTimer>

class YieldClock {
public:
    explicit YieldClock(int intervalMs = 33) : m_interval(intervalMs) {}
    bool due() {
        if (m_timer.isValid() && m_timer.elapsed() < m_interval) return false;
        m_timer.start();
        return true;
    }

private:
    QElapsedTimer m_timer;
    int m_interval;
};

// A YieldClock read on the first step and then on every `stride`th: a yield
// comes at most `stride` steps late.  With an interval of 0 (a host that
// wants a yield at every step) it is read at every step.
class StepYieldClock {
public:
    explicit StepYieldClock(int intervalMs = 33, int stride = 64)
        : m_clock(intervalMs), m_stride(intervalMs > 0 ? stride : 1), m_steps(m_stride - 1) {}
    bool due() {
        if (++m_steps < m_stride) return false;
        m_steps = 0;
        return m_clock.due();
    }

private:
    YieldClock m_clock;
    int m_stride;
    int m_steps;
};
