/*
 * Measures elapsed time by subtracting a stored start tick from the monotonic clock. Get replaces
 * that start, Poll only reads it, and Wait turns the rest of a period into whole milliseconds for
 * SleepForFrame.
 */
#include "platform/timer.h"

#include <time.h>

#include "platform/pacing.h"

namespace ruk
{

namespace
{

// Monotonic nanoseconds play the part of the performance counter.
uint64_t CounterNow()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

float const seconds_per_tick = 1e-9f;

float Elapsed(uint64_t from, uint64_t to)
{
    return (float)(int64_t)(to - from) * seconds_per_tick;
}

} // namespace

Timer::Timer() : m_last(CounterNow())
{
}

float Timer::Get()
{
    uint64_t now = CounterNow();
    // One atomic step reads the old start and stores the new one, so successive intervals join
    // without a gap.
    uint64_t last = m_last.exchange(now, std::memory_order_relaxed);
    return Elapsed(last, now);
}

float Timer::Poll() const
{
    return Elapsed(m_last.load(std::memory_order_relaxed), CounterNow());
}

int Timer::SleepMilliseconds(float remaining)
{
    // Adding 0.5 rounds to nearest: 0.0167 s gives 17, while 0.0004 s or a negative remainder
    // gives 0.
    if (remaining > 0.0005f)
        return (int)(remaining * 1000.0f + 0.5f);
    return 0;
}

void Timer::Wait(float seconds) const
{
    SleepForFrame(SleepMilliseconds(seconds - Poll()));
}

} // namespace ruk
