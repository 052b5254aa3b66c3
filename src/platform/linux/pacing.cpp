/*
 * Sleeps at least the given time; zero or negative returns at once.
 */
#include "platform/pacing.h"

#include <chrono>
#include <thread>

namespace ruk
{

void SleepForFrame(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace ruk
