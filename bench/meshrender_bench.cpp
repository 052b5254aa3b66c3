// Draw submission cost of mesh rendering on the engine's side: a frame of
// 1,024 Render calls of the demo's torus, as the torus wall draws it,
// under the demo's camera and its two lights (the warm one as the torus
// wall colours it). The rasteriser is kept out of
// the figure (it discards everything, or draws into a 1 x 1 viewport), so
// what is left is the engine's per-draw work plus the driver's submission
// and vertex stage. "per_call" is CPU time per Render call.
//
// Needs an X display (run under xvfb-run); without one it prints why and
// measures nothing.

#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "camera.h"
#include "easymesh/easymesh.h"
#include "entity.h"
#include "gpu/video.h"
#include "light.h"
#include "render/default_shader_data.h"
#include "render/meshdata.h"
#include "render/scene_renderer.h"
#include "scene.h"
#include "ticker.h"

using namespace ruk;

namespace
{

int const CallsPerFrame = 1024;

struct World
{
    EasyMesh torus;
    EasyMesh triangle;
    EasyMesh no_triangles; // the torus's vertices without its triangles
    Camera *camera = nullptr;
    Light *lights[2] = {};
    mat4 models[CallsPerFrame];
};

World *g_world = nullptr;
bool g_tried = false;

// The window, the demo's torus, camera and lights; null without a display.
World *GetWorld()
{
    if (g_tried)
        return g_world;
    g_tried = true;

    char const *display = getenv("DISPLAY");
    if (!display || !*display || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
    {
        fprintf(stderr, "meshrender_bench: no display, nothing measured (run under xvfb-run)\n");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (!SDL_SetVideoMode(512, 256, 0, SDL_OPENGL))
    {
        fprintf(stderr, "meshrender_bench: cannot open an OpenGL window: %s\n", SDL_GetError());
        return nullptr;
    }
    atexit(SDL_Quit);
    InstallSceneRenderer();
    Video::Setup(512, 256);

    World *w = new World;
    w->torus.Compile("sc#fc7 [ato20 2 5]");
    w->torus.ConvertForGpu();
    w->triangle.Compile("sc#fc7 [at 1 0]");
    w->triangle.ConvertForGpu();
    for (MeshVertex const &v : w->torus.Vertices())
        w->no_triangles.Vertices().Push(v);
    w->no_triangles.ConvertForGpu();

    // The demo's 3D camera.
    float const h = 0.1f * tanf(15.f * 3.14159265f / 180.f);
    w->camera = new Camera();
    w->camera->SetProjection(
        mat4::frustum(-h * 1024.f / 576.f, h * 1024.f / 576.f, -h, h, 0.1f, 1000.f));
    w->camera->SetView(mat4::lookat(vec3(-15, 10, 0), vec3(0, 0, 0), vec3(0, 1, 0)));
    Scene::GetDefault()->PushCamera(w->camera);

    w->lights[0] = new Light();
    w->lights[0]->m_position = vec3(0.2f, 0.2f, 0.f);
    w->lights[0]->m_color = vec4(0.5f, 0.5f, 0.5f, 1.f);
    w->lights[0]->m_point = false;
    w->lights[1] = new Light();
    w->lights[1]->m_position = vec3(-15.f, 15.f, 15.f);
    w->lights[1]->m_color = vec4(1.f, 1.f, 0.4f, 1.f);
    w->lights[1]->m_point = true;
    for (Light *light : w->lights)
        Scene::GetDefault()->AddLight(light);

    // The torus wall: 32 x 32 tori, 6 units apart.
    for (int n = 0; n < CallsPerFrame; ++n)
        w->models[n] = mat4::translate(40.f, ((n >> 5) - 15.5f) * 6.f, ((n & 31) - 15.5f) * 6.f) *
                       mat4::rotate(90.f, vec3(0, 0, 1));

    g_world = w;
    return w;
}

enum class Rasteriser
{
    Discard,
    OnePixel,
};

enum class Mesh
{
    Torus,
    Triangle,
    NoTriangles,
};

void RenderFrame(benchmark::State &state, Mesh which, Rasteriser mode)
{
    World *w = GetWorld();
    if (!w)
    {
        state.SkipWithError("no display");
        return;
    }
    EasyMesh &mesh = which == Mesh::Torus      ? w->torus
                     : which == Mesh::Triangle ? w->triangle
                                               : w->no_triangles;
    ibox2 const viewport = Video::GetViewport();
    if (mode == Rasteriser::Discard)
        glEnable(GL_RASTERIZER_DISCARD);
    else
        Video::SetViewport(ibox2(0, 0, 1, 1));

    for (auto _ : state)
    {
        for (int n = 0; n < CallsPerFrame; ++n)
            mesh.Render(w->models[n]);
        glFinish();
    }

    glDisable(GL_RASTERIZER_DISCARD);
    Video::SetViewport(viewport);
    state.counters["per_call"] = benchmark::Counter(
        CallsPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["indices"] = mesh.IndexCount();
}

void BM_RenderTorusFrame_RasteriserDiscard(benchmark::State &state)
{
    RenderFrame(state, Mesh::Torus, Rasteriser::Discard);
}
BENCHMARK(BM_RenderTorusFrame_RasteriserDiscard)->Unit(benchmark::kMillisecond);

void BM_RenderTorusFrame_OnePixelViewport(benchmark::State &state)
{
    RenderFrame(state, Mesh::Torus, Rasteriser::OnePixel);
}
BENCHMARK(BM_RenderTorusFrame_OnePixelViewport)->Unit(benchmark::kMillisecond);

// The same frame with a one-triangle mesh: what is left of the driver's
// vertex stage is negligible, so this is the fixed cost of one draw.
void BM_RenderTriangleFrame_RasteriserDiscard(benchmark::State &state)
{
    RenderFrame(state, Mesh::Triangle, Rasteriser::Discard);
}
BENCHMARK(BM_RenderTriangleFrame_RasteriserDiscard)->Unit(benchmark::kMillisecond);

// The engine's side of Render: everything it does (program, uniforms,
// light array, streams, index buffer) except the draw call itself, which
// a mesh without triangles skips.
void BM_RenderFrame_WithoutDrawCall(benchmark::State &state)
{
    RenderFrame(state, Mesh::NoTriangles, Rasteriser::Discard);
}
BENCHMARK(BM_RenderFrame_WithoutDrawCall)->Unit(benchmark::kMillisecond);

// Part of that: the per-draw uniforms (matrices, inverses,
// normal matrix, light array) without binding streams or drawing.
void BM_SetupShaderDatasFrame(benchmark::State &state)
{
    World *w = GetWorld();
    if (!w)
    {
        state.SkipWithError("no display");
        return;
    }
    GpuShaderData *data = w->torus.GpuData()->GetShaderData(RenderMode);
    data->GetShader()->Bind();
    for (auto _ : state)
    {
        for (int n = 0; n < CallsPerFrame; ++n)
            data->SetupShaderDatas(w->models[n]);
        glFinish();
    }
    data->GetShader()->Unbind();
    state.counters["per_call"] = benchmark::Counter(
        CallsPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetupShaderDatasFrame)->Unit(benchmark::kMillisecond);

// Asks the Ticker to quit from a draw tick, where that belongs.
class Quitter : public Entity
{
public:
    char const *Name() override { return "<quitter>"; }
    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        Ticker::RequestQuit();
    }
};

// The camera and lights are entities: let the Ticker delete them before
// the program ends, as the engine expects.
void ReleaseWorld()
{
    if (!g_world)
        return;
    Scene::GetDefault()->PopCamera(g_world->camera);
    Ticker::Setup(0);
    new Quitter;
    for (int i = 0; i < 200 && !Ticker::IsFinished(); ++i)
        Ticker::DrawFrame();
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseWorld();
    return 0;
}
