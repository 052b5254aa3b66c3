// Speed of mesh refinement and of the mesh booleans, with the size and
// soundness of what they make: output triangles, and edges not shared by
// exactly two triangles once coincident positions are welded.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "easymesh/easymesh.h"
#include "easymesh/mesh_stats.h"

using namespace ruk;

namespace
{

void Report(benchmark::State &state, EasyMesh const &mesh)
{
    state.counters["triangles"] = mesh.IndexCount() / 3;
    state.counters["vertices"] = mesh.VertexCount();
    state.counters["unpaired_edges"] = UnpairedEdges(mesh);
    state.counters["failed"] = mesh.HasFailed();
}

// "smth 2 1 1" on spheres of 320 and 1,280 triangles (the input
// quadruples), and "smth 1 1 1" from 1,280 to 5,120.
void Smooth(benchmark::State &state, int divisions, int passes)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        EasyMesh mesh;
        mesh.AppendSphere(divisions, 2);
        state.ResumeTiming();
        mesh.SmoothMesh(passes, 1, 1);
        benchmark::DoNotOptimize(mesh.Vertices().Data());
    }
    EasyMesh result;
    result.AppendSphere(divisions, 2);
    result.SmoothMesh(passes, 1, 1);
    state.counters["input_triangles"] = 20 * divisions * divisions;
    Report(state, result);
}

// The most smoothing a script can ask for: 512 rounds in all, on the
// largest sphere that fits (65,340 vertices), as one pass or as 512
// passes without splits.
void SmoothRounds(benchmark::State &state, int passes, int rounds)
{
    EasyMesh sphere;
    sphere.AppendSphere(33, 2);
    for (auto _ : state)
    {
        state.PauseTiming();
        EasyMesh mesh;
        mesh.AppendSphere(33, 2);
        state.ResumeTiming();
        mesh.SmoothMesh(passes, 0, rounds);
        benchmark::DoNotOptimize(mesh.Vertices().Data());
    }
    Report(state, sphere);
}

// The scripts whose smoothing costs the most for their size: the centre
// of a fan of 60,000 triangles 200 across has 60,000 neighbours; a box
// smoothed down to a point is one group of every vertex, then split to
// 49,164 vertices.
void SmoothScript(benchmark::State &state, char const *script)
{
    for (auto _ : state)
    {
        EasyMesh mesh;
        mesh.Compile(script);
        benchmark::DoNotOptimize(mesh.Vertices().Data());
    }
    EasyMesh result;
    result.Compile(script);
    Report(state, result);
}

// Two unit spheres, the second moved by (0.5, 0.5, 0.5).
void SpherePair(benchmark::State &state, int divisions, CsgOperation op)
{
    auto build = [&](EasyMesh &mesh)
    {
        mesh.MeshOpen();
        mesh.AppendSphere(divisions, 2);
        mesh.MeshOpen();
        mesh.AppendSphere(divisions, 2);
        mesh.Translate(vec3(0.5f));
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        EasyMesh mesh;
        build(mesh);
        state.ResumeTiming();
        mesh.Csg(op);
        benchmark::DoNotOptimize(mesh.Indices().Data());
    }
    EasyMesh result;
    build(result);
    result.Csg(op);
    state.counters["input_triangles"] = 20 * divisions * divisions;
    Report(state, result);
}

void Register()
{
    benchmark::RegisterBenchmark("SmoothMesh/smth_2_1_1/asph4", Smooth, 4, 2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SmoothMesh/smth_2_1_1/asph8", Smooth, 8, 2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SmoothMesh/smth_1_1_1/asph8", Smooth, 8, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SmoothMesh/smth_1_1_1/asph16", Smooth, 16, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SmoothMesh/smth_1_0_512/asph33", SmoothRounds, 1, 512)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SmoothMesh/smth_512_0_1/asph33", SmoothRounds, 512, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SmoothMesh/wide_fan", SmoothScript, "ad 60000 200 1 smth 1 0 1")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SmoothMesh/collapsed_box", SmoothScript,
                                 "ab 1 1 0 splt 2 smth 2 1 512 smth 2 1 1")
        ->Unit(benchmark::kMillisecond);

    struct
    {
        char const *name;
        CsgOperation op;
    } const ops[] = {
        { "union", CsgOperation::Union },
        { "substract", CsgOperation::Substract },
        { "and", CsgOperation::And },
    };
    // asph22 is the largest pair whose stitched pieces still fit in one mesh.
    for (int divisions : { 7, 16, 22 })
        for (auto const &o : ops)
            benchmark::RegisterBenchmark(
                ("Csg/" + std::string(o.name) + "/asph" + std::to_string(divisions)).c_str(),
                SpherePair, divisions, o.op)
                ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
