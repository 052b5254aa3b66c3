/*
 * Reads the POSIX per-thread CPU clock as a double; a failed read gives 0.
 */
#include "platform/cputime.h"

#include <ctime>

namespace ruk
{

double ThreadCpuSeconds()
{
    timespec ts;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return 0.0;
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

} // namespace ruk
