#include "application.h"

#include <SDL.h>
#include <chrono>

#include "luascript.h"
#include "sdlapp.h"
#include "ticker.h"

namespace ruk
{

Application::Application(int width, int height) : m_data(new SdlApp(width, height))
{
    // Optional: without the script the program runs the same.
    ExecLuaFile("lua/init.lua");
}

Application::~Application()
{
    delete m_data;
}

namespace
{

double first_present = 0.0;

} // namespace

void Application::Run()
{
    while (!Ticker::IsFinished())
    {
        Ticker::DrawFrame();
        SDL_GL_SwapBuffers();
        if (first_present == 0.0)
            first_present = std::chrono::duration<double>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    }
}

double Application::FirstPresentSeconds()
{
    return first_present;
}

} // namespace ruk
