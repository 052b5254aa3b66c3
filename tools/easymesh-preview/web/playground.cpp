// The EasyMesh playground's program, in a browser: the page hands it a
// script with playground_compile, which compiles it with EasyMesh::Compile
// and answers with the counts, or "error" after the engine has logged why
// (the page collects those lines from standard error; emscripten cannot
// redirect it into a file, as easymesh-preview's capture does). The caret
// under an error's column comes from the preview tool's CaretDisplay. The
// last mesh that compiled turns under the preview tool's two lights, drawn
// by the engine's own frame loop.
#include <GL/glew.h>
#include <SDL.h>
#include <emscripten.h>
#include <string>

#include "camera.h"
#include "compile_report.h"
#include "easymesh/easymesh.h"
#include "entity.h"
#include "framing.h"
#include "gpu/rendercontext.h"
#include "gpu/video.h"
#include "light.h"
#include "platform/frame_loop.h"
#include "render/scene_renderer.h"
#include "scene.h"
#include "ticker.h"

namespace
{

using namespace ruk;

int const Width = 640, Height = 480;
// Frames of one turn: eight seconds at 30 frames a second.
int const TurnFrames = 240;
int const LightCount = 2;
char const DefaultScript[] = "sc#fc7 [ato20 2 5]";

struct State
{
    EasyMesh *mesh = nullptr;
    preview::Bounds bounds;
    Camera *camera = nullptr;
    int frame = 0;
    std::string report;
};

State state;

// Draws the current mesh after the lights (draw group 7) have registered.
class Turntable : public Entity
{
public:
    char const *Name() override { return "<easymesh playground>"; }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        Scene *scene = Scene::GetDefault();
        RenderContext context;
        context.SetClearColor(vec4(41 / 255.f, 43 / 255.f, 51 / 255.f, 1.f));
        context.SetDepthFunc(DepthFunc::LessOrEqual);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!state.mesh || scene->GetLights().Count() < LightCount)
            return;
        scene->PushCamera(state.camera);
        state.mesh->Render(preview::FramingModel(state.bounds, state.frame, TurnFrames));
        scene->PopCamera(state.camera);
        Video::SetProgram(0);
        state.frame = (state.frame + 1) % TurnFrames;
    }
};

void MakeLight(vec3 travel, vec3 colour)
{
    // Directional, in eye space: the lighting stays put while the mesh turns.
    Light *light = new Light;
    light->m_point = false;
    light->m_position = normalize(travel);
    light->m_color = vec4(colour, 1.f);
}

} // namespace

// Compiles the script; on success its mesh replaces the one on show. The
// text stays valid until the next call. Called by the page between frames.
extern "C" EMSCRIPTEN_KEEPALIVE char const *playground_compile(char const *script)
{
    EasyMesh *mesh = new EasyMesh;
    if (mesh->Compile(script) && !mesh->HasFailed())
    {
        delete state.mesh;
        state.mesh = mesh;
        mesh->ConvertForGpu();
        state.bounds = preview::MeshBounds(*mesh);
        preview::View view = preview::FramingView(state.bounds, 30.f, 25.f, Width, Height);
        state.camera->SetView(view.view);
        state.camera->SetProjection(view.projection);
        state.report = "ok: " + std::to_string(mesh->VertexCount()) + " vertices, " +
                       std::to_string(mesh->IndexCount() / 3) + " triangles\n";
        return state.report.c_str();
    }
    delete mesh;
    return "error";
}

// The script with a caret under the byte at `column` (1-based), as
// easymesh-preview shows a syntax error.
extern "C" EMSCRIPTEN_KEEPALIVE char const *playground_caret(char const *script, int column)
{
    state.report = preview::CaretDisplay(script, "script", column);
    return state.report.c_str();
}

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (!SDL_SetVideoMode(Width, Height, 0, SDL_OPENGL))
        return 1;
    InstallSceneRenderer();
    Ticker::Setup(30);
    Video::Setup(Width, Height);

    state.camera = new Camera;
    Ticker::Ref(state.camera);
    // The preview tool's key and fill lights.
    MakeLight(vec3(0.45f, -0.75f, -0.5f), vec3(0.9f, 0.88f, 0.84f));
    MakeLight(vec3(-0.85f, -0.15f, -0.5f), vec3(0.32f, 0.35f, 0.42f));
    new Turntable;
    playground_compile(DefaultScript);

    RunFrames(
        []
        {
            Ticker::DrawFrame();
            SDL_GL_SwapBuffers();
            return true;
        });
    return 0;
}
