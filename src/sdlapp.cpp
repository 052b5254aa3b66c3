#include "sdlapp.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>

#include "d3d9input.h"
#include "gpu/video.h"
#include "ruk/base/log.h"
#include "sdlinput.h"
#include "ticker.h"

namespace ruk
{

SdlApp::SdlApp(int width, int height)
{
    // Video first and on its own: a machine without a sound device must
    // still get its window, and plays silently.
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
    {
        Log::Error("cannot initialise SDL: %s\n", SDL_GetError());
        exit(1);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        Log::Warn("cannot initialise SDL audio: %s\n", SDL_GetError());

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

    SDL_Surface *video = SDL_SetVideoMode(width, height, 0, SDL_OPENGL);
    if (!video)
    {
        Log::Error("cannot create rendering window: %s\n", SDL_GetError());
        SDL_Quit();
        exit(1);
    }

    SDL_WM_SetCaption("Orvanis", nullptr);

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
    SDL_Quit();
}

} // namespace ruk
