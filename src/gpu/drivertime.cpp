#include "gpu/drivertime.h"

#include "platform/cputime.h"

namespace ruk
{

namespace
{

bool enabled = false;
double total = 0.0;

} // namespace

void DriverTime::Enable(bool on)
{
    enabled = on;
}

bool DriverTime::IsEnabled()
{
    return enabled;
}

double DriverTime::Seconds()
{
    return total;
}

DriverTime::Scope::Scope() : m_start(enabled ? ThreadCpuSeconds() : 0.0)
{
}

DriverTime::Scope::~Scope()
{
    if (enabled)
        total += ThreadCpuSeconds() - m_start;
}

} // namespace ruk
