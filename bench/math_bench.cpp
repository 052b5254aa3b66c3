#include <benchmark/benchmark.h>

#include "ruk/base/math.h"

#if __has_include(<glm/mat4x4.hpp>)
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#define RUK_BENCH_GLM 1
#endif

using namespace ruk;

// The demo builds about a thousand model matrices per frame from
// translate, rotate and scale products, and one normal matrix per draw.

static void BM_ModelMatrix(benchmark::State &state)
{
    float angle = 0.0f;
    for (auto _ : state)
    {
        mat4 m = mat4::translate(1.0f, 2.0f, 3.0f) * mat4::rotate(angle, 0.3f, 1.0f, 0.2f) *
                 mat4::scale(0.5f, 0.5f, 0.5f);
        benchmark::DoNotOptimize(m);
        angle += 0.1f;
    }
}
BENCHMARK(BM_ModelMatrix);

// A view matrix times a rotation: what the renderer inverts per draw.
static mat4 InverseInput()
{
    return mat4::lookat(vec3(-15, 10, 0), vec3(0, 0, 0), vec3(0, 1, 0)) * mat4::rotate(33, 1, 1, 0);
}

static void BM_Inverse(benchmark::State &state)
{
    mat4 m = InverseInput();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m);
        mat4 i = inverse(m);
        benchmark::DoNotOptimize(i);
    }
}
BENCHMARK(BM_Inverse);

#if RUK_BENCH_GLM
// GLM's inverse of the same matrix, built with the same options, for scale
// (libglm-dev; the engine does not use GLM).
static void BM_InverseGlm(benchmark::State &state)
{
    mat4 const r = InverseInput();
    glm::mat4 m;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
            m[c][k] = r[c][k];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m);
        glm::mat4 i = glm::inverse(m);
        benchmark::DoNotOptimize(i);
    }
}
BENCHMARK(BM_InverseGlm);
#endif

static void BM_NormalMatrix(benchmark::State &state)
{
    mat4 m = mat4::lookat(vec3(0, 50, 50), vec3(0, 0, 0), vec3(0, 1, 0)) *
             mat4::translate(3, 4, 5) * mat4::scale(2, 1, 1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m);
        mat3 n = normalmatrix(m);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_NormalMatrix);

static void BM_TransformPoints(benchmark::State &state)
{
    mat4 m = mat4::perspective(30, 1024, 576, 0.1f, 1000) *
             mat4::lookat(vec3(-15, 10, 0), vec3(0, 0, 0), vec3(0, 1, 0));
    vec4 p(1, 2, 3, 1);
    for (auto _ : state)
    {
        p = m * p;
        p.w = 1.0f;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_TransformPoints);
