#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "entity.h"
#include "ticker.h"

// The Ticker is process-wide and starts once, so every figure is measured
// in a child process of its own and handed back through a pipe.

namespace
{

std::atomic<long> allocations{ 0 };

using Clock = std::chrono::steady_clock;

struct Figures
{
    double value[6] = {};
};

template <typename Measure> bool InChild(Measure measure, Figures *figures)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        Figures result = measure();
        bool ok = write(fds[1], &result, sizeof result) == (ssize_t)sizeof result;
        // No orderly shutdown: the child only measures.
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    bool ok = read(fds[0], figures, sizeof *figures) == (ssize_t)sizeof *figures;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    size_t at = (size_t)std::lround(p * (double)(values.size() - 1));
    return values[at];
}

// Frame periods of an idle engine at 30 frames per second, seen where the
// main loop swaps buffers.
Figures MeasurePacing()
{
    new ruk::Entity;
    ruk::Ticker::Setup(30);
    for (int i = 0; i < 10; ++i)
        ruk::Ticker::DrawFrame();

    int const frames = 300;
    double const nominal = 1000.0 / 30.0;
    std::vector<double> periods, deviations;
    Clock::time_point last = Clock::now();
    for (int i = 0; i < frames; ++i)
    {
        ruk::Ticker::DrawFrame();
        Clock::time_point now = Clock::now();
        double ms = std::chrono::duration<double, std::milli>(now - last).count();
        periods.push_back(ms);
        deviations.push_back(std::fabs(ms - nominal));
        last = now;
    }
    double sum = 0;
    for (double ms : periods)
        sum += ms;
    Figures f;
    f.value[0] = Percentile(periods, 0.5);
    f.value[1] = std::fabs(f.value[0] - nominal);
    f.value[2] = Percentile(deviations, 0.99);
    f.value[3] = Percentile(periods, 0.01);
    f.value[4] = Percentile(periods, 0.99);
    f.value[5] = sum / frames;
    return f;
}

void BM_Pacing(benchmark::State &state)
{
    Figures f;
    for (auto _ : state)
    {
        if (!InChild(MeasurePacing, &f))
        {
            state.SkipWithError("measuring child failed");
            return;
        }
        state.SetIterationTime(300.0 / 30.0);
    }
    state.counters["median_ms"] = f.value[0];
    state.counters["median_off_ms"] = f.value[1];
    state.counters["p99_off_ms"] = f.value[2];
    state.counters["p1_ms"] = f.value[3];
    state.counters["p99_ms"] = f.value[4];
    state.counters["mean_ms"] = f.value[5];
}
// Targets: median within 0.5 ms of 33.33 ms, 99th percentile of the
// deviation within 2 ms.
BENCHMARK(BM_Pacing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

class Trivial : public ruk::Entity
{
};

// Unpaced frames with n trivial entities: the Ticker's own cost per entity
// per frame, and allocations on the tick path.
Figures MeasureOverhead(int n)
{
    for (int i = 0; i < n; ++i)
        new Trivial;
    ruk::Ticker::Setup(0);
    for (int i = 0; i < 20; ++i)
        ruk::Ticker::DrawFrame();

    int const frames = 200;
    long before = allocations.load();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i)
        ruk::Ticker::DrawFrame();
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    Figures f;
    f.value[0] = ns / frames / n;
    f.value[1] = (double)(allocations.load() - before) / frames;
    f.value[2] = ns / frames / 1000.0;
    return f;
}

void BM_Overhead(benchmark::State &state)
{
    int n = (int)state.range(0);
    Figures f;
    for (auto _ : state)
    {
        if (!InChild([n] { return MeasureOverhead(n); }, &f))
        {
            state.SkipWithError("measuring child failed");
            return;
        }
        state.SetIterationTime(f.value[2] * 1e-6);
    }
    state.counters["ns_per_entity_frame"] = f.value[0];
    state.counters["allocs_per_frame"] = f.value[1];
    state.counters["us_per_frame"] = f.value[2];
}
// Target: under 1 us per entity per frame with 10,000 entities, and no
// allocation.
BENCHMARK(BM_Overhead)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime();

} // namespace

// Counts every allocation of the process, on any thread.
void *operator new(size_t size)
{
    ++allocations;
    void *p = malloc(size ? size : 1);
    if (!p)
        abort();
    return p;
}

// GCC cannot see that these pair with the malloc above.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void *p) noexcept
{
    free(p);
}

void operator delete(void *p, size_t) noexcept
{
    free(p);
}
