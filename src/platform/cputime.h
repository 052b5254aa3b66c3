#pragma once

// CPU time used by the calling thread, in seconds, from an arbitrary
// origin: time spent waiting (for a lock, the other thread, the driver)
// does not count. For measurements; a system call costs about a microsecond.
//
// Threads: any; it measures the calling thread.
//
//   double start = ThreadCpuSeconds();
//   ...work...
//   double spent = ThreadCpuSeconds() - start;

namespace ruk
{

double ThreadCpuSeconds();

} // namespace ruk
