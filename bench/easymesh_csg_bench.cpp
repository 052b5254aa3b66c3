// Whole scripts whose booleans are the slowest the fuzzers have found
// (self-crossing operands, far-out vertices), and the largest
// sphere pair whose pieces fit in one mesh, for comparison. Figures only;
// "failed" says whether Compile refused the script (a boolean gave up).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "easymesh/easymesh.h"

namespace
{

// Every script becomes a benchmark of its own, registered during static initialisation. A run
// compiles the whole text into a new mesh per iteration, so parsing, building shapes, smoothing
// and freeing the mesh are timed along with the booleans. Standard error points at /dev/null while
// the loop runs and is put back before the counters are set.
struct Script
{
    char const *name, *text;
};

// Registered benchmarks keep pointers to these entries, so the array must have static lifetime.
// Neighbouring literals join without a separator, so the blank at the end of a piece matters: "ry
// " and "358.6" would otherwise run together.
Script const scripts[] = {
    { "sphere_pair_union_asph22", "[asph22 2[asph22 2 tx.5 ty.5 tz.5 csgu]]" },
    { "shattered_cog_xor",
      "[acg 4 3.066 2.472 1.159 0.6438 0.9406 2.691 0.6438 2.128 0 [t 0 0 0 rx 358.6 ry "
      "358.6 rz 358.6 s 0 0 0 asph 10 0.5344] csgx [t -0.9062 0.125 -1.938 rx 82.97 ry "
      "1.406 s 0.05 1.581 0.3 ab 0.1594 1.972 2.019] csgu [t 0.5312 -0.4688 -1.75 acg "
      "14 2.019 0.2062 2.581 1.378 0.05 0.05 0.3312 2.441 0] csgx] splt 2 smth 1 0 0" },
    { "torus_cog_xor_twice",
      "[ato 18 2.144 3.409 [t -0.6719 -2 -2 rz 0 s 0.9563 1.253 3.472 acg 12 2.894 "
      "2.941 2.675 2.831 0.05 1.503 1.3 2.347 1] csgx [t 1.516 -0.3594 1.438 rx 358.6 "
      "ry 59.06 rz 355.8 s 0.4875 2.472 2.941 acap 10 3.487 3.191] csgx [t -0.3594 "
      "1.438 1.141 rx 281.2 rz 289.7 s 1.816 1.566 3.425 ato 6 0.3312 0.175] csga] splt "
      "0" },
    { "torus_capsule_union",
      "[ato 3 3.628 0.1594 [t -0.8906 -2 -0.8906 rz 81.56 s 1.253 3.472 0.4875 acap 12 "
      "1.691 3.487] csgs [t -1.547 1.375 -0.4844 rx 289.7 acg 7 2.019 3.034 3.378 1.3 "
      "3.909 3.316 2.128 3.191 0] csgu [t -2 -2 -2 ab 0.05 0.05 0.05] csgu]" },
    { "sphere_star_loss",
      "[asph 11 0.09688 [t -1.984 -0.5938 -1.688 rx 0 ry 0 as 6 0.9563 3.347 0 1] csgs "
      "[t -1.547 -0.75 0.5938 rx 125.2 ry 90 acap 9 3.472 2.128] csgsl [t -2 -2 -2 ab "
      "0.05 0.05 0.05] csgu]" },
    { "capsule_star_loss_split",
      "[[acap 9 0.06563 0.05 [t -1.75 -1.953 -1.969 rx 126.6 afcb 1.097 0.05 0.05 "
      "0.4562] csga [t 1.078 1.078 1.078 rx 277 rz 277 as 8 3.128 3.128 0 1] csgsl] "
      "splt 2 [t 1.078 1.078 1.078 rx 277 rz 277 as 8 3.128 3.128 0 1] csgsl]" },
    { "far_capsule_smooth_xor",
      "[[acap 1 2.081 2.081 [t 0.03125 0.03125 0.03125 ry 182.8 acap 11 2.081 2.081] "
      "csgu [t 0.03125 0.03125 0.03125 ry 182.8 acap 11 0.3 1e6] csgu] splt 2 smth 1 0 "
      "1 [t 0.6719 1e-6 0.9688 ry 253.1 rz 95.62 s 2.8 1.863 2.316 afcb 2.097 1.113 1.3 "
      "3.05] csgx]" },
    { "cog_capsule_and",
      "[[acg 4 3.066 2.472 1.159 0.6438 0.9406 2.691 0.6438 2.128 0 [t 1.828 1.109 "
      "-0.9062 s 0.8 0.5344 3.566 acap 12 0.9719 0.9719] csgx [t 1.031 -1.422 0.4219 rx "
      "82.97 ry 263 s 0.9719 3.128 3.112 acg 3 0 0 0.5 1.613 1.019 3.362 3.081 0.6281 "
      "1] csgs [t -1.406 -1.094 -1.109 rx 53.44 s 2.128 0.1437 1.3 acap 11 0.9563 "
      "0.9563] csga] smth 2 0 1 [t -1.531 1.5 -1.125 rx 191.2 s 3.925 3.909 1.003 acg 8 "
      "2.222 1.034 1.769 0.05 0.05 0.05 0.05 0.05 0] csgu]" },
};

void CompileScript(benchmark::State &state, Script const *script)
{
    // The error lines of failing scripts would drown the figures.
    std::fflush(stderr);
    // The duplicate remembers where descriptor 2 pointed, so that it can be restored after the
    // loop.
    int const saved = dup(2), null = open("/dev/null", O_WRONLY);
    // If /dev/null did not open, the messages simply stay visible.
    if (null >= 0)
        dup2(null, 2);
    // Declared outside the loop because the mesh dies with each iteration; the values of the last
    // one are reported.
    bool ok = false;
    int triangles = 0;
    for (auto _ : state)
    {
        ruk::EasyMesh mesh;
        ok = mesh.Compile(script->text);
        triangles = mesh.IndexCount() / 3;
        benchmark::DoNotOptimize(mesh.Indices().Data());
    }
    // Restoring comes first, as the duplicate is the only way back. It is then closed, since the
    // library may call this function several times per benchmark and each call would otherwise
    // leave a descriptor open.
    if (saved >= 0)
        dup2(saved, 2), close(saved);
    if (null >= 0)
        close(null);
    // 1 when the last Compile returned false, otherwise 0. The triangle count is then what the
    // mesh held after the failure.
    state.counters["failed"] = !ok;
    state.counters["triangles"] = triangles;
}

int Register()
{
    // Must be a reference: the address of a loop copy would dangle by the time the benchmark runs.
    for (Script const &s : scripts)
        benchmark::RegisterBenchmark(("CompileSlowBoolean/" + std::string(s.name)).c_str(),
                                     CompileScript, &s)
            ->Unit(benchmark::kMillisecond);
    return 0;
}

// The initialiser is what calls Register before the benchmarks are run; the value 0 carries no
// meaning.
int const registered = Register();

} // namespace
