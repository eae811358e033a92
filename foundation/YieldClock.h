#pragma once
// Decides when a long loop yields to the event loop: on its first call and
// then whenever at least `intervalMs` passed since the last yield (about 30
// times a second by default), so a loop over 100,000 items is not dominated
// by the yields.  Asked once per item, it reads the system's coarse clock,
// which costs a few nanoseconds and is exact to a few milliseconds: all a
// yield needs.  Where one step costs no more than that (a catalogue row, a
// sort key), StepYieldClock reads it only every so many steps.

#include <cstdint>
#include <ctime>

class YieldClock {
public:
    explicit YieldClock(int intervalMs = 33) : m_interval(intervalMs) {}
    bool due() {
        const int64_t now = NowMs();
        if (m_started && now - m_last < m_interval) return false;
        m_started = true;
        m_last = now;
        return true;
    }

private:
    static int64_t NowMs() {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    int64_t m_last = 0;
    int m_interval;
    bool m_started = false;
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
