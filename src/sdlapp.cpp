#include "sdlapp.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <csignal>
#include <cstdlib>

#include "d3d9input.h"
#include "gpu/video.h"
#include "render/scene_renderer.h"
#include "ruk/base/log.h"
#include "sdlinput.h"
#include "ticker.h"

namespace ruk
{

namespace
{

// The SDL application's only process-wide state, on the main thread (the
// SdlApp's constructor and destructor): true while SIGHUP has SIGTERM's
// handler.
bool hangup_forwarded = false;

// A closed terminal (SIGHUP) ends the program as SIGTERM does: SDL has
// just made SIGTERM its quit event, so SIGHUP gets the same handler. Left
// alone when it is already taken or ignored (nohup).
void HangUpLikeTerminate()
{
    struct sigaction hangup = {}, terminate = {};
    if (sigaction(SIGHUP, nullptr, &hangup) != 0 || hangup.sa_handler != SIG_DFL)
        return;
    if (sigaction(SIGTERM, nullptr, &terminate) != 0 || terminate.sa_handler == SIG_DFL ||
        terminate.sa_handler == SIG_IGN)
        return;
    hangup_forwarded = sigaction(SIGHUP, &terminate, nullptr) == 0;
}

// SDL_Quit gives SIGTERM back its default; SIGHUP follows.
void RestoreHangUp()
{
    if (!hangup_forwarded)
        return;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGHUP, &fallback, nullptr);
    hangup_forwarded = false;
}

// SDL 1.2 has OpenGL only through X11 on Linux. Left to choose without a
// display, it falls back to a text-terminal driver: that one takes the
// terminal over, has no OpenGL, and where the terminal is unknown (no
// TERM) curses ends the process before SDL can say why. A driver the user
// names in SDL_VIDEODRIVER is kept.
void PreferX11()
{
#ifdef __linux__
    setenv("SDL_VIDEODRIVER", "x11", 0);
#endif
}

} // namespace

SdlApp::SdlApp(int width, int height)
{
    PreferX11();
    // Video first and on its own: a machine without a sound device must
    // still get its window, and plays silently.
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
    {
        Log::Error("cannot initialise SDL: %s\n", SDL_GetError());
        exit(1);
    }
    HangUpLikeTerminate();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        Log::Warn("cannot initialise SDL audio: %s\n", SDL_GetError());

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

    SDL_Surface *video = SDL_SetVideoMode(width, height, 0, SDL_OPENGL);
    if (!video)
    {
        Log::Error("cannot create rendering window: %s\n", SDL_GetError());
        SDL_Quit();
        RestoreHangUp();
        exit(1);
    }

    SDL_WM_SetCaption("Orvanis", nullptr);

    // Video::Setup then creates the Scene, and draw frames run through it.
    InstallSceneRenderer();
    // Starts the game thread, which computes the first game tick at once.
    Ticker::Setup(30);

    Video::Setup(video->w, video->h);

    // The result is ignored: without audio, samples load and play silently.
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);

    // Pads first: SdlInput then leaves alone the joysticks they cover.
    // Both are the Ticker's until shutdown.
    new D3d9Input();
    new SdlInput();
}

SdlApp::~SdlApp()
{
    // The mixer's thread ends with the device, before anything checks for
    // leftovers; every sample has been destroyed by now.
    Mix_CloseAudio();
    SDL_Quit();
    RestoreHangUp();
}

} // namespace ruk
