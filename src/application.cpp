#include "application.h"

#include <SDL.h>
#include <chrono>

#include "luabounds.h"
#include "luascript.h"
#include "platform/frame_loop.h"
#include "platform/memory.h"
#include "sdlapp.h"
#include "ticker.h"

namespace ruk
{

namespace
{

// The application's process-wide state, this and the next, both on the
// main thread: when Run last presented a frame (steady clock seconds).
double last_present = 0.0;
// Whether a draw tick of the frame being drawn asked not to present it.
bool skip_present = false;

// A window close request or SIGTERM (both SDL quit events, left in the
// queue for the input entity) ends the start-up script early.
bool Closing()
{
    return SDL_QuitRequested() || Ticker::IsQuitting();
}

// Before the window and the driver allocate anything.
SdlApp *NewSdlApp(int width, int height)
{
    KeepFreedMemory();
    return new SdlApp(width, height);
}

} // namespace

Application::Application(int width, int height) : m_data(NewSdlApp(width, height))
{
    // Optional: without the script the program runs the same.
    SetLuaStopCheck(Closing);
    ExecLuaFile("lua/init.lua");
    SetLuaStopCheck(nullptr);
}

Application::~Application()
{
    delete m_data;
}

void Application::Run()
{
    // Tested before every frame: no frame is drawn once no entity is left.
    RunFrames(
        []
        {
            if (Ticker::IsFinished())
                return false;
            Ticker::DrawFrame();
            if (skip_present)
            {
                skip_present = false;
                return true;
            }
            SDL_GL_SwapBuffers();
            last_present =
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            return true;
        });
}

void Application::SkipPresent()
{
    skip_present = true;
}

double Application::LastPresentSeconds()
{
    return last_present;
}

} // namespace ruk
