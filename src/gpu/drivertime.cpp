/*
 * Adds up thread CPU time in GpuState: each Scope notes the clock when it starts and adds the
 * difference when it ends.
 */
#include "gpu/drivertime.h"

#include "gpu/gpu_state.h"
#include "platform/cputime.h"

namespace ruk
{

void DriverTime::Enable(bool on)
{
    GpuState::Get().driver_timing = on;
}

bool DriverTime::IsEnabled()
{
    return GpuState::Get().driver_timing;
}

double DriverTime::Seconds()
{
    return GpuState::Get().driver_seconds;
}

// The clock is read only when timing is on, which keeps a disabled Scope cheap.
DriverTime::Scope::Scope() : m_start(GpuState::Get().driver_timing ? ThreadCpuSeconds() : 0.0)
{
}

DriverTime::Scope::~Scope()
{
    GpuState &gpu = GpuState::Get();
    if (gpu.driver_timing)
        gpu.driver_seconds += ThreadCpuSeconds() - m_start;
}

} // namespace ruk
