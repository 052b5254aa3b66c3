#include "preview_render.h"

#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "camera.h"
#include "easymesh/easymesh.h"
#include "entity.h"
#include "framing.h"
#include "gpu/framebuffer.h"
#include "gpu/rendercontext.h"
#include "gpu/video.h"
#include "image/png_writer.h"
#include "light.h"
#include "render/scene_renderer.h"
#include "scene.h"
#include "ticker.h"

namespace preview
{

namespace
{

using namespace ruk;

// The window only carries the OpenGL context; pictures are drawn off screen.
constexpr int WindowSide = 64;
// The off-screen target's pixels, supersampling included (RGBA bytes: 256 MB).
constexpr long long MaxTargetPixels = 64ll << 20;
constexpr int LightCount = 2;

struct Job
{
    EasyMesh *mesh = nullptr;
    Options const *options = nullptr;
    Bounds bounds;
    int supersample = 1;
    Camera *camera = nullptr;
    Framebuffer *target = nullptr;
    int frame = 0;
    bool done = false;
    bool failed = false;
};

// Box filter: every output pixel is the mean of its s x s block of the
// RGBA target, written as RGB.
std::vector<uint8_t> Downsample(std::vector<uint8_t> const &rgba, int width, int height, int s)
{
    std::vector<uint8_t> rgb((size_t)width * (size_t)height * 3);
    int wide = width * s;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
            {
                int sum = 0;
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        sum +=
                            rgba[((size_t)(y * s + dy) * (size_t)wide + (size_t)(x * s + dx)) * 4 +
                                 (size_t)c];
                rgb[((size_t)y * (size_t)width + (size_t)x) * 3 + (size_t)c] =
                    (uint8_t)((sum + s * s / 2) / (s * s));
            }
    return rgb;
}

// Draws one turntable frame per draw tick, after the lights (draw group 7)
// have registered with the scene, then ends the run.
class PreviewEntity : public Entity
{
public:
    explicit PreviewEntity(Job &job) : m_job(job) {}

    char const *Name() override { return "<easymesh preview>"; }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        if (m_job.done)
            return;
        // Lights join the frame loop when the game thread collects them,
        // which may be a frame after this entity.
        Scene *scene = Scene::GetDefault();
        if (scene->GetLights().Count() < LightCount)
            return;

        if (!m_converted)
        {
            m_job.mesh->ConvertForGpu();
            m_converted = true;
        }
        if (!DrawFrame(*scene))
            m_job.failed = true;
        if (m_job.failed || ++m_job.frame >= m_job.options->frames)
            Finish();
    }

private:
    bool DrawFrame(Scene &scene)
    {
        Options const &o = *m_job.options;
        int s = m_job.supersample;
        int w = o.width * s, h = o.height * s;

        std::vector<uint8_t> rgba((size_t)w * (size_t)h * 4);
        m_job.target->Bind();
        {
            RenderContext context;
            context.SetClearColor(vec4(o.background.xyz(), 1.f));
            context.SetClearDepth(1.f);
            context.SetDepthFunc(DepthFunc::LessOrEqual);
            if (o.two_sided)
                context.SetFaceCulling(CullMode::Disabled);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

            scene.PushCamera(m_job.camera);
            m_job.mesh->Render(FramingModel(m_job.bounds, m_job.frame, o.frames));
            scene.PopCamera(m_job.camera);
            Video::SetProgram(0);

            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        }
        m_job.target->Unbind();

        std::vector<uint8_t> rgb = Downsample(rgba, o.width, o.height, s);
        std::string name = FrameFileName(o.output, m_job.frame, o.frames);
        // The writer logs why it failed.
        if (!WritePng(name.c_str(), o.width, o.height, rgb.data(), true))
            return false;
        printf("wrote %s (%dx%d)\n", name.c_str(), o.width, o.height);
        fflush(stdout);
        return true;
    }

    void Finish()
    {
        m_job.done = true;
        Ticker::Unref(m_job.camera);
        Ticker::RequestQuit();
    }

    Job &m_job;
    bool m_converted = false;
};

// The largest square side the context renders and reads back.
int MaxTargetSide()
{
    GLint texture = 0, renderbuffer = 0, viewport[2] = { 0, 0 };
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return std::min({ (int)texture, (int)renderbuffer, (int)viewport[0], (int)viewport[1] });
}

bool OpenWindow()
{
    char const *display = getenv("DISPLAY");
    if (!display || !*display)
    {
        fprintf(stderr, "easymesh-preview: no display (DISPLAY is unset): run it under xvfb-run, "
                        "or pass --no-render for the counts only\n");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
    {
        fprintf(stderr, "easymesh-preview: cannot initialise SDL video: %s\n", SDL_GetError());
        return false;
    }
    atexit(SDL_Quit);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Surface *surface = SDL_SetVideoMode(WindowSide, WindowSide, 0, SDL_OPENGL);
    if (!surface)
    {
        fprintf(stderr, "easymesh-preview: cannot open an OpenGL window: %s\n", SDL_GetError());
        return false;
    }
    SDL_WM_SetCaption("easymesh-preview", nullptr);
    return true;
}

} // namespace

bool RenderPictures(EasyMesh &mesh, Options const &options)
{
    if (!OpenWindow())
        return false;
    InstallSceneRenderer();
    Ticker::Setup(0);
    Video::Setup(WindowSide, WindowSide);
    RenderMode = options.mode;

    Job job;
    job.mesh = &mesh;
    job.options = &options;
    job.bounds = MeshBounds(mesh);
    if (job.bounds.empty)
        fprintf(stderr, "easymesh-preview: the mesh has no triangles; the picture shows only the "
                        "background\n");

    int side = MaxTargetSide();
    if (options.width > side || options.height > side)
    {
        fprintf(stderr,
                "easymesh-preview: %dx%d is larger than this OpenGL allows (%d pixels a "
                "side)\n",
                options.width, options.height, side);
        return false;
    }
    job.supersample = options.supersample;
    while (job.supersample > 1 &&
           (options.width * job.supersample > side || options.height * job.supersample > side ||
            (long long)options.width * options.height * job.supersample * job.supersample >
                MaxTargetPixels))
        --job.supersample;

    int w = options.width * job.supersample, h = options.height * job.supersample;
    job.target = new Framebuffer(
        ivec2(w, h), FramebufferFormat(FramebufferFormat::RGBA + FramebufferFormat::Unorm8));

    View view = FramingView(job.bounds, options.yaw, options.pitch, options.width, options.height);
    job.camera = new Camera;
    Ticker::Ref(job.camera);
    job.camera->SetView(view.view);
    job.camera->SetProjection(view.projection);

    Light *lights[LightCount]; // left to the Ticker, like the entity below
    MakeLights(lights);
    new PreviewEntity(job);

    // A few frames to collect the entities, one per picture, a few to quit.
    int max_frames = options.frames + 200;
    for (int i = 0; i < max_frames && !Ticker::IsFinished(); ++i)
        Ticker::DrawFrame();
    if (!Ticker::IsFinished())
    {
        // Entities are still alive, and the Ticker's check at exit would
        // turn this into an assertion: leave at once instead.
        fprintf(stderr, "easymesh-preview: %s\n",
                job.done ? "the frame loop did not shut down"
                         : "the lights never reached the scene; nothing drawn");
        fflush(stdout);
        fflush(stderr);
        _exit(1);
    }
    // The target's GPU side lives until the process ends; the handle is ours.
    delete job.target;
    job.target = nullptr;
    return !job.failed;
}

} // namespace preview
