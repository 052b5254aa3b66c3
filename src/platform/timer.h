#pragma once

// The stopwatch that paces frames.
//
// Threads: one thread may Get (reset) while others Poll or Wait.
//
//   Timer timer;
//   ...frame...
//   timer.Wait(1.0f / 30);   // sleep out the rest of the frame
//   float dt = timer.Get();

#include <atomic>
#include <cstdint>

namespace ruk
{

// A high-resolution stopwatch with a sleep-until operation. One thread may
// reset it (Get) while another polls or waits on it: the start time is
// atomic, so a racing poll sees either the old or the new start.
class Timer
{
public:
    Timer();

    // Seconds since the last reset; resets.
    float Get();
    // Seconds since the last reset; does not reset.
    float Poll() const;
    // Sleeps until about `seconds` have passed since the last reset, to the
    // nearest millisecond; returns at once when 0.5 ms or less remain.
    void Wait(float seconds) const;

    // The sleep Wait would take right now, in milliseconds (0: none).
    static int SleepMilliseconds(float remaining);

private:
    std::atomic<uint64_t> m_last;
};

} // namespace ruk
