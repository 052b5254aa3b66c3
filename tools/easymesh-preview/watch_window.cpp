/*
 * Shows a followed script's mesh in a window, with any compile error as text over it.
 * RunWatchWindow opens the window and the engine, creates the view entity and runs the frame loop
 * until the Ticker has finished. The view's GameTick turns mouse drags into angles; its DrawTick
 * polls the follower, passes changes to the GPU, the overlay and the title, then draws the mesh
 * and the overlay on top. OpenGL objects are made on the drawing side, after the context exists.
 */
#include "watch_window.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "camera.h"
#include "easymesh/easymesh.h"
#include "entity.h"
#include "framing.h"
#include "gpu/deferred_release.h"
#include "gpu/rendercontext.h"
#include "gpu/shader.h"
#include "gpu/vertexbuffer.h"
#include "gpu/video.h"
#include "input.h"
#include "light.h"
#include "render/scene_renderer.h"
#include "scene.h"
#include "script_follower.h"
#include "sdlinput.h"
#include "snapshot.h"
#include "ticker.h"

namespace preview
{

namespace
{

using namespace ruk;

// fonts-dejavu-core's monospaced face, so that the caret stays under its
// column.
char const FontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
int const FontSize = 14;
// Pixels left free to the left of the text, above its first line and below its last.
int const TextMargin = 8;

// Maps window pixels to clip space: in a window 640 wide, x = 0 gives -1, 320 gives 0 and 640
// gives 1. The y axis points up, so the band's bottom edge at y = 0 is the window's bottom edge.
char const text_shader[] = R"GLSL(
[vert.glsl]
#version 130

in vec2 in_Position; // window pixels from the bottom left
in vec2 in_TexCoord;
uniform vec2 u_Window;
out vec2 pass_TexCoord;

void main()
{
    pass_TexCoord = in_TexCoord;
    gl_Position = vec4(in_Position / u_Window * 2.0 - 1.0, 0.0, 1.0);
}

[frag.glsl]
#version 130

uniform sampler2D u_Text;
in vec2 pass_TexCoord;

void main()
{
    gl_FragColor = texture2D(u_Text, pass_TexCoord);
}
)GLSL";

// The error text as one texture: the lines in light red on a dark,
// slightly see-through band along the bottom of the window.
class TextOverlay
{
public:
    // On the game thread, with the entity: the texture's name goes to the
    // main thread to delete.
    ~TextOverlay()
    {
        if (m_font)
            TTF_CloseFont(m_font);
        if (m_texture)
            ReleaseTexture(m_texture);
        delete m_quad;
        delete m_layout;
    }

    // Main thread. An empty text removes the overlay.
    void SetText(std::string const &text, int window_width)
    {
        // A zero height means there is nothing to draw. It is cleared first, so an empty text or a
        // missing font hides the old message; the texture stays and the next Upload reuses it.
        m_height = 0;
        if (text.empty() || !OpenFont())
            return;
        std::vector<std::string> lines;
        // "a\n\nb\n" gives "a", "" and "b": a blank line keeps its place, and the final newline
        // adds no line.
        for (size_t start = 0; start < text.size();)
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        int line_height = TTF_FontLineSkip(m_font);
        // Three lines at a line skip of 17 make a band 3 * 17 + 2 * 8 = 67 pixels high.
        int width = window_width, height = (int)lines.size() * line_height + 2 * TextMargin;
        // Read from the low byte up, each word is R 0x10, G 0x10, B 0x20, A 0xd8, the byte order
        // Upload hands to OpenGL.
        std::vector<uint32_t> pixels((size_t)width * (size_t)height, 0xd8201010u);
        SDL_Color const colour = { 255, 140, 130, 0 };
        for (size_t i = 0; i < lines.size(); ++i)
        {
            // Skipping a line draws nothing, but i still advances, so the lines below keep their
            // rows.
            if (lines[i].empty())
                continue;
            SDL_Surface *line = TTF_RenderUTF8_Blended(m_font, lines[i].c_str(), colour);
            if (!line)
                continue;
            Blend(line, &pixels, width, height, TextMargin, TextMargin + (int)i * line_height);
            SDL_FreeSurface(line);
        }
        Upload(pixels, width, height);
    }

