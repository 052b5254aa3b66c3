// The mesh language on its own: scanning and parsing long scripts whose
// commands cost the mesh next to nothing, and the demo's scripts whole.

#include <benchmark/benchmark.h>

#include <string>

#include "easymesh/easymesh.h"
#include "easymesh/language/scanner.h"

namespace
{

std::string Repeat(char const *piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

void ScanTokens(benchmark::State &state)
{
    std::string script = Repeat("sc#c7f8 t 1.5,-2e-1 .25 [tsw] ", 1000);
    int64_t tokens = 0;
    for (auto _ : state)
    {
        ruk::EasyMeshScanner scanner(script.c_str());
        ruk::EasyMeshLocation location;
        ruk::EasyMeshValue value;
        while (scanner.NextToken(value, location) != 0)
            ++tokens;
    }
    state.SetItemsProcessed(tokens);
    state.SetBytesProcessed(state.iterations() * (int64_t)script.size());
}
BENCHMARK(ScanTokens);

// Colour and winding commands touch no geometry, so this is the parser.
void CompileCommands(benchmark::State &state)
{
    std::string script = Repeat("sc .1 .2 .3 1 [tsw] scb#fff ", (int)state.range(0));
    for (auto _ : state)
    {
        ruk::EasyMesh mesh;
        benchmark::DoNotOptimize(mesh.Compile(script.c_str()));
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)script.size());
}
BENCHMARK(CompileCommands)->Arg(1)->Arg(100)->Arg(10000);

// One very long number: a single token spanning many input buffers.
void CompileLongNumber(benchmark::State &state)
{
    std::string script = "tx 1" + std::string((size_t)state.range(0), '0') + "e-100000";
    for (auto _ : state)
    {
        ruk::EasyMesh mesh;
        benchmark::DoNotOptimize(mesh.Compile(script.c_str()));
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)script.size());
}
BENCHMARK(CompileLongNumber)->Arg(1000)->Arg(100000)->Arg(1 << 20)->Arg(16 << 20);

// A run of signs in front of one number: one parser stack entry however
// long the run.
void CompileLongSignRun(benchmark::State &state)
{
    std::string script = "tx " + std::string((size_t)state.range(0), '-') + "1";
    for (auto _ : state)
    {
        ruk::EasyMesh mesh;
        benchmark::DoNotOptimize(mesh.Compile(script.c_str()));
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)script.size());
}
BENCHMARK(CompileLongSignRun)->Arg(1 << 20)->Arg(16 << 20);

// Sixteen megabytes of one kind of script each, the size a compilation must
// take in at most two seconds and 256 MB: every one compiles or stops at a
// limit in time in proportion to its length.
void CompileSixteenMegabytes(benchmark::State &state)
{
    struct Kind
    {
        char const *label, *start, *piece;
    } const kinds[] = {
        { "groups side by side", "", "[t 1 1 1]" },
        { "rotations of a sphere (work limit)", "asph 24 1", " rx 1" },
        { "twists and bends of a sphere (work limit)", "asph 24 1", " twx 1 1 bdxy 1 1" },
        { "smoothing a box (work limit)", "ab 1 1 1", " smth 1 0 512" },
        { "tori (vertex limit)", "", "[ato20 2 5]" },
        { "unions", "[asph 10 1][asph 10 1 tx 0.5]", " csgu" },
        { "open brackets (depth limit)", "", "[" },
    };
    Kind const &kind = kinds[state.range(0)];
    std::string script = kind.start;
    while (script.size() < (16u << 20))
        script += kind.piece;
    for (auto _ : state)
    {
        ruk::EasyMesh mesh;
        benchmark::DoNotOptimize(mesh.Compile(script.c_str()));
    }
    state.SetLabel(kind.label);
}
BENCHMARK(CompileSixteenMegabytes)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void CompileDemoScript(benchmark::State &state)
{
    char const *const scripts[] = {
        "sc#c7f [asph5 4]",
        "sc#fc7 [ato20 2 5]",
        "sc#7ac scb#7ac [acg 12 10 5 5 20 20 5 5 0.1 0 s .4 .2 .4]",
    };
    char const *script = scripts[state.range(0)];
    for (auto _ : state)
    {
        ruk::EasyMesh mesh;
        benchmark::DoNotOptimize(mesh.Compile(script));
    }
    state.SetLabel(script);
}
BENCHMARK(CompileDemoScript)->DenseRange(0, 2);

} // namespace
