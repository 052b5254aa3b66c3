#include "support/gl_context.h"

#include <GL/glew.h>
#include <SDL.h>
#include <cstdlib>

#include "gpu/video.h"
#include "render/scene_renderer.h"
#include "support/ticker_run.h"
#include "ticker.h"

namespace ruk_test
{

namespace
{

bool g_open = false;
int g_width = 0, g_height = 0;
std::string g_failure; // set once opening failed; later calls repeat it

// Video::Setup creates the Scene, whose default camera is an entity: a
// program must shut the Ticker down before its static state checks that
// no entity is left. Runs before SDL_Quit (registered earlier), so frames
// can still be drawn.
void QuitTickerAtExit()
{
    if (!ruk::Ticker::IsFinished())
        QuitTicker();
}

} // namespace

bool OpenGLWindow(int width, int height, std::string *reason)
{
    auto fail = [reason](std::string const &why)
    {
        if (reason)
            *reason = why;
        return false;
    };

    if (g_open)
    {
        if (width == g_width && height == g_height)
            return true;
        return fail("the test window is already open at " + std::to_string(g_width) + "x" +
                    std::to_string(g_height) + ", not " + std::to_string(width) + "x" +
                    std::to_string(height) + " (one size per test program)");
    }
    if (!g_failure.empty())
        return fail(g_failure);

    char const *display = getenv("DISPLAY");
    if (!display || !*display)
    {
        g_failure =
            "no display (DISPLAY is unset): run the GL tests under tools/test.sh or xvfb-run";
        return fail(g_failure);
    }
    // Mesa's on-disk shader cache skips repeated compiles, and with them the
    // info logs that tests read.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // No parachute: SDL's signal handlers would get in the way of death tests.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
    {
        g_failure = std::string("cannot initialise SDL video: ") + SDL_GetError();
        return fail(g_failure);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Surface *surface = SDL_SetVideoMode(width, height, 0, SDL_OPENGL);
    if (!surface)
    {
        g_failure = std::string("cannot open an OpenGL window: ") + SDL_GetError();
        SDL_Quit();
        return fail(g_failure);
    }
    SDL_WM_SetCaption("ruk test", nullptr);
    atexit(SDL_Quit);

    g_open = true;
    g_width = surface->w;
    g_height = surface->h;
    ruk::InstallSceneRenderer();
    ruk::Video::Setup(g_width, g_height);
    atexit(QuitTickerAtExit);
    return true;
}

void GLTest::SetUp()
{
    std::string reason;
    if (OpenGLWindow(m_width, m_height, &reason))
        return;
    if (g_open)
        FAIL() << reason;
    GTEST_SKIP() << reason;
}

std::array<uint8_t, 4> ReadPixel(int x, int y)
{
    std::array<uint8_t, 4> rgba{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

} // namespace ruk_test