    void Draw(int window_width, int window_height)
    {
        if (!m_height)
            return;
        // Deferred to the first text that is drawn; a run without errors never builds the shader
        // or the buffers.
        if (!m_shader)
            SetUpGpu();
        // Each vertex is x, y, u, v, and six of them make two triangles. The 24 floats must match
        // the size that SetUpGpu gives m_quad.
        float w = (float)m_width, h = (float)m_height;
        // The picture's first row is its top.
        float const vertices[] = { 0, 0, 0, 1, w, 0, 1, 1, w, h, 1, 0,
                                   0, 0, 0, 1, w, h, 1, 0, 0, h, 0, 0 };
        memcpy(m_quad->Lock(), vertices, sizeof vertices);
        m_quad->Unlock();

        RenderContext context;
        // The band has to cover the mesh whatever depth values the mesh has left behind.
        context.SetDepthFunc(DepthFunc::Disabled);
        context.SetFaceCulling(CullMode::Disabled);
        m_shader->Bind();
        Video::SetTexture(0, m_texture);
        m_shader->SetUniform(m_text, 0);
        m_shader->SetUniform(m_window, vec2((float)window_width, (float)window_height));
        m_layout->SetStream(m_quad, m_position, m_texcoord);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        m_layout->Unbind();
        Video::SetTexture(0, 0);
        m_shader->Unbind();
    }

private:
    // Opens the font at the first error text and keeps it. A failure is remembered too, so the
    // message is printed once and not again at every save.
    bool OpenFont()
    {
        if (m_font)
            return true;
        if (m_font_failed)
            return false;
        if (!TTF_WasInit() && TTF_Init() < 0)
            fprintf(stderr, "easymesh-preview: cannot start SDL_ttf: %s\n", TTF_GetError());
        else if (!(m_font = TTF_OpenFont(FontPath, FontSize)))
            fprintf(stderr,
                    "easymesh-preview: cannot open the font %s (fonts-dejavu-core): %s; "
                    "errors go to standard error and the title bar only\n",
                    FontPath, TTF_GetError());
        // Covers both failures above: if SDL_ttf didn't start, m_font is still null.
        m_font_failed = !m_font;
        return m_font != nullptr;
    }

    // Lays the rendered line over the band, by its alpha.
    static void Blend(SDL_Surface *line, std::vector<uint32_t> *pixels, int width, int height,
                      int x0, int y0)
    {
        SDL_LockSurface(line);
        SDL_PixelFormat const *f = line->format;
        // The bounds cut off text that runs past the right or bottom edge of the band, so a long
        // line is clipped, not wrapped.
        for (int y = 0; y < line->h && y0 + y < height; ++y)
            for (int x = 0; x < line->w && x0 + x < width; ++x)
            {
                // SDL_ttf's blended surfaces have 32 bits a pixel. Rows are stepped by pitch,
                // which may be larger than w * 4.
                uint32_t p =
                    *(uint32_t const *)((uint8_t const *)line->pixels + y * line->pitch + x * 4);
                uint8_t r, g, b, a;
                SDL_GetRGBA(p, const_cast<SDL_PixelFormat *>(f), &r, &g, &b, &a);
                uint32_t &d = (*pixels)[(size_t)(y0 + y) * (size_t)width + (size_t)(x0 + x)];
                // A weighted mean in integers: over 255 on under 16 at alpha 128 gives (32640 +
                // 2032) / 255 = 135. Alpha 0 leaves the band's colour and 255 replaces it.
                auto mix = [a](uint32_t under, uint8_t over)
                { return (uint32_t)((over * a + under * (255 - a)) / 255); };
                // The band's own alpha is kept, so the text is as see-through as its background.
                // Red goes to the low byte and blue to the third, as in the fill colour.
                d = (d & 0xff000000u) | mix(d >> 16 & 0xff, b) << 16 | mix(d >> 8 & 0xff, g) << 8 |
                    mix(d & 0xff, r);
            }
        SDL_UnlockSurface(line);
    }

