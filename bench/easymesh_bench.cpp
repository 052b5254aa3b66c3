// Generation speed of the EasyMesh primitives and transforms, each at a size
// near the 65,536-vertex limit of one mesh, in vertices per second.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>

#include "easymesh/easymesh.h"

using namespace ruk;

namespace
{

// Builds a fresh mesh with `build` per iteration and reports its vertices.
void Generate(benchmark::State &state, std::function<void(EasyMesh &)> const &build)
{
    int vertices = 0;
    for (auto _ : state)
    {
        EasyMesh mesh;
        build(mesh);
        vertices = mesh.VertexCount();
        benchmark::DoNotOptimize(mesh.Vertices().Data());
    }
    state.counters["vertices"] = vertices;
    state.counters["vertices/s"] =
        benchmark::Counter((double)vertices, benchmark::Counter::kIsIterationInvariantRate);
}

// Runs `op` over a prebuilt mesh per iteration.
void Transform(benchmark::State &state, std::function<void(EasyMesh &)> const &build,
               std::function<void(EasyMesh &)> const &op)
{
    EasyMesh mesh;
    build(mesh);
    for (auto _ : state)
    {
        op(mesh);
        benchmark::DoNotOptimize(mesh.Vertices().Data());
    }
    state.counters["vertices"] = mesh.VertexCount();
    state.counters["vertices/s"] = benchmark::Counter(
        (double)mesh.VertexCount(), benchmark::Counter::kIsIterationInvariantRate);
}

void Sphere(EasyMesh &m)
{
    m.AppendSphere(33, 2);
} // 65,340
void Capsule(EasyMesh &m)
{
    m.AppendCapsule(33, 1, 2);
} // 65,340
void Torus(EasyMesh &m)
{
    m.AppendTorus(128, 2, 5);
} // 65,536
void Cog(EasyMesh &m)
{
    m.AppendCog(1820, 10, 5, 5, 20, 20, 5, 5, 0.1f, 0);
} // 65,520
void SmoothCylinder(EasyMesh &m)
{
    m.AppendCylinder(16383, 2, 2, 1, 0, 1, 1);
} // 65,534
void FacetedCylinder(EasyMesh &m)
{
    m.AppendCylinder(10922, 2, 2, 1, 1, 0, 1);
} // 65,534
void Disc(EasyMesh &m)
{
    m.AppendDisc(65535, 2, 1);
} // 65,536
void Star(EasyMesh &m)
{
    m.AppendStar(32767, 1, 2, 1, 0);
} // 65,535
void ExpandedStar(EasyMesh &m)
{
    m.AppendExpandedStar(16383, 1, 2, 0.5f);
} // 65,533

void Boxes(EasyMesh &m) // 65,520
{
    for (int i = 0; i < 2730; ++i)
        m.AppendBox(vec3(1, 2, 3));
}

void SmoothChamfBoxes(EasyMesh &m) // 65,520
{
    for (int i = 0; i < 2730; ++i)
        m.AppendSmoothChamfBox(vec3(1, 2, 3), 0.1f);
}

void FlatChamfBoxes(EasyMesh &m) // 65,520
{
    for (int i = 0; i < 546; ++i)
        m.AppendFlatChamfBox(vec3(1, 2, 3), 0.1f);
}

void Quads(EasyMesh &m) // 65,536
{
    for (int i = 0; i < 16384; ++i)
        m.AppendQuad(1, 1);
}

void Triangles(EasyMesh &m) // 65,535
{
    for (int i = 0; i < 21845; ++i)
        m.AppendTriangle(1, 1);
}

void HalfSphere(EasyMesh &m)
{
    m.AppendSphere(23, 2);
} // 31,740: room for a mirror

// Every iteration builds a fresh mesh and frees it. Left alone, glibc hands
// the freed megabytes back to the kernel whenever a growing list leaves a
// large free top, and the next iteration pays page faults for all of them
// again, so the figures would follow the allocator's history rather than
// the generator. Keep freed memory in the process.
int const keep_freed_memory = []
{
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    return 0;
}();

} // namespace

BENCHMARK_CAPTURE(Generate, Sphere, Sphere)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, Capsule, Capsule)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, Torus, Torus)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, Box, Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, SmoothChamfBox, SmoothChamfBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, FlatChamfBox, FlatChamfBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, Cog, Cog)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, SmoothCylinder, SmoothCylinder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, FacetedCylinder, FacetedCylinder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, Disc, Disc)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, Star, Star)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, ExpandedStar, ExpandedStar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, Quad, Quads)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, Triangle, Triangles)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Transform, Translate, Sphere, [](EasyMesh &m) { m.Translate(vec3(1, 0, 0)); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, Rotate, Sphere, [](EasyMesh &m) { m.Rotate(10, vec3(1, 2, 3)); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, Scale, Sphere, [](EasyMesh &m) { m.Scale(vec3(-1, 2, 1)); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, TaperX, Sphere, [](EasyMesh &m) { m.TaperX(0.1f, 0.1f, 0, true); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, TwistY, Sphere, [](EasyMesh &m) { m.TwistY(1, 0); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, Chamfer, Sphere, [](EasyMesh &m) { m.Chamfer(0); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transform, FlatNormals, Sphere,
                  [](EasyMesh &m) { m.ComputeFlatNormals(0, m.IndexCount()); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, MirrorX,
                  [](EasyMesh &m)
                  {
                      HalfSphere(m);
                      m.MirrorX();
                  })
    ->Unit(benchmark::kMillisecond);
// Quadratic in the number of distinct points (3,000 here for 15,000
// vertices).
BENCHMARK_CAPTURE(
    Transform, RadialJitter, [](EasyMesh &m) { m.AppendSphere(16, 2); },
    [](EasyMesh &m) { m.RadialJitter(0); })
    ->Unit(benchmark::kMillisecond);