    void Upload(std::vector<uint32_t> const &pixels, int width, int height)
    {
        // One texture name serves every message; glTexImage2D below gives it new storage, so the
        // size may change from one text to the next.
        if (!m_texture)
            glGenTextures(1, &m_texture);
        Video::SetTexture(0, m_texture);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete. Nearest suits a band drawn at one texel per pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // R, G, B, A bytes in memory order, little-endian words.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        Video::SetTexture(0, 0);
        // Set last: a non-zero height is what lets Draw use the texture.
        m_width = width;
        m_height = height;
    }

    void SetUpGpu()
    {
        m_shader = Shader::Create(text_shader);
        m_position = m_shader->GetAttribLocation("in_Position", VertexUsage::Position, 0);
        m_texcoord = m_shader->GetAttribLocation("in_TexCoord", VertexUsage::TexCoord, 0);
        m_text = m_shader->GetUniformLocation("u_Text");
        m_window = m_shader->GetUniformLocation("u_Window");
        // The stream's order, position then texture coordinate, must match the x, y, u, v order of
        // the vertices in Draw.
        m_layout = new VertexDeclaration(
            VertexStream<vec2, vec2>(VertexUsage::Position, VertexUsage::TexCoord));
        m_quad = new VertexBuffer(24 * (int)sizeof(float));
    }

    TTF_Font *m_font = nullptr;
    bool m_font_failed = false;
    uint32_t m_texture = 0;
    int m_width = 0, m_height = 0;
    Shader *m_shader = nullptr;
    ShaderAttrib m_position, m_texcoord;
    ShaderUniform m_text, m_window;
    VertexDeclaration *m_layout = nullptr;
    VertexBuffer *m_quad = nullptr;
};

// The window's one entity: follows the file, turns the mesh with the
// mouse and draws mesh and error text.
class WatchView : public Entity
{
public:
    // The follower reads and compiles the script here, but nothing goes to the GPU until the first
    // DrawTick. The options are kept by reference and must outlive the entity.
    WatchView(Options const &options, int width, int height)
        : m_options(options), m_width(width), m_height(height), m_follower(options.watch),
          m_yaw(options.yaw), m_pitch(options.pitch)
    {
        m_camera = new Camera;
        MakeLights(m_lights);
        // These references keep the camera and lights alive as long as the view; the destructor
        // gives back each one.
        Ticker::Ref(m_camera);
        Ticker::Ref(m_lights[0]);
        Ticker::Ref(m_lights[1]);
        if (!m_follower.IsFollowing())
            fprintf(stderr,
                    "easymesh-preview: cannot follow %s (inotify): it is shown as it is "
                    "now\n",
                    options.watch.c_str());
    }

    ~WatchView() override
    {
        Ticker::Unref(m_camera);
        Ticker::Unref(m_lights[0]);
        Ticker::Unref(m_lights[1]);
    }

    char const *Name() override { return "<easymesh watch>"; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        // Dragging with the left button turns the view: across for the
        // angle around the vertical axis, up and down for the height.
        ivec2 mouse = Input::GetMousePos();
        // A negative x counts as the button being up, which ends a drag.
        bool down = (Input::GetMouseButtons() & 1) && mouse.x >= 0;
        // The tick that first sees the button down only records the position, so the view doesn't
        // jump and the initial (-1, -1) is never used for a difference.
        if (down && m_dragging)
        {
            // Half a degree per pixel: dragging 40 pixels to the right takes 20 off the yaw. The
            // pitch stops at 89 either way, short of looking straight along the vertical axis.
            m_yaw -= (float)(mouse.x - m_last_mouse.x) * 0.5f;
            m_pitch = std::clamp(m_pitch + (float)(mouse.y - m_last_mouse.y) * 0.5f, -89.f, 89.f);
        }
        m_dragging = down;
        m_last_mouse = mouse;
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        // The first tick shows what the constructor loaded without polling; a save queued by then
        // is picked up on the next tick.
        if (!m_shown || m_follower.Poll())
            Show();
        EasyMesh *mesh = m_follower.Mesh();
        if (mesh && !m_bounds.empty)
        {
            // Worked out again for each frame, so that changes GameTick made to the angles show at
            // once.
            View view = FramingView(m_bounds, m_yaw, m_pitch, m_width, m_height);
            m_camera->SetView(view.view);
            m_camera->SetProjection(view.projection);
            RenderContext context;
            if (m_options.two_sided)
                context.SetFaceCulling(CullMode::Disabled);
            Scene &scene = *Scene::GetDefault();
            scene.PushCamera(m_camera);
            mesh->Render(FramingModel(m_bounds, 0, 1));
            scene.PopCamera(m_camera);
        }
        m_overlay.Draw(m_width, m_height);
    }

private:
    // After the first reading and every save: a new mesh goes to the GPU,
    // the error (or its absence) to the overlay and the title.
    void Show()
    {
        m_shown = true;
        // Both counts start at 0, so if nothing has compiled yet this branch is skipped and the
        // null mesh isn't touched. After a failed save the count is unchanged, and the mesh
        // already on the GPU stays with its bounds.
        if (m_follower.Generation() != m_generation)
        {
            m_generation = m_follower.Generation();
            m_follower.Mesh()->ConvertForGpu();
            m_bounds = MeshBounds(*m_follower.Mesh());
            printf("%s: vertices: %d, triangles: %d\n", m_options.watch.c_str(),
                   m_follower.Mesh()->VertexCount(), m_follower.Mesh()->IndexCount() / 3);
            fflush(stdout);
        }
        std::string const &error = m_follower.Error();
        if (!error.empty())
            fprintf(stderr, "%s", error.c_str());
        // Called with an empty error too, which is how a good save clears the old message.
        m_overlay.SetText(error, m_width);
        std::string title = "easymesh-preview: " + m_options.watch;
        if (!error.empty())
            title += m_follower.Mesh() ? " (error; showing the last good mesh)" : " (error)";
        SDL_WM_SetCaption(title.c_str(), nullptr);
    }

    Options const &m_options;
    int m_width, m_height;
    ScriptFollower m_follower;
    int m_generation = 0;
    bool m_shown = false;
    Bounds m_bounds;
    TextOverlay m_overlay;
    Camera *m_camera;
    Light *m_lights[2];
    float m_yaw, m_pitch;
    bool m_dragging = false;
    ivec2 m_last_mouse = ivec2(-1, -1);
};

} // namespace

// Returns false as well when the snapshot options are refused or the snapshot failed. The calls
// depend on their order: the window brings the OpenGL context that Video::Setup and the drawing
// need, and the entities come after Ticker::Setup.
bool RunWatchWindow(Options const &options)
{
    // --frames and --png, for the tests: a fixed number of frames on a
    // fixed clock, the last one written.
    std::vector<std::string> words{ "easymesh-preview" };
    if (options.watch_frames > 0)
        words.insert(words.end(), { "--frames", std::to_string(options.watch_frames) });
    if (!options.watch_png.empty())
        words.insert(words.end(), { "--png", options.watch_png });
    // Filled only once words is complete: the pointers refer to its strings, and a later insert
    // could move them.
    std::vector<char const *> argv;
    for (std::string const &w : words)
        argv.push_back(w.c_str());
    if (!SetupSnapshot((int)argv.size(), argv.data()))
        return false;

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
    {
        fprintf(stderr, "easymesh-preview: cannot initialise SDL video: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Surface *surface = SDL_SetVideoMode(options.width, options.height, 0, SDL_OPENGL);
    if (!surface)
    {
        fprintf(stderr, "easymesh-preview: cannot open an OpenGL window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_WM_SetCaption(("easymesh-preview: " + options.watch).c_str(), nullptr);

    InstallSceneRenderer();
    Ticker::Setup(30);
    // Uses the size of the surface SDL returned, as the view does below, so that framing and
    // overlay agree with the window.
    Video::Setup(surface->w, surface->h);
    RenderMode = options.mode;
    Video::SetClearColor(options.background);
    // The close button and the mouse.
    new SdlInput;
    new WatchView(options, surface->w, surface->h);
    while (!Ticker::IsFinished())
    {
        Ticker::DrawFrame();
        SDL_GL_SwapBuffers();
    }
    // SDL_ttf runs only if an error text was shown. It is shut down after the loop, because the
    // overlay closes its font when the view is destroyed.
    if (TTF_WasInit())
        TTF_Quit();
    SDL_Quit();
    return !SnapshotFailed();
}

} // namespace preview
